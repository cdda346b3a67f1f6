/*
 * Lays out and draws one expanded text. A measuring pass records each line's width, top and
 * height. A drawing pass, run each frame, shows text only as far as the gradual-display progress
 * has reached. The drawing pass also registers pause, key-wait and close-by-self codes on the
 * block, and advance() then holds progress at them. Both passes are LayoutPass objects over the
 * same text. Alignment and line gaps read what the measuring pass stored, so a block is measured
 * before it is drawn.
 */
#include "text/TextBlock.h"

#include "kit/Fonts.h"
#include "kit/Graphics.h"
#include "text/ByteClass.h"
#include "text/ColourTable.h"
#include "text/ControlCodes.h"
#include "text/FontTable.h"
#include "text/IconTable.h"
#include "text/TextExpander.h"
#include "text/TextValues.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace text {

// Called by layoutText only when the source differs from the source at the last reset. Setting the
// same text again therefore keeps its progress and its pause and key-wait state.
void TextBlock::reset() {
    previousSource = source;
    text = source;
    lineWidths.clear();
    lineWidthsPx.clear();
    lineTops.clear();
    lineHeights.clear();
    // In choice-list mode the four line lists start with choiceLines zero entries, so they always
    // hold at least that many lines.
    if (choiceListMode) {
        const size_t n = (size_t)std::max(choiceLines, 0);
        lineWidths.assign(n, 0);
        lineWidthsPx.assign(n, 0);
        lineTops.assign(n, 0);
        lineHeights.assign(n, 0);
    }
    widestLine = widestLinePx = 0;
    controlBytes = 0;
    pausePosition = pauseCounter = 0;
    keyWaitPosition = 0;
    waitingForKey = false;
    closeBySelf = false;
    // kShowAll lies far beyond the length of a usual text, so a text shown all at once is drawn
    // whole on its first frame.
    progress = previousProgress = showAllAtOnce ? kShowAll : 0.0;
}

void TextBlock::advance(int frameStep) {
    previousProgress = progress;
    // Progress stands still while a key wait is pending or a pause runs. At speed 120 and
    // frameStep 1 it grows by 120 / 30 = 4 bytes per frame, up to kMaxProgress.
    if (!waitingForKey && pauseCounter <= 0) progress = std::min(progress + frameStep * speed / 30.0, kMaxProgress);
    if (pauseCounter > 0) pauseCounter -= frameStep;
}

namespace {

const kit::Rgb kBlack{0, 0, 0};

// One pass over the block's text.
class LayoutPass {
public:
    // Each pass starts from a fresh state: colour 0, font slot 0, the default font size, and the
    // pen and line top at zero.
    LayoutPass(TextBlock& b, LayoutMode mode, TextEnv& env, double sx, double sy)
        : b_(b), t_(b.text), drawing_(mode == LayoutMode::Draw), env_(env), sx_(sx), sy_(sy),
          scale_(env.screenScale), fontSize_(normaliseFontSize(env.defaultFontSize, env.tileSize)),
          spacing_(env.letterSpacing) {}

