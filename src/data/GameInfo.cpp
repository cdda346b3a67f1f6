/*
 * Holds the game's basic settings (a byte list of options, a list of texts and a list of 16-bit
 * words) and reads and writes them in the masked "Game.dat" container. parse unmasks the image,
 * reads the three lists and then rebuilds one text byte by byte from two tables of 16-bit values
 * whose sums give the offsets of its bytes. The parsed lists are copied over the current ones, so
 * values the file lacks keep what the constructor or an earlier load set. writeGameDat produces
 * the same layout from a GameInfoFile and patches the offsets once they are known.
 */
#include "data/GameInfo.h"

#include "core/GameRandom.h"
#include "core/Text.h"
#include "data/DataReader.h"
#include "data/MaskedContainer.h"
#include "kit/Kit.h"

namespace data {
namespace {

const std::vector<uint8_t> kDefaultOptions = {32, 8, 8, 1, 0, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 0};

} // namespace

GameInfo::GameInfo() : options_(kDefaultOptions), texts_(8) {
    texts_[Title] = core::sjis("新規ゲーム名");
    texts_[Text1] = "0000-0000";
}

int GameInfo::option(int i) const {
    // Options are stored as bytes and read back signed: a stored 200 reads as -56, and an index
    // outside the list reads 0.
    return (i >= 0 && (size_t)i < options_.size()) ? (int)(int8_t)options_[i] : 0;
}

void GameInfo::setOption(int i, int v) {
    if (i < 0) return;
    // Writing past the end grows the list with zeros, a negative index is ignored, and v keeps
    // only its low byte.
    if ((size_t)i >= options_.size()) options_.resize(i + 1, 0);
    options_[i] = (uint8_t)v;
}

const std::string& GameInfo::text(int i) const {
    static const std::string empty;
    return (i >= 0 && (size_t)i < texts_.size()) ? texts_[i] : empty;
}

std::string GameInfo::fontName(int i) const {
    const std::string& name = text(Font1 + i);
    // An empty font text falls back to a fixed default name.
    return name.empty() ? core::sjis("ＭＳ ゴシック") : name;
}

GameInfo::LoadResult GameInfo::parse(std::vector<uint8_t> image, bool* markerOk) {
    if (markerOk) *markerOk = true;
    // An image under ten bytes cannot hold the header the reader skips.
    if (image.size() < 10) return LoadResult::Damaged;
    unmaskBody(FileKind::GameDat, image);
    DataReader r(image);
    r.seek(10);
    std::vector<uint8_t> options = r.byteList();
    int32_t textCount = r.count(4);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < textCount && r.ok(); ++i) texts.push_back(r.string());
    int32_t m = r.i32();
    int32_t n = r.i32();
    std::vector<int16_t> words = r.int16List();
    int32_t p1 = r.i32();
    int32_t p2 = r.i32();
    if (!r.ok() || n < 0) return LoadResult::Damaged;
    // The key tables must lie inside the file.
    auto inside = [&](int64_t at, int64_t len) { return at >= 0 && len >= 0 && at + len <= (int64_t)image.size(); };
    if (!inside(p1, 2LL * n) || !inside(p2, 2LL * n) || !inside(m, 1)) return LoadResult::Damaged;
    std::string key((size_t)n, '\0');
    for (int32_t i = 0; i < n; ++i) {
        r.seek((size_t)p1 + 2 * i);
        uint16_t a = (uint16_t)r.i16();
        r.seek((size_t)p2 + 2 * i);
        uint16_t b = (uint16_t)r.i16();
        // The byte's offset is a + b wrapped to 16 bits. Example: a = 0xFFF0 and b = 0x0030 give
        // 0x0020.
        uint16_t at = (uint16_t)(a + b);
        if (at >= image.size()) return LoadResult::Damaged;
        key[i] = (char)image[at];
    }
    // The frame-rate divider (default 0) must end up at least 1.
    std::vector<uint8_t> merged = options_;
    if (options.size() > merged.size()) merged.resize(options.size());
    // Only the file's own options overwrite: a file with five options changes the first five and
    // keeps the rest.
    std::copy(options.begin(), options.end(), merged.begin());
    if ((int8_t)merged[FrameRate] < 1) return LoadResult::Damaged;

