// Packed game data: archives written by the packer (or by hand, for the damaged
// ones) and read through the file layer, as the loaders read them.
#include "kit/FileLayer.h"
#include "kit/ZoltArchive.h"

#include "authoring/GamePacker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

std::string text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

// Reads the whole file in binary, so archive bytes can be searched and patched as a string.
std::string fileBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

// Truncates first, so the file holds exactly the given bytes even when a longer file was there.
void putBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), (std::streamsize)bytes.size());
}

// A game folder with a few files under Data\, packed with a key or without.
struct PackedGame {
    // Writes the loose files, then packs them, so every test starts from an already packed folder.
    explicit PackedGame(const std::string& key = "", authoring::PackLayout layout = authoring::PackLayout::OneArchive) {
        dir.write("Game.dat", "not read here");
        dir.write("Data/BasicData/CommonEvent.dat", "common events");
        // A byte-wise split on backslash would cut this name in two, so finding it tests that
        // paths are split by CP932 characters.
        dir.write("Data/BasicData/\x83\x5c\x83\x93.txt", "raw cp932 name");  // "ソン"; 0x5C is a trail byte
        // One line ends in CRLF and the other in LF, so readLine must strip both.
        dir.write("Data/BasicData/list.txt", "icon001.png\r\nicon002.png\n");
        // Large enough that reading it whole and sizing it are checked beyond a small buffer.
        dir.write("Data/MapData/Field.mps", std::string(100000, 'm'));
        dir.write("Data/Picture/title.png", "\x89PNG" + std::string(5000, 'p'));
        dir.write("Data/font.ttf", "a font");
        // Packing moves the packed files out of the folder, as the first test checks.
        authoring::packGameFolder(dir.path(), key, layout);
    }
    // A fresh GameFolder is made on each call and kept in the fixture, so it outlives the layer
    // built on it. A layer from an earlier call must be gone before the next call replaces it.
    kit::FileLayer files(std::string_view key) {
        folder = std::make_unique<kit::GameFolder>(dir.str());
        kit::FileLayer layer(*folder);
        // The reports tell, archive by archive, whether it opened, was damaged or needed another
        // key.
        reports = layer.enableArchives("zolt", key);
        return layer;
    }
    TempDir dir;
    std::unique_ptr<kit::GameFolder> folder;
    std::vector<kit::FileLayer::ArchiveReport> reports;
};

TEST(ZoltArchive, PackedFilesAreFoundByTheGameFoldersRules) {
    PackedGame game;
    // Packed files left the folder; the font stays loose for registration.
    EXPECT_FALSE(fs::exists(game.dir.path() / "Data" / "BasicData"));
    EXPECT_TRUE(fs::exists(game.dir.path() / "Data" / "font.ttf"));
    game.dir.write("Data/MapData/Field.mps", "a loose copy does not shadow the packed one");
    game.dir.write("Data/MapData/Loose.mps", "loose only");
    auto files = game.files("");
    // The one-archive layout packs all of Data into a single Data.zolt.
    ASSERT_EQ(game.reports.size(), 1u);
    EXPECT_EQ(game.reports[0].name, "Data.zolt");
    EXPECT_EQ(game.reports[0].state, kit::FileLayer::ArchiveReport::State::Open);

    // Lookups ignore case in every part of the path, as on Windows.
    EXPECT_EQ(text(files.readAll("data\\BASICDATA\\commonevent.DAT")), "common events");
    // Forward slashes also separate folders, and the 0x5C trail byte inside ソ is not taken for
    // one.
    EXPECT_EQ(text(files.readAll("Data/BasicData/\x83\x5c\x83\x93.txt")), "raw cp932 name");
    EXPECT_EQ(text(files.readAll("Data\\MapData\\Field.mps")), std::string(100000, 'm'));
    EXPECT_EQ(files.size("Data\\MapData\\FIELD.mps"), 100000);
    // A file that exists only loose is still found beside the archive.
    EXPECT_EQ(text(files.readAll("Data\\MapData\\Loose.mps")), "loose only");
    EXPECT_EQ(text(files.readAll("Data\\font.ttf")), "a font");
    EXPECT_FALSE(files.readAll("Data\\MapData\\None.mps"));
    EXPECT_EQ(files.size("Data\\MapData\\None.mps"), -1);
    // A ".." in the path is refused outright: open gives 0, the failed handle.
    EXPECT_EQ(files.open("Data\\..\\Data\\MapData\\Field.mps"), 0);

    // Listings show packed and loose entries once each.
    auto maps = files.list("DATA\\mapdata", "*.mps");
    // Field.mps exists both packed and loose but is listed once.
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].name, "Field.mps");
    EXPECT_EQ(maps[1].name, "Loose.mps");
    auto top = files.list("Data", "*");
    std::vector<std::string> names;
    for (const auto& e : top) names.push_back(e.name + (e.isFolder ? "/" : ""));
    // In the order Windows lists them: without regard to case.
    EXPECT_EQ(names, (std::vector<std::string>{"BasicData/", "font.ttf", "MapData/", "Picture/"}));
}

