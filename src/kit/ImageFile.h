#pragma once
// Facts about an image file without a kit: for tools that check a game's graphics.
#include <cstddef>

namespace kit {

// The size in pixels of a PNG, BMP or JPEG image given as its bytes; false when
// the image cannot be decoded (or is larger than the player accepts).
bool imageFileSize(const void* data, size_t size, int* w, int* h);

} // namespace kit
