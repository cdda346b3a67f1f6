#pragma once
// Facts about an image file without a kit: for tools that check a game's graphics.
#include <cstddef>
#include <string>

namespace kit {

// The size in pixels of a PNG, BMP or JPEG image given as its bytes; false when
// the image cannot be decoded (or is larger than the player accepts).
bool imageFileSize(const void* data, size_t size, int* w, int* h);

// Why the player's image loader refuses a file, in words for a report; empty
// when it decodes.
std::string imageFileProblem(const void* data, size_t size);

} // namespace kit