TEST(ZoltArchive, EveryFolderMayHaveItsOwnArchive) {
    // Each subfolder of Data gets its own archive named after it. font.ttf lies directly in Data,
    // so it stays loose.
    PackedGame game("", authoring::PackLayout::ArchivePerFolder);
    for (const char* a : {"BasicData.zolt", "MapData.zolt", "Picture.zolt"})
        EXPECT_TRUE(fs::exists(game.dir.path() / "Data" / a)) << a;
    auto files = game.files("");
    // There is one report per archive: BasicData, MapData and Picture.
    EXPECT_EQ(game.reports.size(), 3u);
    EXPECT_EQ(text(files.readAll("Data\\BasicData\\CommonEvent.dat")), "common events");
    EXPECT_EQ(text(files.readAll("Data\\picture\\TITLE.png")).substr(0, 4), "\x89PNG");
    // The folders show beside their archives.
    std::vector<std::string> names;
    for (const auto& e : files.list("Data", "*")) names.push_back(e.name + (e.isFolder ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"BasicData/", "BasicData.zolt", "font.ttf", "MapData/", "MapData.zolt",
                                               "Picture/", "Picture.zolt"}));
}

TEST(ZoltArchive, TheKeyOpensEncryptedEntriesAndNothingElseDoes) {
    const std::string key = "\x94\xe9\x96\xa7 key";  // "秘密" in CP932
    PackedGame game(key);
    // The key is nowhere in the archive.
    EXPECT_EQ(fileBytes(game.dir.path() / "Data.zolt").find(key), std::string::npos);
    {
        auto files = game.files(key);
        EXPECT_EQ(game.reports[0].state, kit::FileLayer::ArchiveReport::State::Open);
        EXPECT_EQ(text(files.readAll("Data\\BasicData\\CommonEvent.dat")), "common events");
    }
    // The first try differs from the key in its last byte, and the second is empty.
    for (const std::string wrong : {std::string("\x94\xe9\x96\xa7 kez"), std::string()}) {
        // The loose file is rewritten on each pass, so a fallback to it would show.
        game.dir.write("Data/BasicData/CommonEvent.dat", "loose");
        auto files = game.files(wrong);
        // A wrong key is reported as its own state, not as damage.
        EXPECT_EQ(game.reports[0].state, kit::FileLayer::ArchiveReport::State::WrongKey);
        // The packed file reads as missing; the loose one of the same name does not step in.
        EXPECT_FALSE(files.readAll("Data\\BasicData\\CommonEvent.dat"));
        EXPECT_EQ(files.open("Data\\BasicData\\CommonEvent.dat"), 0);
        // Every entry in the archive is encrypted with the key, so an unrelated entry fails too.
        EXPECT_FALSE(files.openStream("Data\\MapData\\Field.mps"));
    }
}

