#pragma once
// The JSON writer for saved texts and undo snapshots: compact, keys in their order, non-finite
// numbers as null (so every text parses back), long plain runs of text copied whole.
#include <boost/json.hpp>

#include <string>

namespace meridal {

namespace json = boost::json;

// `sizeHint` reserves the output (the previous size of the same text avoids regrowing).
std::string toJson(const json::value& v, std::size_t sizeHint = 0);
std::string toJson(const json::value& v, std::size_t sizeHint, bool* nonFinite);
// `nonFinite` (if given) tells whether a non-finite number was written as null.
std::string toJson(const json::object& o, std::size_t sizeHint = 0, bool* nonFinite = nullptr);
void writeObject(std::string& out, const json::object& o, bool& nonFinite);
void writeValue(std::string& out, const json::value& v, bool& nonFinite);
void writeJsonString(std::string& out, std::string_view s);

}  // namespace meridal
