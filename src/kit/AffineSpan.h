#pragma once
// Nearest-neighbour drawing of a turned (and scaled) graphic, row by row over
// only the pixels the graphic covers. This is the hot path of rotated sprites;
// pixman's general transform path walks the whole bounding box.
#include <cstdint>

namespace kit {

struct AffineSource {
    const uint32_t* bits;  // premultiplied ARGB
    int stride;            // in pixels
    int w, h;
    bool opaque;           // read alpha as 255 (drawn without transparency)
};

enum class SpanOp { Over, Add };

// Draws src onto dst (premultiplied, opaque) over the clip rectangle, where
// screen pixel centre (x + 0.5, y + 0.5) samples the source at
// (m[0] x + m[1] y + m[2], m[3] x + m[4] y + m[5]); param 0..255 scales the source.
void drawAffineSpans(const AffineSource& src, uint32_t* dst, int dstStride, int clipX1, int clipY1, int clipX2,
                     int clipY2, const double m[6], SpanOp op, int param);

} // namespace kit
