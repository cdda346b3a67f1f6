#pragma once
// The two commands that compute integers into variables: the variable operation
// (integer or real arithmetic, over ranges, string copies) and the variable
// operation with special sources (characters, map, pictures, sound, mouse).
#include <cstdint>
#include <string>

namespace event {

class CommandTable;

void installVariableOperations(CommandTable& table);

// The arithmetic of the variable operation, exposed for tests.
int64_t saturate(int64_t v);                      // to -2000000000 .. 2000000000
int32_t calculateInteger(int op, int32_t a, int32_t b, uint32_t randomValue);
// Applies an assignment operator; false for an operator that stores nothing.
bool assignInteger(int op, int32_t cur, int32_t r, int32_t* out);
double calculateReal(int op, int32_t a, int32_t b);
bool assignReal(int op, int32_t cur, double d, int32_t* out);
int32_t clampSix(int32_t v);                      // -999999 .. 999999
// The decimal value of a text: optional blanks and sign, digits; 0 without digits.
int32_t textToInt(const std::string& s);

} // namespace event