    void run() {
        // Recounted on every pass. Progress counts text bytes only, so positions are compared
        // against progress plus the control bytes passed so far.
        b_.controlBytes = 0;
        while (pos_ < t_.size()) {
            const size_t start = pos_;
            const unsigned char c = (unsigned char)t_[pos_];
            // Only the code mark is taken here. controlCode reads the code byte and its arguments.
            const size_t len = c == (unsigned char)kCodeMark ? 1 : charLengthAt(t_, pos_);
            pos_ += len;
            if (drawing_) {
                // Instant text pulls progress up to the current position. Otherwise the pass stops
                // at the first byte beyond progress + controlBytes: with progress 5 and 2 control
                // bytes passed, bytes up to position 7 are drawn.
                if (instant_) b_.progress = std::max(b_.progress, (double)pos_ - b_.controlBytes);
                else if (b_.progress + b_.controlBytes < (double)pos_) return;  // not shown yet
                // Nothing after a pending key wait or a running pause is shown.
                if (b_.waitingForKey && b_.keyWaitPosition - 1 < (long long)pos_) return;
                // The stored positions are one past the end of the code, so the code itself still
                // passes on later frames, and only what follows it is held back.
                if (b_.pauseCounter > 0 && b_.pausePosition - 1 < (long long)pos_) return;
            }
            if (c == (unsigned char)kCodeMark) {
                // A code cut off by the end of the text ends the pass.
                if (!controlCode()) return;
            } else if (c == '\n') {
                lineFeed();
            } else if (c != '\r') {
                character(std::string_view(t_).substr(start, len));
            }
        }
    }

private:
    // Returns false when the code is cut off by the end of the text (which ends the text).
    bool controlCode() {
        // Counts the mark and the code byte before the end check, so a truncated code still counts
        // as control bytes.
        b_.controlBytes += 2;
        if (pos_ >= t_.size()) return false;
        const uint8_t code = (uint8_t)t_[pos_++];
        const int args = argumentBytes(code);
        // Argument bytes cut off by the end of the text end the pass.
        if (pos_ + (size_t)args > t_.size()) return false;
        const uint8_t a = args > 0 ? (uint8_t)t_[pos_] : 0;
        const int word = args == 2 ? decodeWord(a, (uint8_t)t_[pos_ + 1]) : 0;
        switch ((Code)code) {
        case Code::Backslash: character("\\"); break;
        case Code::Colour:
            // Bytes of 13 or less give colour 0. The result is then clamped into the colour table.
            colour_ = a <= 13 ? 0 : a - 14;
            colour_ = std::max(0, std::min(colour_, env_.colours.size() - 1));
            break;
        case Code::FontSize:
            // Removes the +14 offset that encodeDisplay stores. The line grows to fit a larger
            // font but does not shrink for a smaller one.
            fontSize_ = normaliseFontSize(a - 14, env_.tileSize);
            h_ = std::max(h_, fontSize_);
            break;
        // Unlike a font size, this sets the line height outright, so it can also lower it.
        case Code::LineHeight: h_ = a - 14; break;
        case Code::EdgeOn: outlined_ = true; break;
        case Code::EdgeOff: outlined_ = false; break;
        // 255 stands for a narrowing of 0. Other bytes are signed, so a byte of 250 widens each
        // letter's advance by 6.
        case Code::Narrow: m_ = a == 255 ? 0 : (int)(int8_t)a; break;
        case Code::Ruby: ruby(); break;
        case Code::InstantOn: instant_ = true; break;
        case Code::InstantOff: instant_ = false; break;
        case Code::Speed: {
            // Only the drawing pass changes the speed: measuring a text must not
            // give its first part the speed of a code further on.
            if (!drawing_) break;
            // Both 0 and 65535 (which the encoder writes for zero or less) select the default
            // speed.
            const double v = (word == 0 || word == 65535) ? (double)env_.defaultSpeed : (double)word;
            // A slower speed at the very start must not show a burst of text first.
            if (b_.previousProgress <= 2 && v < b_.speed) b_.progress = v * env_.frameStep / 30.0;
            b_.speed = v;
            break;
        }
        case Code::Pause:
            // Only a pause further on than the last registered one counts. Storing pos_ + 1 keeps
            // this same code from starting the pause again on later frames, even once the counter
            // has run out.
            if (drawing_ && b_.pausePosition < (long long)pos_) {
                b_.pausePosition = (int)pos_ + 1;
                // The pause lasts 16 frame-step units, which advance() counts down.
                b_.pauseCounter = 16;
            }
            break;
        case Code::KeyWait:
            // A text shown all at once never waits for a key.
            if (drawing_ && b_.keyWaitPosition < (long long)pos_ && !b_.showAllAtOnce) {
                b_.keyWaitPosition = (int)pos_ + 1;
                b_.waitingForKey = true;
            }
            break;
        case Code::CloseBySelf:
            if (drawing_) b_.closeBySelf = true;
            break;
        // Bytes from 0x80 up give slot 0. Values above 3 give slot 3.
        case Code::FontSlot: slot_ = a >= 0x80 ? 0 : a < 4 ? a : 3; break;
        // Stays in force for the rest of the pass, replacing the option spacing at every later
        // line feed.
        case Code::LineSpacing: spacingOverride_ = word - 32000; break;
        case Code::AlignLeft: align_ = 0; break;
        case Code::AlignCentre: align_ = 1; break;
        case Code::AlignRight: align_ = 2; break;
        case Code::Icon:
            // The two argument bytes count as shown text, not as control bytes.
            pos_ += 2;
            icon(word);
            return true;
        case Code::InlinePicture: inlinePicture(); break;
        default: break;
        }
        // Skips the argument bytes, which the layout counts as control bytes.
        pos_ += (size_t)args;
        b_.controlBytes += args;
        return true;
    }

