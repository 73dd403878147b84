#include "state/part_texts.hpp"

#include <cstdio>
#include <cstdlib>

#include "state/json_write.hpp"

namespace meridal {

bool PartTexts::verify = false;
bool PartTexts::entriesExact = false;

bool PartTexts::isKeyedField(std::string_view field) {
    for (const char* f : kFields)
        if (field == f) return true;
    return false;
}

PartTexts::Field& PartTexts::field(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        if (name == kFields[i]) return fields_[i];
    std::fprintf(stderr, "PartTexts: kein Schlüsselfeld: %.*s\n", int(name.size()), name.data());
    std::abort();
}

void PartTexts::beginEntry() {
    // Where the program may be called other than through entries, whatever ran in between is
    // unknown.
    if (entries_.empty() && !entriesExact) touchAll();
    entries_.push_back({});
}

void PartTexts::endEntry() {
    if (entries_.empty()) return;
    const Level l = entries_.back();
    entries_.pop_back();
    if (!l.declared && l.handlerRan) touchAll();
    if (entries_.empty()) active_.clear();
}

void PartTexts::handlerStarts() {
    if (!entries_.empty()) entries_.back().handlerRan = true;
}

void PartTexts::touch(std::string_view fieldName, std::string_view key) {
    if (!entries_.empty()) entries_.back().declared = true;
    Field& f = field(fieldName);
    std::string k(key);
    if (auto it = f.byKey.find(k); it != f.byKey.end()) it->second.dirty = true;
    if (!entries_.empty()) active_.insert(std::string(fieldName) + '/' + k);
}

void PartTexts::pure() {
    if (!entries_.empty()) entries_.back().declared = true;
}

void PartTexts::touchAll() {
    for (auto& f : fields_) f.allDirty = true;
}

bool PartTexts::trusted() const {
    // Outside an entry nothing says what changed; inside, every running level must have either
    // declared its changes or not yet run code of its own.
    if (entries_.empty()) return false;
    for (const auto& l : entries_)
        if (!l.declared && l.handlerRan) return false;
    return true;
}

std::vector<PartTexts::Part> PartTexts::parts(const json::object& root, std::string_view name) {
    Field& f = field(name);
    std::vector<Part> out;
    const auto it = root.find(name);
    if (it == root.end() || !it->value().is_object()) {
        f.byKey.clear();
        return out;
    }
    const json::object& o = it->value().get_object();
    const bool trust = trusted() && !f.allDirty;
    out.reserve(o.size());
    for (const auto& kv : o) {
        std::string key(kv.key());
        auto& kept = f.byKey[key];
        if (trust && kept.json && !kept.dirty) {
            if (verify) {
                bool nf = false;
                if (toJson(kv.value(), kept.json->size(), &nf) != *kept.json) {
                    std::fprintf(stderr, "PartTexts: %.*s/%s hat sich unangekündigt geändert\n", int(name.size()),
                                 name.data(), key.c_str());
                    std::abort();
                }
            }
            out.push_back({std::move(key), kept.json, kept.nonFinite});
            continue;
        }
        bool nf = false;
        std::string text = toJson(kv.value(), kept.json ? kept.json->size() : 0, &nf);
        ++made_;
        // An unchanged text keeps its shared copy, so snapshots of it cost nothing more.
        if (!kept.json || *kept.json != text) kept.json = std::make_shared<const std::string>(std::move(text));
        kept.nonFinite = nf;
        kept.dirty = !active_.empty() && active_.count(std::string(name) + '/' + key) > 0;
        out.push_back({std::move(key), kept.json, nf});
    }
    if (f.byKey.size() > o.size()) {
        for (auto k = f.byKey.begin(); k != f.byKey.end();)
            k = o.contains(k->first) ? std::next(k) : f.byKey.erase(k);
    }
    if (!trust) f.allDirty = false;
    return out;
}

}  // namespace meridal
