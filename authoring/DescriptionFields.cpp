#include "authoring/DescriptionFields.h"

#include "authoring/GameBuilder.h"

namespace authoring {

using nlohmann::json;

void fail(const std::string& where, const std::string& what) { throw DescriptionError(where + ": " + what); }

void allowOnly(const json& obj, std::initializer_list<const char*> allowed, const std::string& where) {
    if (!obj.is_object()) fail(where, "an object is expected");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) fail(where, "unknown field '" + it.key() + "'");
    }
}

int32_t integerIn(const json& v, int64_t lo, int64_t hi, const std::string& where) {
    int64_t n = 0;
    if (v.is_boolean()) n = v.get<bool>() ? 1 : 0;
    else if (v.is_number_integer()) n = v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX ? INT64_MAX : v.get<int64_t>();
    else fail(where, "a whole number is expected");
    if (n < lo || n > hi) {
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

int32_t named(const json& v, const std::map<std::string, int>& names, const std::string& where, int64_t lo,
              int64_t hi) {
    if (v.is_string()) {
        auto it = names.find(v.get<std::string>());
        if (it == names.end()) {
            std::string known;
            for (const auto& [k, n] : names) known += (known.empty() ? "" : ", ") + k;
            fail(where, "unknown name '" + v.get<std::string>() + "' (known: " + known + ")");
        }
        return it->second;
    }
    return integerIn(v, lo, hi, where);
}

const std::map<std::string, int>& comparisonOperators() {
    static const std::map<std::string, int> kOperators = {{">", 0},  {">=", 1}, {"==", 2}, {"<=", 3},
                                                          {"<", 4},  {"!=", 5}, {"&", 6}};
    return kOperators;
}

} // namespace authoring