    void lineFeed() {
        penX_ = 0;
        // The line top drops by the height of the line being left.
        move(lineTop_, (int64_t)h_ * scale_);
        const bool hasHeight = line_ < b_.lineHeights.size() && b_.lineHeights[line_] != 0;
        // The gap follows only a line whose measured height is nonzero. It is given for 32-pixel
        // tiles and scaled, so a gap of 8 with 16-pixel tiles moves 4 game pixels.
        if (hasHeight) {
            const int gap = spacingOverride_ ? *spacingOverride_
                                             : (b_.choiceListMode ? env_.choiceLineSpacing : env_.lineSpacing);
            move(lineTop_, (int64_t)gap * env_.tileSize / 32 * scale_);
        }
        ++line_;
        h_ = 0;
        // Outside choice lists, a new line starts at the font height. The measuring pass records
        // that height at once, so an empty line still gets a height and a gap after it.
        if (!b_.choiceListMode) {
            h_ = fontSize_;
            if (!drawing_) {
                ensureLine();
                b_.lineHeights[line_] = fontSize_ * scale_;
            }
        }
    }

    // Centre (1) shifts by half the spare width and right (2) by all of it. A 120-pixel line under
    // a widest line of 200 moves 40 pixels when centred.
    int alignOffset() const {
        if (align_ == 0) return 0;
        const int width = line_ < b_.lineWidthsPx.size() ? b_.lineWidthsPx[line_] : 0;
        return (b_.widestLinePx - width) * align_ / 2;
    }

    // Screen position of something whose top is `above` game pixels above the line's bottom.
    double screenX(int penX) const { return b_.originX + (penX + alignOffset()) * sx_; }
    // lineTop_ + h_ is the bottom of the current line, so things of different heights share a
    // baseline.
    double screenY(int above) const { return b_.originY + (lineTop_ + h_ - above) * sy_; }

    // Characters more than two tiles off the screen are not drawn.
    bool offScreen(double x, double y, int size) const {
        // The visible area is 20 by 15 tiles, and letters may start up to their size plus two
        // tiles before it.
        const double low = -(double)(size + 2 * env_.tileSize) * scale_;
        return x < low || x > 20.0 * env_.tileSize * scale_ || y < low || y > 15.0 * env_.tileSize * scale_;
    }

    void drawString(double x, double y, std::string_view s, kit::Rgb colour, int handle) {
        // At scale 1 the plain call is used, with positions cut to whole pixels.
        if (sx_ == 1.0 && sy_ == 1.0) env_.fonts.drawString((int)x, (int)y, s, colour, handle, kBlack);
        else env_.fonts.drawExtendString(x, y, sx_, sy_, s, colour, handle, kBlack);
    }

    void drawLetters(double x, double y, std::string_view s, kit::Rgb colour, int handle, int size) {
        if (offScreen(x, y, size)) return;
        // The shadow is drawn one pixel right and down, beneath the letters.
        if (env_.shadow) drawString(x + 1, y + 1, s, kBlack, handle);
        drawString(x, y, s, colour, handle);
    }

    // The font table is asked for the size in screen pixels.
    int fontHandle(int size) { return env_.fontTable.handle(slot_, size * scale_, outlined_); }

