#include "documents/store.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "documents/stammdaten.hpp"
#include "registers/rows.hpp"
#include "requirements/names.hpp"
#include "shell/dates.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

const json::object* docsOf(const State& s) {
    const auto* d = findKey(s.root, "docs");
    return d && d->is_object() ? &d->get_object() : nullptr;
}

const json::object* customEntry(const State& s, std::string_view key) {
    const auto* list = findKey(s.root, "customDocs");
    if (!list || !list->is_array()) return nullptr;
    for (const auto& el : list->get_array())
        if (el.is_object())
            if (const auto* k = findKey(el.get_object(), "key"); k && k->is_string() && k->get_string() == key)
                return &el.get_object();
    return nullptr;
}

// Text of the first h1 of a fragment, tags removed and the common entities read back.
std::string firstHeading(std::string_view html) {
    const auto open = html.find("<h1");
    if (open == std::string_view::npos) return {};
    const auto start = html.find('>', open);
    const auto end = html.find("</h1>", start == std::string_view::npos ? open : start);
    if (start == std::string_view::npos || end == std::string_view::npos) return {};
    std::string text;
    bool inTag = false;
    for (char c : html.substr(start + 1, end - start - 1)) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) text += c;
    }
    for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}})
        for (auto p = text.find(from); p != std::string::npos; p = text.find(from, p + std::string_view(to).size()))
            text.replace(p, std::string_view(from).size(), to);
    return collapseSpaces(text);
}