TEST(ZoltArchive, StreamsReadAtAnyOffset) {
    const std::string key = "k";
    TempDir dir;
    std::string big;
    // The bytes cycle through the alphabet, so a read from the wrong offset gives different
    // letters.
    for (int i = 0; i < 70000; ++i) big += (char)('a' + i % 26);
    dir.write("Data/Sound/stored.wav", "RIFF" + big);  // stored as it is
    dir.write("Data/Sound/packed.mid", "MThd" + big);  // deflated
    // Each layout is packed once without a key and once with one.
    for (const std::string& k : {std::string(), key}) {
        // Packing removes the packed files from the folder, so each pass packs a fresh copy and
        // leaves dir whole for the next.
        TempDir copy;
        fs::copy(dir.path(), copy.path(), fs::copy_options::recursive);
        authoring::packGameFolder(copy.path(), k, authoring::PackLayout::OneArchive);
        kit::GameFolder folder(copy.str());
        kit::FileLayer files(folder);
        files.enableArchives("zolt", k);
        for (const char* name : {"Data\\Sound\\stored.wav", "Data\\Sound\\packed.mid"}) {
            const std::string whole = std::string(name).find("wav") != std::string::npos ? "RIFF" + big : "MThd" + big;
            auto s = files.openStream(name);
            ASSERT_TRUE(s) << name;
            EXPECT_EQ(s->size(), (int64_t)whole.size());
            // The offsets jump forward, then back, and then to the end. At 69990 only 14 of the
            // 70004 bytes remain, and at the very end the read gives 0.
            for (int64_t at : {int64_t(60000), int64_t(4), int64_t(69990), int64_t(0), (int64_t)whole.size()}) {
                ASSERT_TRUE(s->seek(at)) << name << " " << at;
                char buf[20] = {};
                const int64_t n = s->read(buf, sizeof buf);
                const int64_t expect = std::min<int64_t>(20, (int64_t)whole.size() - at);
                ASSERT_EQ(n, expect) << name << " " << at;
                EXPECT_EQ(std::string(buf, (size_t)n), whole.substr((size_t)at, (size_t)n)) << name << " " << at;
            }
            // Seeking exactly to the end is allowed, but one byte past it fails.
            EXPECT_FALSE(s->seek((int64_t)whole.size() + 1));
            // Handles: the same offsets through the loaders' interface.
            int h = files.open(name);
            // Handles start at 1, and 0 means the open failed.
            ASSERT_GT(h, 0);
            EXPECT_EQ(files.fileSize(h), (int64_t)whole.size());
            ASSERT_TRUE(files.seek(h, 26));
            char four[4];
            EXPECT_EQ(files.read(h, four, 4), 4u);
            EXPECT_EQ(std::string(four, 4), whole.substr(26, 4));
            // After a seek to 26 and a four-byte read, the position reports 30.
            EXPECT_EQ(files.tell(h), 30);
            files.close(h);
        }
    }
}

TEST(ZoltArchive, LinesAreReadFromPackedFiles) {
    PackedGame game("k");
    auto files = game.files("k");
    int h = files.open("Data\\BasicData\\list.txt");
    ASSERT_GT(h, 0);
    EXPECT_EQ(files.readLine(h), "icon001.png");
    EXPECT_EQ(files.readLine(h), "icon002.png");
    // After the last line readLine returns nothing, and the end of the file counts as reached, not
    // as a failure.
    EXPECT_FALSE(files.readLine(h));
    EXPECT_TRUE(files.eof(h));
    EXPECT_FALSE(files.failed(h));
}

// --- archives that lie, break or try to leave the folder --------------------

struct RawEntry {
    std::string name, bytes;
    bool deflate = false;
    // A non-empty key encrypts the entry with AES-256.
    std::string key;
};

// Builds a zip with libzip in a temporary file and returns its bytes, so tests can damage them
// before opening.
std::string zipOf(const std::vector<RawEntry>& entries) {
    TempDir dir;
    const fs::path p = dir.path() / "a.zip";
    int err = 0;
    zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const RawEntry& e : entries) {
        // The buffer is not copied and is read only at zip_close, so entries must outlive this
        // function's loop, as the reference guarantees.
        zip_source_t* s = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t i = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_GUESS);
        zip_set_file_compression(z, (zip_uint64_t)i, e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (!e.key.empty()) zip_file_set_encryption(z, (zip_uint64_t)i, ZIP_EM_AES_256, e.key.c_str());
    }
    zip_close(z);
    // The bytes are read before the temporary folder is removed on return.
    return fileBytes(p);
}

// The offset of `name`'s record in the central directory (npos when it has none).
size_t centralRecord(const std::string& zip, const std::string& name) {
    // Walks the central directory headers (signature PK\1\2). The name length is the little-endian
    // field at offset 28, and the name starts at offset 46.
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
        const size_t nameLength = (uint8_t)zip[at + 28] | (uint8_t)zip[at + 29] << 8;
        if (zip.compare(at + 46, nameLength, name) == 0) return at;
    }
    return std::string::npos;
}

// Rewrites the uncompressed size that the central directory gives for `name`.
void lieAboutSize(std::string& zip, const std::string& name, uint32_t size) {
    const size_t at = centralRecord(zip, name);
    ASSERT_NE(at, std::string::npos) << "no entry " << name;
    // Only the uncompressed size field (offset 24, little-endian) of the central record changes,
    // so the data and local header keep the true values.
    for (int i = 0; i < 4; ++i) zip[at + 24 + i] = (char)(size >> (8 * i));
}

