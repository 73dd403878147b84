#include "assistant/ki.hpp"

#include <algorithm>

#include "documents/library.hpp"
#include "emergency/schulung_data.hpp"
#include "registers/rows.hpp"
#include "requirements/catalogue.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace {

bool isStopWord(std::string_view w) {
    static const char* const kStop[] = {
        "der", "die", "das", "und", "oder", "ein", "eine", "einen", "einem", "einer", "fuer", "für",
        "mit", "von", "den", "dem", "des", "ist", "sind", "wie", "was", "wir", "ich", "sie", "auf",
        "aus", "bei", "zur", "zum", "nach", "ueber", "über", "bitte", "kannst", "du", "mir", "welche",
        "welcher", "dass", "nicht", "auch", "dazu", "dies", "diese", "dieser", "unsere", "unser", "unseren"};
    for (const char* s : kStop)
        if (w == s) return true;
    return false;
}

// The register's current rows without seeding the record (retrieval only reads).
const json::array* regRowsRead(State& s, const RegisterDef& reg, json::array& examples) {
    auto& root = s.root;
    if (auto* r = root.if_contains("register"); r && r->is_object())
        if (auto* v = r->as_object().if_contains(regKey(reg.nr))) return v->is_array() ? &v->get_array() : nullptr;
    examples = exampleRows(reg);
    return &examples;
}

template <class T>
std::vector<std::size_t> best(const std::vector<T>& scores, std::size_t n) {
    std::vector<std::size_t> idx;
    for (std::size_t i = 0; i < scores.size(); ++i)
        if (scores[i] > 0) idx.push_back(i);
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    if (idx.size() > n) idx.resize(n);
    return idx;
}

std::string shortId(std::string_view id) {
    constexpr std::string_view p = "VdS10100-";
    if (id.substr(0, p.size()) == p) id.remove_prefix(p.size());
    return std::string(id);
}

}  // namespace

json::object& ensureKiSettings(State& s) {
    auto& st = s.settings();
    if (!st["ki"].is_object()) st["ki"] = json::object();
    auto& ki = st["ki"].as_object();
    const std::pair<const char*, const char*> defs[] = {
        {"base", KI_DEFAULT_BASE}, {"model", KI_DEFAULT_MODEL}, {"embed", KI_DEFAULT_EMBED}};
    for (const auto& [k, d] : defs) {
        const json::value& v = ki[k];
        if (!v.is_string() || isBlank(std::string_view(v.get_string()))) ki[k] = d;
    }
    if (!ki["enabled"].is_bool()) ki["enabled"] = true;
    return ki;
}

std::string kiBaseUrl(State& s) {
    std::string b(ensureKiSettings(s).at("base").get_string());
    while (!b.empty() && b.back() == '/') b.pop_back();
    return b;
}

bool kiBaseAllowed(std::string_view base) {
    for (char c : base)
        if (c == '\\' || static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    constexpr std::string_view scheme = "http://";
    if (base.size() < scheme.size() || lowerDe(base.substr(0, scheme.size())) != scheme) return false;
    std::string_view rest = base.substr(scheme.size());
    const std::size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority, port;
    if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        if (std::stol(std::string(port)) > 65535) return false;
    }
    const std::string h = lowerDe(host);
    return h == "localhost" || h == "127.0.0.1";
}

std::vector<std::string> kiKeywords(std::string_view question) {
    const std::string low = lowerDe(question);
    // Anything but a–z, ä, ö, ü, ß, digits, "-" and blank separates words.
    std::string clean;
    for (std::size_t i = 0; i < low.size();) {
        const unsigned char c = static_cast<unsigned char>(low[i]);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == ' ') {
            clean += char(c);
            ++i;
            continue;
        }
        if (c == 0xC3 && i + 1 < low.size()) {
            const unsigned char d = static_cast<unsigned char>(low[i + 1]);
            if (d == 0xA4 || d == 0xB6 || d == 0xBC || d == 0x9F) {
                clean += low.substr(i, 2);
                i += 2;
                continue;
            }
        }
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        clean += ' ';
        i += std::min(len, low.size() - i);
    }
    std::vector<std::string> out;
    std::size_t p = 0;
    while (p < clean.size() && out.size() < 10) {
        const std::size_t q = std::min(clean.find(' ', p), clean.size());
        std::string w = clean.substr(p, q - p);
        p = q + 1;
        if (utf8Length(w) < 4 || isStopWord(w)) continue;
        if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(std::move(w));
    }
    return out;
}