    void character(std::string_view ch) {
        h_ = std::max(h_, fontSize_);
        const int handle = fontHandle(fontSize_);
        const int width = env_.fonts.stringWidth(ch, handle);
        if (drawing_)
            drawLetters(screenX(penX_), screenY(fontSize_), ch, env_.colours.colour(colour_), handle, fontSize_);
        // Letter spacing is taken as half its value per byte, so a double-byte character loses all
        // of it. A width of 22 with spacing 2 advances 20, less the narrowing.
        move(penX_, width - m_ * scale_ - ((int)ch.size() * spacing_ * scale_) / 2);
        record();
    }

    // Icons and inline pictures: bottom-aligned on the line, advancing by their width.
    void object(int graphic, int w, int hgt) {
        h_ = std::max(h_, hgt);
        if (drawing_) {
            const double x = screenX(penX_), y = screenY(hgt);
            if (!offScreen(x, y, hgt))
                env_.graphics.drawExtendGraph((int)x, (int)y, (int)(x + w * scale_ * sx_), (int)(y + hgt * scale_ * sy_),
                                              graphic, true);
        }
        // The narrowing applies to objects too. Pen steps go through move so huge widths stay in
        // range.
        move(penX_, (int64_t)scale_ * (w - m_));
        record();
    }

    void icon(int number) {
        // Numbers outside the table draw nothing. This includes the 10000 that encodeDisplay
        // writes for negative numbers.
        if (number < 0 || number >= IconTable::kMaxIcons) return;
        if (const SplitGraphic* g = env_.icons.icon(number)) object(g->handle, g->width, g->height);
    }

    // The first single-byte `c` from pos_, or the end of the text.
    size_t find(char c) const {
        // Steps over codes and double-byte characters whole, so only a real single-byte `c` ends
        // the search.
        size_t i = pos_;
        while (i < t_.size() && t_[i] != c) i += t_[i] == kCodeMark ? codeLengthAt(t_, i) : charLengthAt(t_, i);
        return std::min(i, t_.size());
    }

    void showThrough(size_t end) {
        // Bytes a ruby or picture reads at once count as shown, so the gradual display does not
        // stop inside them.
        if (drawing_) b_.progress = std::max(b_.progress, (double)end - b_.controlBytes);
    }

    void inlinePicture() {
        const size_t close = find(']');
        // The name is turned back into escapes, so a name that held codes is looked up as it was
        // written.
        const std::string name = restoreEscapes(std::string_view(t_).substr(pos_, close - pos_));
        pos_ = std::min(close + 1, t_.size());
        showThrough(pos_);
        // Without inline pictures, the name is still consumed but nothing is drawn.
        if (!env_.pictures) return;
        const int handle = env_.pictures->pictureHandle(name);
        int w = 0, hgt = 0;
        if (handle > 0 && env_.graphics.getGraphSize(handle, &w, &hgt)) object(handle, w, hgt);
    }

