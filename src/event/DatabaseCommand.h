#pragma once
// The database command: changes cells of the changeable database, resets its
// entries, reads cells of any of the three databases into variables and counts
// entries and items; types, entries and items by number or by name.
#include <cstdint>

namespace data {
struct Databases;
}

namespace event {

class CommandTable;

void installDatabaseCommand(CommandTable& table, data::Databases& databases);

// The command's arithmetic: 32-bit, wrapping, a divisor of 0 counting as 1;
// false for an operator that does nothing (8..15).
bool databaseArithmetic(int op, int32_t cur, int32_t v, int32_t* out);

} // namespace event
