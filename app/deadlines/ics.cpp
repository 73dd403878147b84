#include "deadlines/ics.hpp"

#include "requirements/names.hpp"
#include "shell/dates.hpp"

namespace meridal {
namespace {
std::size_t utf8Len(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
}
}  // namespace

std::string icsEsc(std::string_view t) {
    std::string out;
    out.reserve(t.size() + 8);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '\\') out += "\\\\";
        else if (c == ';') out += "\\;";
        else if (c == ',') out += "\\,";
        else if (c == '\r') {
            out += "\\n";
            if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
        } else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

namespace {
// Appends `line` folded: pieces of whole characters, 75 octets, then 74 after CR LF + space.
void appendFolded(std::string& out, std::string_view line) {
    if (line.size() <= 75) {
        out.append(line);
        return;
    }
    std::size_t i = 0, limit = 75;
    bool first = true;
    while (i < line.size()) {
        std::size_t end = i;
        while (end < line.size()) {
            const std::size_t n = std::min(utf8Len(static_cast<unsigned char>(line[end])), line.size() - end);
            if (end - i + n > limit) break;
            end += n;
        }
        if (!first) out += "\r\n ";
        out.append(line.substr(i, end - i));
        i = end;
        limit = 74;
        first = false;
    }
}
}  // namespace

std::string icsFold(std::string_view line) {
    std::string out;
    appendFolded(out, line);
    return out;
}

std::string base36(std::uint64_t v) {
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    do {
        out.insert(out.begin(), digits[v % 36]);
        v /= 36;
    } while (v);
    return out;
}

std::string icsUid(const FristItem& it, std::int64_t nowMs, std::string_view random36) {
    const std::string raw = (it.regNr.empty() ? std::string("reg") : it.regNr) + "-" +
                            (it.rowIdx < 0 ? std::string("x") : std::to_string(it.rowIdx)) + "-" +
                            (it.col < 0 ? std::string("x") : std::to_string(it.col)) + "-" + compactDate(it.date) + "-" +
                            base36(std::uint64_t(nowMs < 0 ? 0 : nowMs)) + std::string(random36) + "@korvant-nis2";
    std::string out;
    for (char c : raw)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '@' || c == '.' ||
            c == '_' || c == '-')
            out += c;
    return out;
}

std::string icsStamp(std::int64_t nowMs) {
    const auto c = civilFromEpochMs(nowMs);
    char b[24];
    std::snprintf(b, sizeof b, "%04d%02d%02dT%02d%02d%02dZ", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return b;
}

namespace {
void appendEvent(std::string& out, const FristItem& it, std::string_view stamp, std::string_view uid) {
    const std::string bez = !it.bezeichnung.empty() ? it.bezeichnung : !it.eintrag.empty() ? it.eintrag : "Frist";
    const std::string quelle = it.regNr == "BIA"   ? "BIA (Business Impact Analyse)"
                               : it.regNr == "DOC" ? "Dokumentenregister"
                               : it.regNr == "ANF" ? "Anforderung " + it.reqId
                                                   : "Register R" + it.regNr + " — " + it.regName;
    const std::string summary = icsEsc("NIS-2/VdS-Frist: " + bez + (it.fristArt.empty() ? "" : " (" + it.fristArt + ")"));
    const std::string desc = "NIS-2/VdS-10100-Frist aus dem Meridal.\nBezeichnung: " + bez +
                             "\nFrist-Art: " + (it.fristArt.empty() ? "—" : it.fristArt) + "\nQuelle/Register: " + quelle +
                             "\nFaelligkeit: " + fmtDateDE(it.date) +
                             "\nHinweis: Bitte rechtzeitig pruefen/erneuern und den Nachweis im Tool aktualisieren.";
    std::string line;
    auto put = [&](std::string_view head, std::string_view value) {
        line.assign(head);
        line.append(value);
        appendFolded(out, line);
        out += "\r\n";
    };
    put("BEGIN:VEVENT", "");
    put("UID:", icsEsc(uid));
    put("DTSTAMP:", stamp);
    put("DTSTART;VALUE=DATE:", compactDate(it.date));
    put("DTEND;VALUE=DATE:", compactDate(addDays(it.date, 1)));
    put("SUMMARY:", summary);
    put("DESCRIPTION:", icsEsc(desc));
    out += "CATEGORIES:NIS2,Compliance\r\nSTATUS:CONFIRMED\r\nTRANSP:TRANSPARENT\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n";
    put("DESCRIPTION:Erinnerung: ", summary);
    out += "TRIGGER:-P7D\r\nEND:VALARM\r\nEND:VEVENT";
}
}  // namespace

std::string fristIcsEvent(const FristItem& it, std::string_view stamp, std::string_view uid) {
    std::string out;
    appendEvent(out, it, stamp, uid);
    return out;
}

std::string fristIcs(const std::vector<FristItem>& items, std::int64_t nowMs, const std::vector<std::string>& uids) {
    const std::string stamp = icsStamp(nowMs);  // one per file
    std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//KORVANT//Meridal//DE\r\nCALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n";
    out.reserve(out.size() + items.size() * 900);
    for (std::size_t i = 0; i < items.size(); ++i) {
        appendEvent(out, items[i], stamp, i < uids.size() ? std::string_view(uids[i]) : std::string_view());
        out += "\r\n";
    }
    out += "END:VCALENDAR\r\n";
    return out;
}

std::string fristIcsFileName(const FristItem& it) {
    const std::string base = !it.bezeichnung.empty() ? it.bezeichnung : !it.eintrag.empty() ? it.eintrag : "termin";
    std::string s;
    for (char c : normName(base)) {
        if (c == ' ') {
            if (s.empty() || s.back() != '_') s += '_';
        } else {
            s += c;
        }
    }
    if (s.size() > 32) s.resize(32);
    if (s.empty()) s = "termin";
    return "Frist_" + compactDate(it.date) + "_" + s + ".ics";
}

}  // namespace meridal
