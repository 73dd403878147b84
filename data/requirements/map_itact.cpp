#include "requirements/catalogue_tables.hpp"

namespace meridal::data {

const MapItactRow MAP_ITACT[] = {
    {"", ""},
};
const std::size_t MAP_ITACT_COUNT = 0;

}  // namespace meridal::data
