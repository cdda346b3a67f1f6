#pragma once
// The small encodings the save sections share: int32 lists, fixed arrays and
// texts cut to what a save text can hold.
#include "data/DataReader.h"
#include "save/SaveFormat.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace save::fields {

// An int32 count followed by that many int32 values.
inline void putInts(data::DataWriter& w, const std::vector<int32_t>& v) {
    w.i32((int32_t)v.size());
    for (int32_t x : v) w.i32(x);
}

inline bool takeInts(data::DataReader& r, std::vector<int32_t>& v) {
    v.resize((size_t)r.count(4));
    for (int32_t& x : v) x = r.i32();
    return r.ok();
}

template <size_t N>
void putArray(data::DataWriter& w, const std::array<int32_t, N>& a) {
    for (int32_t v : a) w.i32(v);
}

template <size_t N>
void takeArray(data::DataReader& r, std::array<int32_t, N>& a) {
    for (int32_t& v : a) v = r.i32();
}

// A save text, cut at a character boundary when it is too long (and counted).
inline void putText(data::DataWriter& w, std::string_view s, SaveWriteReport& report) {
    const std::string_view t = saveTextOf(s);
    if (t.size() != s.size()) ++report.cutTexts;
    w.saveString(t);
}

} // namespace save::fields