std::string ownTitle(const State& s, std::string_view key) {
    if (const auto* e = customEntry(s, key)) {
        const std::string t = textOf(findKey(*e, "title"));
        if (!t.empty()) return t;
        return std::string(key);
    }
    if (const auto* w = getDocWork(s, key)) {
        std::string h = firstHeading(textOf(findKey(*w, "html")));
        if (!h.empty()) return h;
    }
    return std::string(key);
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

bool isOwnDocKey(const State& s, std::string_view key) {
    return startsWith(key, "custom-") || customEntry(s, key) != nullptr;
}

std::optional<DocEntry> docByFile(const State& s, std::string_view key) {
    if (key.empty()) return std::nullopt;
    if (isOwnDocKey(s, key)) {
        DocEntry e;
        e.file = std::string(key);
        e.title = ownTitle(s, key);
        e.own = true;
        return e;
    }
    const LibraryDoc* d = libraryDocByFile(key);
    if (!d) return std::nullopt;
    return DocEntry{std::string(d->file), std::string(d->title), d->normbezug, d->html_leer, d->html_beispiel, false, d};
}

std::string docTitle(const DocEntry& e) { return e.title.empty() ? e.file : e.title; }

std::string docMetaTitle(const State& s, std::string_view key) {
    if (auto e = docByFile(s, key)) return docTitle(*e);
    return std::string(key);
}

std::string docKategorie(const DocEntry& e) { return docKategorie(e.title, e.file); }

json::object* getDocWork(State& s, std::string_view key) {
    auto& docs = s.field("docs");
    auto it = docs.find(key);
    return it != docs.end() && it->value().is_object() ? &it->value().as_object() : nullptr;
}

const json::object* getDocWork(const State& s, std::string_view key) {
    const auto* docs = docsOf(s);
    const auto* w = docs ? findKey(*docs, key) : nullptr;
    return w && w->is_object() ? &w->get_object() : nullptr;
}

json::object& docEnsureWork(State& s, std::string_view key, std::int64_t nowMs) {
    if (auto* w = getDocWork(s, key)) return *w;
    const auto e = docByFile(s, key);
    auto& slot = s.field("docs")[key];
    slot = json::object{{"html", e ? std::string(e->html_leer) : std::string()}, {"updated", isoTimestamp(nowMs)}};
    return slot.as_object();
}

bool docIsGefuehrt(const State& s, std::string_view key) { return getDocWork(s, key) || isOwnDocKey(s, key); }

std::vector<std::string> docListGefuehrt(const State& s) {
    std::vector<std::string> keys;
    std::unordered_set<std::string> seen;
    const auto* docs = docsOf(s);
    for (const auto& d : DATA_DOCS())
        if (docs && findKey(*docs, d.file) && findKey(*docs, d.file)->is_object() && seen.emplace(d.file).second)
            keys.emplace_back(d.file);
    if (const auto* list = findKey(s.root, "customDocs"); list && list->is_array())
        for (const auto& el : list->get_array())
            if (el.is_object())
                if (const auto* k = findKey(el.get_object(), "key"); k && k->is_string() && !k->get_string().empty())
                    if (seen.emplace(k->get_string()).second) keys.emplace_back(k->get_string());
    if (docs)
        for (const auto& [k, v] : *docs)
            if (v.is_object() && startsWith(k, "custom-") && seen.emplace(k).second) keys.emplace_back(k);
    return keys;
}

std::vector<DocEntry> docEntriesGefuehrt(const State& s) {
    std::unordered_map<std::string_view, std::string_view> titles;
    if (const auto* list = findKey(s.root, "customDocs"); list && list->is_array())
        for (const auto& el : list->get_array())
            if (el.is_object())
                if (const auto* k = findKey(el.get_object(), "key"); k && k->is_string()) {
                    const auto* t = findKey(el.get_object(), "title");
                    titles.emplace(k->get_string(), t && t->is_string() ? std::string_view(t->get_string()) : std::string_view());
                }
    std::vector<DocEntry> out;
    for (auto& key : docListGefuehrt(s)) {
        if (const LibraryDoc* d = titles.count(key) || startsWith(key, "custom-") ? nullptr : libraryDocByFile(key)) {
            out.push_back({std::string(d->file), std::string(d->title), d->normbezug, d->html_leer, d->html_beispiel, false, d});
            continue;
        }
        DocEntry e;
        e.own = true;
        if (auto it = titles.find(key); it != titles.end()) e.title = it->second.empty() ? key : std::string(it->second);
        else e.title = ownTitle(s, key);
        e.file = std::move(key);
        out.push_back(std::move(e));
    }
    return out;
}

std::string docCurrentHTML(const State& s, std::string_view key) {
    if (const auto* w = getDocWork(s, key)) return textOf(findKey(*w, "html"));
    if (auto e = docByFile(s, key)) return std::string(e->html_leer);
    return {};
}

void docTouch(State& s, std::string_view key, std::int64_t nowMs) {
    const std::string ts = isoTimestamp(nowMs);
    if (auto* w = getDocWork(s, key)) (*w)["updated"] = ts;
    auto& list = s.list("customDocs");
    for (auto& el : list)
        if (el.is_object())
            if (const auto* k = findKey(el.get_object(), "key"); k && k->is_string() && k->get_string() == key) {
                el.as_object()["updated"] = ts;
                break;
            }
}

std::string docToday(const LocalTime& t) { return fmtDateDE(localCivil(t.nowMs, t.utcOffsetMinutes)); }

std::string normDocStatus(std::string_view status) {
    for (auto st : DOC_META_STATUS)
        if (st == status) return std::string(st);
    return std::string(DOC_META_STATUS[0]);
}

std::string docMetaField(const json::object& meta, std::string_view field) { return textOf(findKey(meta, field)); }

json::object& ensureDocMeta(State& s, std::string_view key, const LocalTime& t) {
    static json::object detached;
    json::object* rec = &detached;
    if (key.empty()) {
        detached = json::object();
    } else {
        auto& all = s.field("docMeta");
        auto& slot = all[key];
        if (!slot.is_object()) slot = json::object();
        rec = &slot.as_object();
    }
    auto& m = *rec;
    auto text = [&](const char* f) { return textOf(findKey(m, f)); };
    auto fill = [&](const char* f, auto makeDefault) {
        const std::string v = text(f);
        if (v.empty()) m[f] = makeDefault();
        else if (!m[f].is_string()) m[f] = v;
    };
    fill("version", [] { return std::string("1.0"); });
    {
        const std::string st = text("status");
        if (normDocStatus(st) != st || !m["status"].is_string()) m["status"] = normDocStatus(st);
    }
    fill("letztePruefung", [&] { return docToday(t); });
    fill("naechstePruefung", [&] { return fristTodayPlusYear(t.nowMs, t.utcOffsetMinutes); });
    fill("verantwortlich", [&] {
        const auto& k = ensureKunde(s);
        std::string v = trim(textOf(findKey(k, "isb")));
        if (v.empty()) v = trim(textOf(findKey(k, "ansprechpartner")));
        return v;
    });
    return m;
}

std::string _docNorm(std::string_view text) {
    std::string t = trim(lowerDe(text));
    for (std::string_view ext : {".md", ".html", ".htm", ".docx", ".doc", ".pdf", ".txt"})
        if (t.size() >= ext.size() && std::string_view(t).substr(t.size() - ext.size()) == ext) {
            t.resize(t.size() - ext.size());
            break;
        }
    std::size_t i = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    if (i > 0) {
        std::size_t j = i;
        while (j < t.size() && (t[j] == '_' || t[j] == '.' || t[j] == '-' || t[j] == ' ' || t[j] == '\t' || t[j] == '\n' ||
                                t[j] == '\r' || t[j] == '\f' || t[j] == '\v'))
            ++j;
        if (j > i) t.erase(0, j);
    }
    // Whole characters: a multi-byte sequence is kept only when it is one of ä ö ü ß.
    std::string out;
    for (std::size_t p = 0; p < t.size();) {
        const unsigned char c = static_cast<unsigned char>(t[p]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (p + len > t.size()) len = t.size() - p;
        const std::string_view ch(t.data() + p, len);
        if ((len == 1 && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) || ch == "ä" || ch == "ö" || ch == "ü" || ch == "ß")
            out += ch;
        p += len;
    }
    return out;
}

bool migrateR1ToDocMeta(State& s, const LocalTime& t) {
    if (const auto* f = findKey(s.settings(), "r1MigratedToDocMeta"); f && f->is_bool() && f->get_bool()) return false;
    const RegisterDef* r1 = registerByNr(1);
    if (!r1) return false;
    const json::array rows = getRegRows(s, *r1);
    migrateDocRows(s, r1->spalten, rows, t);
    s.settings()["r1MigratedToDocMeta"] = true;
    return true;
}

void migrateDocRows(State& s, const std::vector<std::string_view>& headings, const json::array& rows, const LocalTime& t) {
    static const auto index = [] {
        std::unordered_map<std::string, const LibraryDoc*> m;
        for (const auto& d : DATA_DOCS()) {
            m.emplace(_docNorm(d.title), &d);
            m.emplace(_docNorm(d.file), &d);
        }
        return m;
    }();

    auto colFor = [&](std::initializer_list<std::string_view> keys) -> std::optional<std::size_t> {
        for (std::size_t c = 0; c < headings.size(); ++c) {
            const std::string h = lowerDe(headings[c]);
            for (auto k : keys)
                if (h.find(k) != std::string::npos) return c;
        }
        return std::nullopt;
    };
    const auto cTitle = colFor({"dokumenttitel", "titel"});
    const auto cVersion = colFor({"version"});
    const auto cStatus = colFor({"status"});
    const auto cOwner = colFor({"eigentümer", "eigentuemer", "verantwort"});
    const auto cLast = colFor({"letzte prüfung", "letzte pruefung"});
    const auto cNext = colFor({"nächste prüfung", "naechste pruefung"});

    // Everything is decided first and written at the end, so a failure leaves the record as it was.
    struct Take {
        std::string key;
        json::object meta;
    };
    std::vector<Take> takes;
    std::unordered_set<std::string> claimed;
    const auto* metaAll = findKey(s.root, "docMeta");
    for (const auto& row : rows) {
        std::string title;
        if (cTitle) title = regCell(row, *cTitle);
        else title = row.is_array() && row.get_array().size() > 1 ? regCell(row, 1) : regCell(row, 0);
        const auto hit = index.find(_docNorm(title));
        if (hit == index.end()) continue;
        const std::string key(hit->second->file);
        if ((metaAll && metaAll->is_object() && findKey(metaAll->get_object(), key)) || !claimed.insert(key).second) continue;
        json::object meta;
        auto put = [&](const char* field, std::optional<std::size_t> col) {
            if (!col) return;
            const std::string v = trim(regCell(row, *col));
            if (!v.empty()) meta[field] = v;
        };
        put("version", cVersion);
        if (cStatus) {
            const std::string v = lowerDe(trim(regCell(row, *cStatus)));
            for (auto st : DOC_META_STATUS)
                if (lowerDe(st) == v) meta["status"] = std::string(st);
        }
        put("letztePruefung", cLast);
        put("naechstePruefung", cNext);
        put("verantwortlich", cOwner);
        takes.push_back({key, std::move(meta)});
    }
    for (auto& tk : takes) {
        docEnsureWork(s, tk.key, t.nowMs);
        auto& m = ensureDocMeta(s, tk.key, t);
        for (auto& [f, v] : tk.meta) m[f] = v;
    }
}

BulkAdoption docsAdoptAll(State& s, const LocalTime& t) {
    BulkAdoption r;
    const std::string today = docToday(t);
    const json::object kunde = ensureKunde(s);
    const std::string ts = isoTimestamp(t.nowMs);
    for (const auto& d : DATA_DOCS()) {
        const bool existed = getDocWork(s, d.file) != nullptr;
        auto& w = docEnsureWork(s, d.file, t.nowMs);
        if (!existed) ++r.newlyAdopted;
        auto filled = docFillPlaceholders(textOf(findKey(w, "html")), kunde, today);
        if (filled.count > 0) {
            w["html"] = std::move(filled.html);
            r.replaced += filled.count;
        }
        w["updated"] = ts;
        ensureDocMeta(s, d.file, t);
    }
    return r;
}

std::string newCustomDocKey(std::int64_t nowMs, std::uint64_t random) {
    std::string tail;
    for (int i = 0; i < 5; ++i) {
        tail += "0123456789abcdefghijklmnopqrstuvwxyz"[random % 36];
        random /= 36;
    }
    return "custom-" + std::to_string(nowMs) + "-" + tail + ".html";
}

namespace {
std::string underscored(std::string_view title) {
    std::string out;
    for (char c : normName(title)) {
        if (c == ' ') {
            if (out.empty() || out.back() != '_') out += '_';
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

std::string docExportFileName(const DocEntry& e, std::string_view ext) {
    std::string base = underscored(docTitle(e));
    if (base.size() > 60) base.resize(60);
    if (base.empty()) base = "dokument";
    return "VdS10100_" + base + std::string(ext);
}

std::string docPrintTitle(std::string_view title) {
    std::string base = underscored(title);
    if (base.size() > 50) base.resize(50);
    return "VdS10100_" + base;
}

std::string docWordFile(std::string_view title, std::string_view bodyHtml) {
    std::string out = "\xEF\xBB\xBF";
    out += "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:w=\"urn:schemas-microsoft-com:office:word\" "
           "xmlns=\"http://www.w3.org/TR/REC-html40\">";
    out += "<head><meta charset=\"utf-8\"><title>" + esc(title) + "</title>";
    out += "<!--[if gte mso 9]><xml><w:WordDocument><w:View>Print</w:View><w:Zoom>100</w:Zoom></w:WordDocument></xml><![endif]-->";
    out += "<style>"
           "body{font-family:Calibri,Arial,sans-serif;font-size:11pt;color:#1a202c}"
           "h1{font-size:18pt;color:#1a365d}h2{font-size:14pt;color:#2c5282}h3{font-size:12pt;color:#2c5282}"
           "table{border-collapse:collapse;width:100%}td,th{border:1px solid #999;padding:4pt 6pt;vertical-align:top}"
           "th{background:#eef2f7}blockquote{border-left:3px solid #158463;background:#eef7f3;padding:6pt 10pt;margin:6pt 0}"
           ".lvl-hoch{background:#fde8e8}.lvl-mittel{background:#fef3da}.lvl-niedrig{background:#e6f4ef}"
           "</style></head>";
    out += "<body>";
    out += bodyHtml;
    out += "</body></html>";
    return out;
}

}  // namespace meridal
