#pragma once
// The comparison operators of conditions, common event triggers and event pages:
// 0 >, 1 >=, 2 ==, 3 <=, 4 <, 5 !=, 6 every bit of right set in left; others false.
#include <cstdint>

namespace core {

inline bool compareValues(int op, int32_t left, int32_t right) {
    switch (op) {
        case 0: return left > right;
        case 1: return left >= right;
        case 2: return left == right;
        case 3: return left <= right;
        case 4: return left < right;
        case 5: return left != right;
        case 6: return (left & right) == right;
        default: return false;
    }
}

} // namespace core
