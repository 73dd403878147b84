/*
 * Collects the thirty-two register tables, each declared extern here and defined in another
 * translation unit, into one ordered array of pointers and publishes its length, so callers can
 * walk the registers by index without naming each object.
 */
#include "registers/catalogue.hpp"

#include <iterator>

namespace meridal::data {

extern const RegisterTable REGISTER_01;
extern const RegisterTable REGISTER_02;
extern const RegisterTable REGISTER_03;
extern const RegisterTable REGISTER_04;
extern const RegisterTable REGISTER_05;
extern const RegisterTable REGISTER_06;
extern const RegisterTable REGISTER_07;
extern const RegisterTable REGISTER_08;
extern const RegisterTable REGISTER_09;
extern const RegisterTable REGISTER_10;
extern const RegisterTable REGISTER_11;
extern const RegisterTable REGISTER_12;
extern const RegisterTable REGISTER_13;
extern const RegisterTable REGISTER_14;
extern const RegisterTable REGISTER_15;
extern const RegisterTable REGISTER_16;
extern const RegisterTable REGISTER_17;
extern const RegisterTable REGISTER_18;
extern const RegisterTable REGISTER_19;
extern const RegisterTable REGISTER_20;
extern const RegisterTable REGISTER_21;
extern const RegisterTable REGISTER_22;
extern const RegisterTable REGISTER_23;
extern const RegisterTable REGISTER_24;
extern const RegisterTable REGISTER_25;
extern const RegisterTable REGISTER_26;
extern const RegisterTable REGISTER_27;
extern const RegisterTable REGISTER_28;
extern const RegisterTable REGISTER_29;
extern const RegisterTable REGISTER_30;
extern const RegisterTable REGISTER_31;
extern const RegisterTable REGISTER_32;

// Position is the register number minus one: index i holds REGISTER_(i+1), so index 6 is
// REGISTER_07, whose number field is 7. Only addresses are stored, so building this array never
// reads the tables themselves. A table may report zero rows, as REGISTER_08 does, so readers must
// loop by each table's row count.
const RegisterTable* const REGISTER_TABELLEN[] = {
    &REGISTER_01,
    &REGISTER_02,
    &REGISTER_03,
    &REGISTER_04,
    &REGISTER_05,
    &REGISTER_06,
    &REGISTER_07,
    &REGISTER_08,
    &REGISTER_09,
    &REGISTER_10,
    &REGISTER_11,
    &REGISTER_12,
    &REGISTER_13,
    &REGISTER_14,
    &REGISTER_15,
    &REGISTER_16,
    &REGISTER_17,
    &REGISTER_18,
    &REGISTER_19,
    &REGISTER_20,
    &REGISTER_21,
    &REGISTER_22,
    &REGISTER_23,
    &REGISTER_24,
    &REGISTER_25,
    &REGISTER_26,
    &REGISTER_27,
    &REGISTER_28,
    &REGISTER_29,
    &REGISTER_30,
    &REGISTER_31,
    &REGISTER_32,
};
// Derived from the initialiser, so it is 32 as listed and follows any entry that is added or
// removed.
const std::size_t REGISTER_TABELLEN_COUNT = std::size(REGISTER_TABELLEN);

}  // namespace meridal::data
