#pragma once
// The JSON texts of the record's keyed parts (requirement records, registers, documents), kept
// between uses so that an undo snapshot and a save make only the texts of parts that may have
// changed. A record with megabytes of evidence images then costs a click the one part it
// changes, not the whole record.
//
// What may have changed is known per entry into the core (an event, a timer, a host reply):
// an entry that says which parts it changes (`touch`) or that it changes none (`pure`) keeps
// the other texts; an entry that says nothing makes every text anew the next time, exactly as
// if there were no cache. So code that forgets to say what it changes is slower, never wrong.
#include <boost/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace meridal {

namespace json = boost::json;

class PartTexts {
public:
    using Text = std::shared_ptr<const std::string>;
    struct Part {
        std::string key;
        Text json;
        bool nonFinite = false;  // a non-finite number was written as null
    };
    // The keyed fields of the record whose parts are kept.
    static constexpr const char* kFields[] = {"assessments", "register", "docs"};
    static bool isKeyedField(std::string_view field);

    // Entries nest (a synchronous reply inside an event); the outermost one decides.
    void beginEntry();
    void endEntry();
    // The entry's own code runs from here on (what ran before it changed nothing).
    void handlerStarts();
    // The current entry changes this part (and no part it does not name).
    void touch(std::string_view field, std::string_view key);
    // The current entry changes no part.
    void pure();
    // Parts changed in unknown ways (a load, an import, an undo): all texts are made anew.
    void touchAll();

    // The parts of `root[field]` as they are now, in key order.
    std::vector<Part> parts(const json::object& root, std::string_view field);

    // Texts made so far (the benchmark's and the tests' measure of what a use cost).
    std::size_t made() const { return made_; }

    // Tests set this: every kept text is compared with a freshly made one, and a difference
    // (a change nobody announced) stops the program with the part's name.
    static bool verify;
    // True where every call into the program is an entry (the page, the test harness); else
    // each outermost entry starts with all texts made anew.
    static bool entriesExact;

private:
    struct Kept {
        Text json;
        bool nonFinite = false;
        bool dirty = false;
    };
    struct Field {
        std::unordered_map<std::string, Kept> byKey;
        bool allDirty = true;
    };
    struct Level {
        bool declared = false;
        bool handlerRan = false;
    };
    Field& field(std::string_view name);
    bool trusted() const;

    Field fields_[3];
    std::size_t made_ = 0;
    std::vector<Level> entries_;
    // Parts touched by the entries now running: their texts are made anew at every use until
    // the outermost entry ends, since the entry may change them again after a use.
    std::unordered_set<std::string> active_;
};

}  // namespace meridal
