#pragma once
// Fonts by face name (FreeType glyphs, fontconfig lookup) and string drawing.
// Faces are named in CP932 as games name them; names that no installed face
// carries fall back to the stock Japanese Gothic face, then to any Japanese face.
#include "kit/Graphics.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum class FontStyle {
    Plain = 0,          // one-bit letters
    Edge = 1,           // one-bit letters with an outline
    Antialias = 2,      // smooth letters
    AntialiasEdge = 3,  // smooth letters with an outline
};

struct Font;  // one created font (internal)

class Fonts {
public:
    explicit Fonts(Graphics& graphics);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Makes the faces of a font file usable by family name for this run.
    bool registerFontFile(const std::string& osPath);
    // Removes every font file registered for the run.
    void unregisterFontFiles();
    int registeredFontCount() const { return (int)registered_.size(); }

    // A font handle (> 0, never reused), or -1 when no face at all can be loaded.
    // thickness follows the kit's 0..9 scale (5 and 6 regular, above bold).
    int createFont(std::string_view faceCp932, int sizePx, int thickness, FontStyle style, int edgeWidth = 1);
    void deleteFont(int handle);
    void deleteAllFonts();
    // UTF-8 family name the handle actually uses (empty for a bad handle).
    std::string familyOf(int handle) const;
    int sizeOf(int handle) const;

    // Width in pixels of a CP932 string (the sum of the advances).
    int stringWidth(std::string_view cp932, int handle);
    // Draws with the top-left of the text at (x, y), the outline (for edge styles) in `edge`.
    void drawString(int x, int y, std::string_view cp932, Rgb colour, int handle, Rgb edge = Rgb{0, 0, 0});
    // The same, every glyph scaled by (sx, sy) with nearest filtering.
    void drawExtendString(double x, double y, double sx, double sy, std::string_view cp932, Rgb colour,
                          int handle, Rgb edge = Rgb{0, 0, 0});

    // The default font: persistent face, size and style used by drawDefaultString.
    void setDefaultFontFace(std::string_view faceCp932);
    void setDefaultFontSize(int sizePx);
    void setDefaultFontStyle(FontStyle style);
    int defaultFontSize() const { return defaultSize_; }
    int defaultFont();  // the handle, created on first use
    int defaultStringWidth(std::string_view cp932) { return stringWidth(cp932, defaultFont()); }
    void drawDefaultString(int x, int y, std::string_view cp932, Rgb colour) {
        drawString(x, y, cp932, colour, defaultFont());
    }

    // Japanese families installed (UTF-8), sorted.
    std::vector<std::string> japaneseFamilies() const;

    struct FaceFile;  // bytes of a font file, kept while faces read from it

private:
    std::shared_ptr<FaceFile> loadFaceFile(const std::string& path);
    bool findFace(const std::string& familyUtf8, std::string* file, int* index, std::string* family) const;
    Font* find(int handle) const;
    void drawText(double x, double y, double sx, double sy, std::string_view cp932, Rgb colour, Font& f, Rgb edge);

    Graphics& graphics_;
    void* ftLibrary_ = nullptr;
    std::vector<std::string> registered_;
    std::map<std::string, std::shared_ptr<FaceFile>> faceFiles_;
    std::map<int, std::unique_ptr<Font>> fonts_;
    int nextHandle_ = 1;
    std::string defaultFace_;
    int defaultSize_ = 16;
    FontStyle defaultStyle_ = FontStyle::Antialias;
    std::map<std::string, int> defaultFonts_;
};

} // namespace kit
