/*
 * Builds and opens the masked container used by game files. containerLayout gives each file kind
 * its header length, seed positions and checksum position. Readers call unmaskBody, parse the
 * body, then call verifyBody up to where parsing stopped. writeContainer masks a body with
 * maskRegion and fills a random header around the seeds and checksum. XOR passes are their own
 * inverse, so masking and unmasking share one routine.
 */
#include "data/MaskedContainer.h"

#include "core/GameRandom.h"
#include "core/Text.h"

#include <string>

namespace data {

namespace {

// XORs every step-th byte of [start, end) with rand() >> 12 of the runtime's
// generator seeded with `seed` (bits 28..30 of each state). The generator is run
// in eight lanes, each eight steps ahead of the last, so that the
// multiplications do not wait for one another; the bytes come out exactly as
// with one step per byte.
template <size_t step>
void xorStream(uint8_t* buf, size_t start, size_t end, uint32_t seed) {
    constexpr uint32_t kMul = 214013u, kAdd = 2531011u;
    constexpr size_t kLanes = 8;
    uint32_t lane[kLanes];
    uint32_t state = seed;
    // Composing x → 214013x + 2531011 eight times gives mulK = 214013⁸ and addK = 2531011 ·
    // (214013⁷ + … + 1), all modulo 2³².
    uint32_t mulK = 1, addK = 0;  // x -> mulK * x + addK advances kLanes steps
    for (size_t j = 0; j < kLanes; ++j) {
        state = state * kMul + kAdd;
        lane[j] = state;
        addK = addK * kMul + kAdd;
        mulK *= kMul;
    }
    // The number of bytes touched. For example, start 10, end 23 and step 5 give 3 bytes: 10, 15
    // and 20.
    const size_t n = end > start ? (end - start + step - 1) / step : 0;
    size_t k = 0;
    for (; k + kLanes <= n; k += kLanes) {
        uint8_t* at = buf + start + k * step;
        // Byte k uses generator state k + 1. Lane j holds state 8b + j + 1 in block b, then jumps
        // eight states ahead.
        for (size_t j = 0; j < kLanes; ++j) {
            at[j * step] ^= (uint8_t)(lane[j] >> 28 & 7);
            lane[j] = lane[j] * mulK + addK;
        }
    }
    // The tail bytes take the lanes in order from lane 0, which already hold the next states.
    for (size_t j = 0; k < n; ++k, ++j) buf[start + k * step] ^= (uint8_t)(lane[j] >> 28 & 7);
}

} // namespace

const ContainerLayout& containerLayout(FileKind kind) {
    // Game.dat has no checksum and is not verified. Map and save files have a 20-byte header, and
    // every other kind has a 10-byte header.
    static constexpr ContainerLayout kGameDat{10, {0, 8, 6}, -1, false};
    static constexpr ContainerLayout kTen{10, {0, 3, 9}, 2, true};
    static constexpr ContainerLayout kTwenty{20, {0, 3, 9}, 2, true};
    switch (kind) {
        case FileKind::GameDat: return kGameDat;
        case FileKind::Map:
        case FileKind::Save: return kTwenty;
        default: return kTen;
    }
}

bool maskRegion(std::vector<uint8_t>& buf, size_t start, size_t end, const uint8_t* seeds, int seedCount,
                ChecksumMode mode, uint8_t* slot) {
    // Out-of-range bounds are clamped, so an oversized end stops at the buffer size.
    if (end > buf.size()) end = buf.size();
    if (start > end) start = end;
    if (seedCount >= 1) {
        bool allZero = true;
        for (int i = 0; i < seedCount; ++i) allZero = allZero && seeds[i] == 0;
        if (allZero) return true;
    }
    auto sum = [&] {
        uint8_t s = 0;
        for (size_t i = start; i < end; ++i) s = (uint8_t)(s + buf[i]);
        return s;
    };
    // The checksum is the 8-bit sum of the plain bytes, taken before masking.
    if (mode == ChecksumMode::Compute && slot) *slot = sum();
    // The three passes cover every byte, every second byte and every fifth byte. Because each pass
    // is independent of the data, their order does not matter.
    if (seedCount >= 1) xorStream<1>(buf.data(), start, end, seeds[0]);
    if (seedCount >= 2) xorStream<2>(buf.data(), start, end, seeds[1]);
    if (seedCount >= 3) xorStream<5>(buf.data(), start, end, seeds[2]);
    // verifyBody passes no seeds, so this sums the already unmasked bytes.
    if (mode == ChecksumMode::Verify && slot) return sum() == *slot;
    return true;
}

void containerSeeds(FileKind kind, const std::vector<uint8_t>& image, uint8_t seeds[3]) {
    const ContainerLayout& l = containerLayout(kind);
    for (int i = 0; i < 3; ++i)
        seeds[i] = (size_t)l.seedOffsets[i] < image.size() ? image[l.seedOffsets[i]] : 0;
}

bool containerIsMasked(FileKind kind, const std::vector<uint8_t>& image) {
    uint8_t s[3];
    containerSeeds(kind, image, s);
    return s[0] || s[1] || s[2];
}

void unmaskBody(FileKind kind, std::vector<uint8_t>& image) {
    const ContainerLayout& l = containerLayout(kind);
    if (image.size() < (size_t)l.headerLength) return;
    uint8_t seeds[3];
    containerSeeds(kind, image, seeds);
    maskRegion(image, l.headerLength, image.size(), seeds, 3, ChecksumMode::None, nullptr);
}

bool verifyBody(FileKind kind, std::vector<uint8_t>& image, size_t decodedEnd) {
    const ContainerLayout& l = containerLayout(kind);
    // The slot is copied because maskRegion takes a writable pointer but only reads it in Verify
    // mode.
    if (!l.verified || !containerIsMasked(kind, image) || image.size() < (size_t)l.headerLength) return true;
    uint8_t slot = image[l.checksumOffset];
    return maskRegion(image, l.headerLength, decodedEnd, nullptr, 0, ChecksumMode::Verify, &slot);
}

std::vector<uint8_t> writeContainer(FileKind kind, const std::vector<uint8_t>& body, uint32_t timeSeed,
                                    const uint8_t* forced) {
    const ContainerLayout& l = containerLayout(kind);
    std::vector<uint8_t> out((size_t)l.headerLength, 0);
    out.insert(out.end(), body.begin(), body.end());
    core::MsRand rand(timeSeed);
    uint8_t seeds[3];
    // Seeds are drawn at most twice; if both draws come out zero, those zero seeds are kept.
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (uint8_t& s : seeds) s = (uint8_t)((rand.next() >> 4) & 0xFF);
        if (seeds[0] || seeds[1] || seeds[2]) break;
    }
    if (forced)
        for (int i = 0; i < 3; ++i) seeds[i] = forced[i];
    uint8_t slot[3] = {0, 0, 0};
    maskRegion(out, l.headerLength, out.size(), seeds, 3, ChecksumMode::Compute, &slot[0]);
    // The filler is drawn after the seeds from the same generator and covers the whole header. It
    // must come before the seed and checksum bytes, which overwrite parts of it.
    for (int i = 0; i < l.headerLength; ++i) out[i] = (uint8_t)((rand.next() >> 8) & 0xFF);
    for (int i = 0; i < 3; ++i) out[l.seedOffsets[i]] = seeds[i];
    // Only slot 0 holds a computed sum; bytes 6 and 8 receive the other two slots.
    if (l.checksumOffset >= 0) {
        out[2] = slot[0];
        out[6] = slot[1];
        out[8] = slot[2];
    }
    return out;
}

std::string checksumMessage(std::string_view fileName) {
    return core::withText("ファイル %s が改竄されたか、破損している可能性があります。\nロードを中止します。", fileName);
}

} // namespace data
