#pragma once
// The player's window icon: a PNG made at build time with the installed icon.
#include <cstddef>

namespace kit {

extern const unsigned char kWindowIconPng[];
extern const size_t kWindowIconPngSize;

} // namespace kit
