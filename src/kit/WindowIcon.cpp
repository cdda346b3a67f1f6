#include "kit/WindowIcon.h"

namespace kit {

// WindowIcon.inc holds the bytes of the 64-pixel icon PNG, written by the build.
const unsigned char kWindowIconPng[] = {
#include "WindowIcon.inc"
};
const size_t kWindowIconPngSize = sizeof kWindowIconPng;

} // namespace kit