int kiScore(std::string_view text, const std::vector<std::string>& keywords) {
    if (text.empty() || keywords.empty()) return 0;
    const std::string low = lowerDe(text);
    int n = 0;
    for (const auto& k : keywords)
        if (low.find(k) != std::string::npos) ++n;
    return n;
}

KiRetrieval kiRetrieve(State& s, const std::vector<std::string>& keywords, std::size_t perGroup) {
    KiRetrieval out;
    if (keywords.empty()) return out;
    {
        const auto& reqs = anforderungen();
        std::vector<int> sc(reqs.size());
        for (std::size_t i = 0; i < reqs.size(); ++i) {
            const auto& a = reqs[i];
            sc[i] = kiScore(a.control, keywords) + kiScore(a.abschnitt_titel, keywords) + kiScore(a.kapitel_titel, keywords) +
                    kiScore(a.id, keywords);
        }
        for (auto i : best(sc, perGroup)) {
            const auto& a = reqs[i];
            std::string title = "Anforderung " + shortId(a.id);
            if (!a.abschnitt_titel.empty()) title += " · " + a.abschnitt_titel;
            out.chunks.push_back({title, a.control});
            out.used.push_back({"Anforderung " + shortId(a.id), "req", a.id});
        }
    }
    {
        const auto& regs = registerCatalogue();
        std::vector<int> sc(regs.size());
        std::vector<std::string> text(regs.size());
        for (std::size_t i = 0; i < regs.size(); ++i) {
            json::array examples;
            const json::array* rows = regRowsRead(s, regs[i], examples);
            int bestRow = 0;
            const json::value* bestV = nullptr;
            if (rows)
                for (const auto& row : *rows) {
                    if (!row.is_array()) continue;
                    int r = 0;
                    for (const auto& cell : row.get_array())
                        if (cell.is_string()) r += kiScore(cell.get_string(), keywords);
                    if (r > bestRow) bestRow = r, bestV = &row;
                }
            sc[i] = kiScore(regs[i].name, keywords) + bestRow;
            if (bestV) {
                for (const auto& cell : bestV->get_array()) {
                    if (!cell.is_string() || isBlank(std::string_view(cell.get_string()))) continue;
                    if (!text[i].empty()) text[i] += " | ";
                    text[i] += std::string_view(cell.get_string());
                }
            } else {
                text[i] = "Register vorhanden";
            }
        }
        for (auto i : best(sc, perGroup)) {
            const auto& r = regs[i];
            const std::string nm = "R" + std::to_string(r.nr) + " · " + std::string(r.name);
            out.chunks.push_back({"Register " + nm, text[i]});
            out.used.push_back({nm, "reg", std::to_string(r.nr)});
        }
    }
    {
        const auto& docs = DATA_DOCS();
        std::vector<int> sc(docs.size());
        for (std::size_t i = 0; i < docs.size(); ++i)
            sc[i] = kiScore(docs[i].title, keywords) + kiScore(docs[i].normbezug, keywords) + kiScore(docs[i].file, keywords);
        for (auto i : best(sc, perGroup)) {
            const auto& d = docs[i];
            const std::string label = "Vorlage: " + std::string(d.title.empty() ? d.file : d.title);
            out.chunks.push_back({label, d.normbezug.empty() ? std::string("Dokumentvorlage im System hinterlegt.") : std::string(d.normbezug)});
            out.used.push_back({label, "doc", std::string(d.file)});
        }
    }
    {
        const auto& mods = DATA_SCHULUNG();
        std::vector<int> sc(mods.size());
        for (std::size_t i = 0; i < mods.size(); ++i) sc[i] = kiScore(mods[i].titel, keywords) + kiScore(mods[i].zweck, keywords);
        for (auto i : best(sc, perGroup)) {
            const auto& m = mods[i];
            const std::string label = "Schulung " + std::string(m.nr) + " · " + std::string(m.titel);
            out.chunks.push_back({label, std::string(m.zweck)});
            out.used.push_back({label, "tab", "schulung"});
        }
    }
    return out;
}

std::string kiCutContext(std::string_view text) {
    if (utf8Length(text) <= KI_CTX_BUDGET) return std::string(text);
    std::size_t i = 0, n = 0;
    while (i < text.size() && n < KI_CTX_BUDGET) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++n;
    }
    return std::string(text.substr(0, i)) + "\n…(gekürzt)";
}