    // Nothing is stored before every check has passed, so a Damaged result leaves the object's
    // lists unchanged.
    options_ = std::move(merged);
    if (texts.size() > texts_.size()) texts_.resize(texts.size());
    std::copy(texts.begin(), texts.end(), texts_.begin());
    if (words.size() > words_.size()) words_.resize(words.size());
    std::copy(words.begin(), words.end(), words_.begin());
    // The rebuilt key replaces whatever text the file stored at that index.
    texts_[ArchiveKey] = key;
    // A wrong marker is only reported through markerOk; the result stays Ok.
    if (markerOk) *markerOk = image[m] == kGameDatMarker;
    // Forced to 1 whatever the file holds.
    options_[MidiFlag] = 1;
    return LoadResult::Ok;
}

GameInfo::LoadResult GameInfo::load(kit::Kit& kit, std::string_view fileName) {
    const std::string caption = core::sjis("読み込みエラー");
    auto image = kit.files().readAll(fileName);
    if (!image) {
        kit.messageBox(caption, core::withText("基本情報データ %s がありません", fileName), true);
        return LoadResult::Missing;
    }
    bool markerOk = true;
    LoadResult r = parse(std::move(*image), &markerOk);
    // The message box also appears for a bad marker, while the returned result is still Ok.
    if (r == LoadResult::Damaged || !markerOk)
        kit.messageBox(caption, core::sjis("基本情報データ Game.dat が破損しています"), false);
    return r;
}

std::vector<uint8_t> writeGameDat(const GameInfoFile& info, uint32_t seed) {
    core::MsRand rand(seed);
    // Text 2 is the key; it goes into the list as an empty string and is stored only through the
    // key bytes written below.
    const std::string& key = info.texts.size() > 2 ? info.texts[2] : std::string();
    const int32_t n = (int32_t)key.size();
    DataWriter w;
    // The body starts at file offset 10; positions written are absolute.
    w.byteList(info.options);
    w.i32((int32_t)info.texts.size());
    for (size_t i = 0; i < info.texts.size(); ++i) w.string(i == 2 ? std::string_view() : info.texts[i]);
    // mAt and p1At mark placeholders that are patched at the end, once the final offsets are
    // known.
    size_t mAt = w.size();
    w.i32(0);
    w.i32(n);
    w.int16List(info.words);
    size_t p1At = w.size();
    w.i32(0);
    w.i32(0);
    // Example: a 100-byte body at this point and a 4-byte key give p1 = 110, p2 = 118, keyAt =
    // 126, key bytes at 126, 128, 130 and 132, and m = 134.
    const int32_t p1 = 10 + (int32_t)w.size();
    const int32_t p2 = p1 + 2 * n;
    const int32_t keyAt = p2 + 2 * n;
    // Key bytes first (with a random byte between them), then the marker.
    std::vector<uint16_t> positions;
    std::vector<uint8_t> keyBytes;
    for (int32_t i = 0; i < n; ++i) {
        positions.push_back((uint16_t)(keyAt + (int32_t)keyBytes.size()));
        keyBytes.push_back((uint8_t)key[i]);
        keyBytes.push_back((uint8_t)(rand.next() & 0xFF));
    }
    const int32_t m = keyAt + (int32_t)keyBytes.size();
    for (int32_t i = 0; i < n; ++i) {
        // Table A holds random values and table B the position minus them, so the reader's 16-bit
        // sum a + b gives the position back.
        uint16_t a = (uint16_t)rand.next();
        w.i16((int16_t)a);
        positions[i] = (uint16_t)(positions[i] - a);  // becomes table B
    }
    for (int32_t i = 0; i < n; ++i) w.i16((int16_t)positions[i]);
    w.bytes(keyBytes.data(), keyBytes.size());
    w.u8(kGameDatMarker);
    w.patchI32(mAt, m);
    w.patchI32(p1At, p1);
    w.patchI32(p1At + 4, p2);
    return writeContainer(FileKind::GameDat, w.take(), seed);
}

} // namespace data
