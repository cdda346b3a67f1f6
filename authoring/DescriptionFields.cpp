/*
 * Implements the strict field readers: each either returns a checked value or throws a
 * DescriptionError through fail, with the place and the problem in its message. allowOnly rejects
 * any key missing from a field table and adds a spelling hint from didYouMean. didYouMean uses a
 * case-blind edit distance. integerIn, named and flag narrow JSON values to the ranges and names
 * their callers pass.
 */
#include "authoring/DescriptionFields.h"

#include "authoring/GameBuilder.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace authoring {

using nlohmann::json;

void fail(const std::string& where, const std::string& what) { throw DescriptionError(where + ": " + what); }

namespace {

// Edit distance without regard to case, so that "Entries" and "entires" both find "entries".
size_t distance(const std::string& a, const std::string& b) {
    // This is a single-row Levenshtein table: row[j] holds the distance between the prefix of a
    // read so far and the first j letters of b.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const bool same = std::tolower((unsigned char)a[i - 1]) == std::tolower((unsigned char)b[j - 1]);
            // The three candidates are deletion, insertion and substitution. For example,
            // "entires" to "entries" costs 2, since a swap counts as two edits.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::string didYouMean(const std::string& word, FieldNames known) {
    const char* best = nullptr;
    size_t bestDistance = 0;
    for (const char* k : known) {
        const size_t d = distance(word, k);
        // On a tie, the name earlier in the table is kept.
        if (!best || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    // A third of the letters may be wrong (one in short names), no more.
    const size_t allowed = std::max<size_t>(1, word.size() / 3);
    // Example: "entires" has 7 letters, so 2 edits are allowed, and "entries" is suggested. For a
    // 2-letter word, 1 edit is allowed.
    if (!best || bestDistance > allowed) return "";
    return std::string(" (did you mean '") + best + "'?)";
}

void allowOnly(const json& obj, FieldNames allowed, const std::string& where) {
    if (!obj.is_object()) fail(where, "an object is expected");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        // The match is exact and case-sensitive, so "Entries" is rejected, but it still gets
        // "entries" as its hint.
        const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; });
        if (!known) fail(where, "unknown field '" + it.key() + "'" + didYouMean(it.key(), allowed));
    }
}

void allowOnly(const json& obj, std::initializer_list<const char*> allowed, const std::string& where) {
    // The list is viewed as a span without copying, so both overloads share one check.
    allowOnly(obj, FieldNames(allowed.begin(), allowed.size()), where);
}

int32_t integerIn(const json& v, int64_t lo, int64_t hi, const std::string& where) {
    int64_t n = 0;
    // Unsigned values above INT64_MAX are clamped so the range check rejects them instead of
    // wrapping them to negative.
    if (v.is_boolean()) n = v.get<bool>() ? 1 : 0;
    else if (v.is_number_integer()) n = v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX ? INT64_MAX : v.get<int64_t>();
    else fail(where, "a whole number is expected");
    if (n < lo || n > hi) {
        // The default full int32 range gets a shorter message than the full bounds.
        if (lo == INT32_MIN && hi == INT32_MAX) fail(where, "the number does not fit in 32 bits");
        fail(where, "a number from " + std::to_string(lo) + " to " + std::to_string(hi) + " is expected");
    }
    return (int32_t)n;
}

bool flag(const json& obj, const char* key, const std::string& where) {
    if (!obj.contains(key)) return false;
    const json& v = obj[key];
    if (!v.is_boolean()) fail(where + "." + key, "true or false is expected");
    return v.get<bool>();
}

std::string textOf(const json& v, const std::string& where) {
    if (!v.is_string()) fail(where, "a text is expected");
    return v.get<std::string>();
}

int32_t named(const json& v, const std::map<std::string, int>& names, const std::string& where, int64_t lo,
              int64_t hi) {
    if (v.is_string()) {
        auto it = names.find(v.get<std::string>());
        if (it == names.end()) {
            std::string known;
            // The known names are listed in the map's sorted order.
            for (const auto& [k, n] : names) known += (known.empty() ? "" : ", ") + k;
            fail(where, "unknown name '" + v.get<std::string>() + "' (known: " + known + ")");
        }
        return it->second;
    }
    // Any value that is not a string goes through integerIn, so booleans pass as 0 and 1.
    return integerIn(v, lo, hi, where);
}

const std::map<std::string, int>& comparisonOperators() {
    static const std::map<std::string, int> kOperators = {{">", 0},  {">=", 1}, {"==", 2}, {"<=", 3},
                                                          {"<", 4},  {"!=", 5}, {"&", 6}};
    return kOperators;
}

} // namespace authoring