KiContext kiBuildContext(State& s, std::string_view question, const std::string& summary, const KiActiveContext* active) {
    KiContext out;
    out.keywords = kiKeywords(question);
    std::vector<std::string> blocks;
    if (!summary.empty()) blocks.push_back("AKTUELLER STAND DES MANAGEMENTSYSTEMS:\n" + summary);
    if (active && (!active->label.empty() || !active->text.empty())) {
        blocks.push_back("AUSGEWÄHLTER DATENSATZ (" + (active->label.empty() ? std::string("Kontext") : active->label) + "):\n" +
                         (active->text.empty() ? active->label : active->text));
        KiSource src = active->jump;
        src.label = active->label.empty() ? "Ausgewählter Datensatz" : active->label;
        out.sources.push_back(src);
        for (const auto& e : active->extra) out.sources.push_back(e);
    }
    auto r = kiRetrieve(s, out.keywords);
    if (!r.chunks.empty()) {
        std::string b = "RELEVANTE INHALTE AUS DEM SYSTEM (Anforderungen / Register / Vorlagen / Schulung):";
        for (const auto& c : r.chunks) b += "\n- " + c.title + ": " + c.text;
        blocks.push_back(std::move(b));
    }
    for (auto& u : r.used) out.sources.push_back(std::move(u));
    std::string text;
    for (const auto& b : blocks) {
        if (!text.empty()) text += "\n\n";
        text += b;
    }
    text = kiCutContext(text);
    if (text.empty())
        text = "Es liegen noch keine spezifischen Inhalte im System vor. Stütze dich auf allgemeine NIS-2-/VdS-10100-Grundlagen "
               "und kennzeichne Annahmen.";
    out.text = std::move(text);
    return out;
}

std::string kiSystemPrompt() {
    return "Du bist ein Assistent für Informationssicherheit (NIS-2 / VdS 10100) in einer mandantenfähigen Compliance-Software. "
           "Antworte auf Deutsch, sachlich und strukturiert. Stütze dich ausschließlich auf den gelieferten Kontext sowie allgemein "
           "anerkannte NIS-2-/VdS-10100-Grundlagen; erfinde keine Fakten, Zahlen oder Quellen. "
           "Wenn Informationen fehlen, benenne die Lücke. Kennzeichne Ergebnisse als „Entwurf — fachlich prüfen“. Nenne keine "
           "Mandanten-/Kundennamen, sofern nicht im Kontext vorgegeben. Gib keine Rechtsberatung.";
}

std::string kiChatBody(std::string_view model, const std::vector<KiMessage>& messages, bool stream) {
    json::array msgs;
    for (const auto& m : messages) msgs.push_back(json::object{{"role", m.role}, {"content", m.content}});
    return json::serialize(json::object{{"model", model}, {"messages", std::move(msgs)}, {"stream", stream}});
}

void KiLineCutter::line(std::string_view l, const OnObject& on) {
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t' || l.front() == '\r')) l.remove_prefix(1);
    while (!l.empty() && (l.back() == ' ' || l.back() == '\t' || l.back() == '\r')) l.remove_suffix(1);
    if (l.empty()) return;
    boost::system::error_code ec;
    auto v = json::parse(l, ec);
    if (ec || !v.is_object()) return;
    on(v.as_object());
}

void KiLineCutter::feed(std::string_view text, const OnObject& on) {
    rest_ += text;
    std::size_t start = 0;
    for (std::size_t nl; (nl = rest_.find('\n', start)) != std::string::npos; start = nl + 1)
        line(std::string_view(rest_).substr(start, nl - start), on);
    rest_.erase(0, start);
}

void KiLineCutter::finish(const OnObject& on) {
    std::string r = std::move(rest_);
    rest_.clear();
    line(r, on);
}

std::string kiContentOf(const json::object& o) {
    const auto* m = o.if_contains("message");
    if (!m || !m->is_object()) return {};
    const auto* c = m->as_object().if_contains("content");
    return c && c->is_string() ? std::string(c->get_string()) : std::string();
}

std::optional<std::vector<std::string>> kiModelNames(std::string_view body) {
    boost::system::error_code ec;
    auto v = json::parse(body, ec);
    if (ec || !v.is_object()) return std::nullopt;
    std::vector<std::string> out;
    if (const auto* ms = v.as_object().if_contains("models"); ms && ms->is_array())
        for (const auto& m : ms->get_array())
            if (m.is_object())
                if (const auto* n = m.as_object().if_contains("name"); n && n->is_string() && !n->get_string().empty())
                    out.emplace_back(n->get_string());
    return out;
}

}  // namespace meridal
