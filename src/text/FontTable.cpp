/*
 * Makes and caches the message fonts. handle() clamps the slot and size, looks in a cache kept per
 * variant and pixel size, and creates a kit font on first use, falling back to the stock Gothic
 * face and then to the kit's default font. own_ marks the fonts this table created, so
 * deleteOwn(), run by rebuild() and the destructor, deletes only those and never a kit default
 * font that was cached.
 */
#include "text/FontTable.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "kit/Fonts.h"

#include <algorithm>

namespace text {

namespace {
constexpr int kThickness = 5;
const char* const kStockGothic = "ＭＳ ゴシック";
}

int normaliseFontSize(int size, int tileSize) {
    // Example: size 100 becomes 80 in a 16-pixel game and stays 100 for any other tile size.
    return tileSize == 16 ? std::clamp(size, 2, 80) : std::clamp(size, 7, 129);
}

FontTable::~FontTable() { deleteOwn(); }

void FontTable::deleteOwn() {
    for (size_t v = 0; v < handles_.size(); ++v)
        for (size_t s = 0; s < (size_t)kSizes; ++s) {
            // A cached kit default font or a -1 is only forgotten, never deleted.
            if (own_[v][s] && handles_[v][s] > 0) fonts_.deleteFont(handles_[v][s]);
            handles_[v][s] = 0;
            own_[v][s] = false;
        }
}

void FontTable::rebuild(const std::array<std::string, kSlots>& faces, bool antialiased) {
    deleteOwn();
    for (int i = 0; i < kSlots; ++i) faces_[(size_t)i] = faces[(size_t)i].empty() ? core::sjis(kStockGothic) : faces[(size_t)i];
    antialiased_ = antialiased;
    fonts_.setDefaultFontFace(faces_[0]);
}

int FontTable::handle(int slot, int pixelSize, bool outlined) {
    slot = std::clamp(slot, 0, kSlots - 1);
    pixelSize = std::clamp(pixelSize, 1, kSizes - 1);
    // Cache row: slot 2 outlined gives row 5, out of eight rows.
    const size_t v = (size_t)(slot * 2 + (outlined ? 1 : 0));
    int& h = handles_[v][(size_t)pixelSize];
    // Any nonzero entry, a -1 from a failed attempt included, is returned as it is, so creation is
    // tried only once per variant and size.
    if (h != 0) return h;
    const kit::FontStyle style = antialiased_ ? (outlined ? kit::FontStyle::AntialiasEdge : kit::FontStyle::Antialias)
                                              : (outlined ? kit::FontStyle::Edge : kit::FontStyle::Plain);
    std::string& face = faces_[(size_t)slot];
    h = fonts_.createFont(face, pixelSize, kThickness, style, 1);
    if (h <= 0) {
        errors_.showErrorScreen(face + core::sjis("のフォントがありせんでした"), "", "");
        const std::string stock = core::sjis(kStockGothic);
        if (face != stock) {
            // The slot's face is replaced, so every later size of this slot is made with the stock
            // face.
            face = stock;
            h = fonts_.createFont(face, pixelSize, kThickness, style, 1);
        }
    }
    if (h > 0) {
        own_[v][(size_t)pixelSize] = true;
        return h;
    }
    // Nothing could be made: the kit's own default font, and never another try.
    h = fonts_.defaultFont();
    if (h <= 0) h = -1;
    return h;
}

} // namespace text