    // Ruby: the base text as ordinary characters, the small ruby text centred above it.
    void ruby() {
        h_ = std::max(h_, fontSize_);
        const size_t comma = find(',');
        const int baseStart = penX_;
        for (size_t i = pos_; i < comma;) {
            const size_t n = t_[i] == kCodeMark ? codeLengthAt(t_, i) : charLengthAt(t_, i);
            // Codes and line breaks inside the base are dropped. Each base letter is placed,
            // measured and recorded like ordinary text.
            if (t_[i] != kCodeMark && t_[i] != '\n' && t_[i] != '\r') character(std::string_view(t_).substr(i, n));
            i += n;
        }
        const int baseWidth = penX_ - baseStart;
        pos_ = std::min(comma + 1, t_.size());
        const size_t close = find(']');
        const std::string_view rubyText = std::string_view(t_).substr(pos_, close - pos_);
        pos_ = std::min(close + 1, t_.size());
        if (!drawing_) return;
        showThrough(pos_);
        // Ruby letters are 10 pixels with 32-pixel tiles and 5 otherwise.
        const int rubySize = env_.tileSize == 32 ? 10 : 5;
        const int handle = fontHandle(rubySize);
        const kit::Rgb colour = env_.colours.colour(ColourTable::kRubyEntry);
        // The ruby sits rubySize pixels above the top of the base letters.
        const double y = b_.originY + (lineTop_ + h_ - fontSize_ - rubySize * scale_) * sy_;
        const int rubyWidth = env_.fonts.stringWidth(rubyText, handle);
        // A ruby wider than its base is centred over it as one string and overhangs both sides: 30
        // pixels over 20 start 5 pixels early.
        if (rubyWidth > baseWidth) {
            drawLetters(screenX(baseStart + (baseWidth - rubyWidth) / 2), y, rubyText, colour, handle, rubySize);
            return;
        }
        // Otherwise each ruby letter is centred in an equal slot of the base. Over a base of 44
        // with 2 letters, the slots start at 0 and 22 and are each 22 wide.
        std::vector<std::string_view> chars;
        for (size_t i = 0; i < rubyText.size();) {
            const size_t n = rubyText[i] == kCodeMark ? codeLengthAt(rubyText, i) : charLengthAt(rubyText, i);
            if (rubyText[i] != kCodeMark) chars.push_back(rubyText.substr(i, n));
            i += n;
        }
        const int n = (int)chars.size();
        for (int i = 0; i < n; ++i) {
            const int slotStart = baseStart + baseWidth * i / n, slotWidth = baseWidth / n;
            const int w = env_.fonts.stringWidth(chars[(size_t)i], handle);
            drawLetters(screenX(slotStart + (slotWidth - w) / 2), y, chars[(size_t)i], colour, handle, rubySize);
        }
    }

    // Moves the pen or the line top. A text can push them as far as it likes (line
    // feeds with a huge gap, rows of wide icons); beyond kFar nothing is visible
    // anyway, and stopping there keeps the arithmetic on them in range.
    static constexpr int64_t kFar = 100000000;
    static void move(int& v, int64_t by) { v = (int)std::clamp<int64_t>(v + by, -kFar, kFar); }

    void ensureLine() {
        // The four line lists always grow together, so an index valid in lineTops is valid in all
        // four.
        if (b_.lineTops.size() > line_) return;
        const size_t n = line_ + 1;
        b_.lineWidths.resize(n, 0);
        b_.lineWidthsPx.resize(n, 0);
        b_.lineTops.resize(n, 0);
        b_.lineHeights.resize(n, 0);
    }

    void record() {
        // Only the measuring pass writes the line lists. Widths keep their largest value, so a
        // line's width is the furthest its pen reached.
        if (drawing_) return;
        ensureLine();
        // Game-pixel widths are the screen width divided by the screen scale.
        b_.lineWidths[line_] = std::max(b_.lineWidths[line_], penX_ / scale_);
        b_.lineWidthsPx[line_] = std::max(b_.lineWidthsPx[line_], penX_);
        b_.widestLine = std::max(b_.widestLine, b_.lineWidths[line_]);
        b_.widestLinePx = std::max(b_.widestLinePx, b_.lineWidthsPx[line_]);
        b_.lineTops[line_] = lineTop_ / scale_;
        b_.lineHeights[line_] = h_;
    }

    TextBlock& b_;
    const std::string& t_;
    const bool drawing_;
    TextEnv& env_;
    const double sx_, sy_;
    const int scale_;

    size_t pos_ = 0;
    int colour_ = 0;
    int slot_ = 0;
    bool outlined_ = false;
    int fontSize_;
    int penX_ = 0;
    int lineTop_ = 0;
    size_t line_ = 0;
    // Height of the current line in game pixels; it grows to the tallest letter or object placed
    // on it.
    int h_ = 0;
    // Narrowing in game pixels, subtracted from every advance.
    int m_ = 0;
    const int spacing_;
    std::optional<int> spacingOverride_;
    int align_ = 0;
    bool instant_ = false;
};

} // namespace

// An empty source leaves the block as it is. A changed source resets the block before the pass.
void layoutText(TextBlock& block, LayoutMode mode, TextEnv& env, double scaleX, double scaleY) {
    if (block.source.empty()) return;
    if (block.source != block.previousSource) block.reset();
    LayoutPass(block, mode, env, scaleX, scaleY).run();
}

} // namespace text