// Sets general purpose flag bits of `name` in the central directory (bit 0:
// encrypted, bit 6: strong encryption, a method this reader does not know).
void setFlags(std::string& zip, const std::string& name, uint8_t bits) {
    const size_t at = centralRecord(zip, name);
    ASSERT_NE(at, std::string::npos) << "no entry " << name;
    // The flags are ORed in, so bits already set stay set.
    zip[at + 8] = (char)((uint8_t)zip[at + 8] | bits);
}

// Every entry is seen under the folder "Data", so a.dat is looked up as Data\a.dat.
std::unique_ptr<kit::ZoltArchive> openBytes(std::string zip, const std::string& key,
                                            kit::ZoltArchive::Status* status = nullptr,
                                            kit::ZoltLimits limits = {}) {
    // When the caller gives no status, it is written here and dropped.
    kit::ZoltArchive::Status ignored;
    return kit::ZoltArchive::openMemory(std::vector<uint8_t>(zip.begin(), zip.end()), "Data", key,
                                        status ? status : &ignored, limits);
}

TEST(ZoltArchive, DamagedArchivesAndEntriesReadAsMissing) {
    const std::string data(50000, 'd');
    // A mebibyte of zeros deflates to very little, which is what the two bomb cases exploit.
    const std::string zeros(1 << 20, '\0');
    // The entries are a stored, a deflated, and one of each encrypted with key "k", then the
    // zeros, an empty one and a one-byte one.
    const std::vector<RawEntry> entries = {{"a.dat", data},           {"b.dat", data, true},      {"c.dat", data, false, "k"},
                                           {"d.dat", data, true, "k"}, {"zeros.bin", zeros, true}, {"empty.dat", ""},
                                           {"one.dat", "1"}};
    // The undamaged archive is built once, and each case damages its own copy.
    const std::string good = zipOf(entries);
    struct Case {
        std::string what;
        std::function<void(std::string&)> damage;
        std::vector<std::string> unreadable;  // entries that must read as missing
    };
    // a.dat is stored and comes first, so the first run of 64 d's lies in its data. The byte
    // flipped is ten bytes into that run.
    auto flipAt = [](size_t from) { return [from](std::string& z) { z[z.find(std::string(64, 'd'), from) + 10] ^= 1; }; };
    const std::vector<Case> cases = {
        {"a flipped byte in stored data", flipAt(0), {"a.dat"}},
        {"a flipped last byte of stored data", [](std::string& z) { z[z.find(std::string(64, 'd')) + 49999] ^= 1; },
         {"a.dat"}},
        {"a stored size that claims less", [](std::string& z) { lieAboutSize(z, "a.dat", 100); }, {"a.dat"}},
        {"an encryption method nobody knows", [](std::string& z) { setFlags(z, "a.dat", 0x41); }, {"a.dat"}},
        {"a flipped byte in encrypted data", [&](std::string& z) { z[z.find("c.dat") + 5 + 16 + 2 + 1000] ^= 1; },
         {"c.dat"}},
        {"a size that claims less", [](std::string& z) { lieAboutSize(z, "b.dat", 100); }, {"b.dat"}},
        {"a size that claims more", [](std::string& z) { lieAboutSize(z, "a.dat", 60000); }, {"a.dat"}},
        {"an encrypted size that claims less", [](std::string& z) { lieAboutSize(z, "d.dat", 10); }, {"d.dat"}},
        // A megabyte of zeros said to be 1000 bytes: reading stops at 1001.
        {"a bomb that claims to be small", [](std::string& z) { lieAboutSize(z, "zeros.bin", 1000); }, {"zeros.bin"}},
        // A size no deflate stream of that length can reach is refused before any reading.
        {"a size beyond what deflate can expand to", [](std::string& z) { lieAboutSize(z, "zeros.bin", 100u << 20); },
         {"zeros.bin"}},
    };
    // Each damage must still let the archive open and must hit only the named entries.
    for (const Case& c : cases) {
        std::string zip = good;
        c.damage(zip);
        auto a = openBytes(zip, "k");
        ASSERT_TRUE(a) << c.what;
        for (const RawEntry& e : entries) {
            const std::string& name = e.name;
            const std::string path = "Data\\" + name;
            const bool bad = std::find(c.unreadable.begin(), c.unreadable.end(), name) != c.unreadable.end();
            // Damage shows only when an entry is read; the entry still exists.
            EXPECT_TRUE(a->contains(path)) << c.what << ": " << name;
            auto bytes = a->readAll(path);
            EXPECT_EQ(!bytes, bad) << c.what << ": " << name;
            // Entries that are not named must read back exactly as written.
            if (bytes) EXPECT_EQ(text(bytes), e.bytes) << c.what << ": " << name;
            // A stream read to the end finds the damage too.
            if (auto s = a->open(path)) {
                // The buffer is as large as the declared size, so the lying cases read to their
                // claimed end, where a negative result reports the damage.
                std::vector<uint8_t> buf((size_t)s->size());
                EXPECT_EQ(s->read(buf.data(), buf.size()) < 0, bad) << c.what << ": " << name;
            }
        }
    }
}

