#pragma once
// Reading the fields of a description strictly: unknown fields, names and
// out-of-range numbers are mistakes, reported with their place.
//
// Every kind of object has one table of the fields it may have, next to its
// reader (kPageFields, kTypeFields, ...); a new field is one more name there and
// the line that reads it.
#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>

namespace authoring {

using FieldNames = std::span<const char* const>;

// Throws DescriptionError "where: what".
[[noreturn]] void fail(const std::string& where, const std::string& what);
// `obj` must be an object whose fields are all in `allowed`; an unknown field is
// reported with the known name closest to it.
void allowOnly(const nlohmann::json& obj, FieldNames allowed, const std::string& where);
void allowOnly(const nlohmann::json& obj, std::initializer_list<const char*> allowed, const std::string& where);
// " (did you mean 'x'?)" when one of `known` is a likely spelling of `word`, else "".
std::string didYouMean(const std::string& word, FieldNames known);
// A whole number (true and false count as 1 and 0) within lo..hi.
int32_t integerIn(const nlohmann::json& v, int64_t lo, int64_t hi, const std::string& where);
inline int32_t integer(const nlohmann::json& v, const std::string& where) {
    return integerIn(v, INT32_MIN, INT32_MAX, where);
}
// The boolean field `key` of `obj`, false when absent.
bool flag(const nlohmann::json& obj, const char* key, const std::string& where);
// A UTF-8 text as it is (file names, labels); `where` names the place.
std::string textOf(const nlohmann::json& v, const std::string& where);
// A name from `names`, or a number within lo..hi.
int32_t named(const nlohmann::json& v, const std::map<std::string, int>& names, const std::string& where,
              int64_t lo = INT32_MIN, int64_t hi = INT32_MAX);

// Comparisons of conditions: > >= == <= < != and & (all bits of the right side set).
const std::map<std::string, int>& comparisonOperators();

} // namespace authoring
