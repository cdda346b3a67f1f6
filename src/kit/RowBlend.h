#pragma once
// Rows of a graphic drawn straight onto the back buffer at a draw brightness:
// the brightness is applied in the blend itself, with no copy of the source.
#include "kit/AffineSpan.h"

#include <cstddef>
#include <cstdint>

namespace kit {

// Draws w x h premultiplied source pixels onto the opaque destination. Each
// source pixel (its alpha forced to 255 by `opaqueBits` = 0xFF000000) has its
// colour channels scaled by `bright` (0x00RRGGBB, each 0..255 meaning x / 255),
// then all four channels by `param` / 255, then goes Over or is Added.
void blendRowsBright(const uint32_t* src, int srcStride, uint32_t opaqueBits, uint32_t* dst, int dstStride, int w,
                     int h, uint32_t bright, uint32_t param, SpanOp op);

// Scales every pixel's channels in place by `factors` (0xAARRGGBB, each x / 255).
void scalePixels(uint32_t* px, size_t n, uint32_t factors);

} // namespace kit
