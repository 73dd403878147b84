#include "requirements/catalogue.hpp"

#include <cstdlib>
#include <unordered_map>

#include "requirements/catalogue_tables.hpp"

namespace meridal {
namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Splits at `sep`, trims each part and drops empty parts.
std::vector<std::string> splitList(std::string_view s, char sep) {
    std::vector<std::string> out;
    while (!s.empty()) {
        const auto pos = s.find(sep);
        const std::string_view part = trimmed(s.substr(0, pos));
        if (!part.empty()) out.emplace_back(part);
        if (pos == std::string_view::npos) break;
        s.remove_prefix(pos + 1);
    }
    return out;
}

struct Katalog {
    std::vector<Anforderung> liste;
    std::unordered_map<std::string_view, std::size_t> index;  // views into `liste`
};

const Katalog& katalog() {
    static const Katalog k = [] {
        std::unordered_map<std::string_view, const data::AbschnittRow*> abschnitte;
        for (std::size_t i = 0; i < data::ABSCHNITTE_COUNT; ++i)
            abschnitte.emplace(data::ABSCHNITTE[i].abschnitt, &data::ABSCHNITTE[i]);
        std::unordered_map<std::string_view, std::string_view> itact;
        for (std::size_t i = 0; i < data::MAP_ITACT_COUNT; ++i)
            itact.emplace(data::MAP_ITACT[i].id, data::MAP_ITACT[i].keys);

        Katalog out;
        out.liste.reserve(data::ANFORDERUNGEN_COUNT);
        for (std::size_t i = 0; i < data::ANFORDERUNGEN_COUNT; ++i) {
            const data::AnforderungRow& row = data::ANFORDERUNGEN[i];
            Anforderung a;
            a.id = row.id;
            a.abschnitt = row.abschnitt;
            if (auto it = abschnitte.find(row.abschnitt); it != abschnitte.end()) {
                a.kapitel = it->second->kapitel;
                a.abschnitt_titel = it->second->titel;
            }
            a.kapitel_titel = std::string(kapitelTitel(a.kapitel));
            a.gruppe = row.gruppe;
            a.control = row.control;
            a.verbindlichkeit = row.verbindlichkeit;
            a.modalwort = row.modalwort;
            a.tier = row.tier;
            a.rolle = row.rolle;
            a.dokumente = splitList(row.dokumente, '|');
            a.verweise = splitList(row.verweise, ',');
            a.map_bsig = row.map_bsig;
            if (auto it = itact.find(a.id); it != itact.end()) a.map_itact = it->second;
            out.liste.push_back(std::move(a));
        }
        // Built after the vector is complete, so the views stay valid.
        for (std::size_t i = 0; i < out.liste.size(); ++i) out.index.emplace(out.liste[i].id, i);
        return out;
    }();
    return k;
}

struct NachweisKatalog {
    std::vector<Nachweis> liste;
    std::unordered_map<std::string_view, std::size_t> index;  // views into the raw table
};

const NachweisKatalog& nachweisKatalog() {
    static const NachweisKatalog k = [] {
        std::unordered_map<int, std::string_view> namen;
        for (std::size_t i = 0; i < data::NACHWEIS_REGISTER_COUNT; ++i)
            namen.emplace(data::NACHWEIS_REGISTER[i].nr, data::NACHWEIS_REGISTER[i].name);

        NachweisKatalog out;
        out.liste.reserve(data::NACHWEISE_COUNT);
        for (std::size_t i = 0; i < data::NACHWEISE_COUNT; ++i) {
            const data::NachweisRow& row = data::NACHWEISE[i];
            Nachweis n;
            // The recommended documents are by definition the requirement's own.
            if (const Anforderung* a = anforderungById(row.id)) n.dokumente = a->dokumente;
            for (const std::string& nr : splitList(row.register_, ',')) {
                RegisterRef ref;
                ref.nr = std::atoi(nr.c_str());
                if (auto it = namen.find(ref.nr); it != namen.end()) ref.name = it->second;
                n.register_.push_back(std::move(ref));
            }
            n.evidenz = splitList(row.evidenz, '|');
            out.index.emplace(row.id, out.liste.size());
            out.liste.push_back(std::move(n));
        }
        return out;
    }();
    return k;
}

}  // namespace

const std::vector<Anforderung>& anforderungen() { return katalog().liste; }

const Anforderung* anforderungById(std::string_view id) {
    const Katalog& k = katalog();
    const auto it = k.index.find(id);
    return it == k.index.end() ? nullptr : &k.liste[it->second];
}

const Nachweis* nachweisById(std::string_view id) {
    const NachweisKatalog& k = nachweisKatalog();
    const auto it = k.index.find(id);
    return it == k.index.end() ? nullptr : &k.liste[it->second];
}

std::string_view anzeigeNummer(std::string_view id) {
    constexpr std::string_view prefix = "VdS10100-";
    if (id.substr(0, prefix.size()) == prefix) id.remove_prefix(prefix.size());
    return id;
}

std::string_view kapitelTitel(std::string_view kapitel) {
    for (std::size_t i = 0; i < data::KAPITEL_COUNT; ++i)
        if (kapitel == data::KAPITEL[i].kapitel) return data::KAPITEL[i].titel;
    return {};
}

}  // namespace meridal