TEST(ZoltArchive, AnEmptyStoredEntryStreams) {
    auto a = openBytes(zipOf({{"empty.dat", ""}}), "");
    ASSERT_TRUE(a);
    auto s = a->open("Data\\empty.dat");
    ASSERT_TRUE(s);
    char c;
    for (int i = 0; i < 2; ++i) {
        // An empty entry reads 0 bytes again after rewinding, and the end at 0 is a valid seek
        // target.
        EXPECT_EQ(s->read(&c, 1), 0);
        EXPECT_TRUE(s->seek(0));
    }
    EXPECT_FALSE(s->seek(1));
}

TEST(ZoltArchive, AnEntryBeyondTheSizeLimitIsNotRead) {
    const std::string zip = zipOf({{"big.dat", std::string(300000, 'x'), true}, {"small.dat", "s"}});
    kit::ZoltLimits limits;
    // big.dat is 300000 bytes uncompressed, so a 200000-byte limit refuses it while small.dat
    // stays readable.
    limits.maxEntrySize = 200000;
    auto a = openBytes(zip, "", nullptr, limits);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->readAll("Data\\big.dat"));
    // Past the limit, the entry also has no size: -1, as for a missing file.
    EXPECT_EQ(a->size("Data\\big.dat"), -1);
    EXPECT_EQ(text(a->readAll("Data\\small.dat")), "s");
}

TEST(ZoltArchive, BrokenArchivesAreNotOpened) {
    const std::string zip = zipOf({{"a.dat", std::string(5000, 'a')}, {"b.dat", "b"}});
    // The cases are half an archive, an archive whose last ten bytes are cut into its end record,
    // a bare signature, and no zip at all.
    for (const std::string& bad : {zip.substr(0, zip.size() / 2), zip.substr(0, zip.size() - 10), std::string("PK"),
                                   std::string(1000, 'z')}) {
        // Status starts as Ok, so the check proves openMemory set it.
        kit::ZoltArchive::Status status = kit::ZoltArchive::Status::Ok;
        EXPECT_FALSE(openBytes(bad, "", &status)) << bad.size();
        EXPECT_EQ(status, kit::ZoltArchive::Status::Damaged);
    }
    // In a game folder, a broken archive is reported and its folder reads from loose files.
    TempDir dir;
    putBytes(dir.path() / "Data.zolt", zip.substr(0, zip.size() / 2));
    dir.write("Data/b.dat", "loose");
    kit::GameFolder folder(dir.str());
    kit::FileLayer files(folder);
    auto reports = files.enableArchives("zolt", "");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, kit::FileLayer::ArchiveReport::State::Damaged);
    // Unlike a wrong key, a damaged archive lets its folder fall back to the loose files.
    EXPECT_EQ(text(files.readAll("Data\\b.dat")), "loose");
}

TEST(ZoltArchive, NamesThatLeaveTheFolderAreNeverFound) {
    const std::string zip =
        zipOf({{"../escape.dat", "e"}, {"/etc/passwd", "p"}, {"C:/win.ini", "w"}, {"BasicData/../../up.dat", "u"},
               {"BasicData\\..\\..\\up2.dat", "u"}, {"BasicData/ok.dat", "ok"}, {"BasicData/sub/", ""}});
    auto a = openBytes(zip, "");
    ASSERT_TRUE(a);
    // Only BasicData/ok.dat counts: the escaping names are dropped and the folder entry is no
    // file.
    EXPECT_EQ(a->entryCount(), 1u);
    for (const char* path : {"Data\\..\\escape.dat", "escape.dat", "Data\\escape.dat", "Data\\etc\\passwd",
                             "Data\\win.ini", "Data\\up.dat", "up.dat", "Data\\BasicData\\up.dat"})
        EXPECT_FALSE(a->contains(path)) << path;
    EXPECT_EQ(text(a->readAll("Data\\BasicData\\ok.dat")), "ok");
    auto all = a->list("Data", "*");
    ASSERT_EQ(all.size(), 1u);
    // The only listing under Data is the folder that holds ok.dat.
    EXPECT_EQ(all[0].name, "BasicData");
}

} // namespace
