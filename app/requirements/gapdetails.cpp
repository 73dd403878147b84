#include "requirements/gapdetails.hpp"

#include <unordered_map>

#include "requirements/catalogue_tables.hpp"

namespace meridal {

namespace {

const std::unordered_map<std::string_view, std::string_view>& gapIndex() {
    static const auto idx = [] {
        std::unordered_map<std::string_view, std::string_view> m;
        m.reserve(data::DATA_GAPDETAILS_COUNT);
        for (std::size_t i = 0; i < data::DATA_GAPDETAILS_COUNT; ++i)
            m.emplace(data::DATA_GAPDETAILS[i].id, data::DATA_GAPDETAILS[i].text);
        return m;
    }();
    return idx;
}

}  // namespace

std::optional<std::string_view> gapDetail(std::string_view id) {
    const auto& m = gapIndex();
    auto it = m.find(id);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

std::size_t gapDetailCount() { return gapIndex().size(); }

}  // namespace meridal
