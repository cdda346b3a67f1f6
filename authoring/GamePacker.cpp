/*
 * Moves the files of a built game's Data folder into ZIP archives with the ".zolt" extension.
 * packGameFolder first removes archives left by an earlier pack. It then plans one Archive per
 * output file: the archive path, the folder its entry names are taken relative to, and the sorted
 * files it holds. Each Archive is written by write, the files it took are deleted, and folders
 * left empty are pruned. Entry order, times and compression depend only on the folder's content.
 */
#include "authoring/GamePacker.h"

#include "authoring/GameBuilder.h"
#include "kit/Encoding.h"
#include "kit/GameFolder.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace authoring {

namespace fs = std::filesystem;

namespace {

const std::string kExtension = ".zolt";

struct Archive {
    fs::path file;                // the archive to write
    fs::path root;                // the folder it stands in for
    std::vector<fs::path> files;  // inside root
};

// A name on disk as archives store it: UTF-8 (names kept as raw CP932 are decoded).
std::string storedName(const fs::path& relative) {
    // Each path part is decoded on its own, so folders in UTF-8 and in CP932 may mix in one name.
    // Parts are joined with '/' whatever the platform's separator is.
    std::string out;
    for (const auto& part : relative) {
        const std::string s = part.string();
        if (!out.empty()) out += '/';
        out += kit::isValidUtf8(s) ? s : kit::cp932ToUtf8(s);
    }
    return out;
}

// Images and sounds that are compressed already are stored as they are (deflate
// would gain nothing), and so are wave sounds: stored entries are read fastest and
// sound streams can seek in them.
bool compressedAlready(const fs::path& file) {
    unsigned char head[4] = {};
    std::ifstream f(file, std::ios::binary);
    f.read(reinterpret_cast<char*>(head), sizeof head);
    // A read shorter than a signature leaves gcount too small to match. So a file of one to three
    // bytes, or one that cannot be opened, matches nothing and is deflated.
    auto is = [&](const char* magic, size_t n) { return f.gcount() >= (std::streamsize)n && std::memcmp(head, magic, n) == 0; };
    return is("\x89PNG", 4) || is("\xFF\xD8\xFF", 3) || is("OggS", 4) || is("ID3", 3) || is("fLaC", 4) ||
           is("RIFF", 4);
}

bool isFontFile(const fs::path& p) {
    const std::string ext = kit::foldCase(p.extension().string());
    return ext == ".ttf" || ext == ".ttc";
}

void collect(const fs::path& folder, std::vector<fs::path>& out) {
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && !e.is_symlink()) out.push_back(e.path());
    // Sorted so that entries go in the same order on every build.
    std::sort(out.begin(), out.end());
}

void write(const Archive& a, std::string_view key) {
    int error = 0;
    zip_t* z = zip_open(a.file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) throw DescriptionError("cannot write " + a.file.string());
    const std::string password(key);
    auto fail = [&](const fs::path& what) {
        const std::string why = zip_strerror(z);
        // The error text is taken before zip_discard, which frees z without writing the archive.
        zip_discard(z);
        throw DescriptionError("cannot pack " + what.string() + ": " + why);
    };
    for (const fs::path& file : a.files) {
        zip_source_t* src = zip_source_file(z, file.c_str(), 0, -1);
        if (!src) fail(file);
        const zip_int64_t i = zip_file_add(z, storedName(file.lexically_relative(a.root)).c_str(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            // The source is freed here because zip_file_add takes it over only when it succeeds.
            zip_source_free(src);
            fail(file);
        }
        const zip_uint64_t index = (zip_uint64_t)i;
        // Encryption is set only for a non-empty key, so an empty key gives plain entries.
        if (zip_set_file_compression(z, index, compressedAlready(file) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_mtime(z, index, 946684800, 0) != 0 ||  // fixed: builds repeat
            (!password.empty() && zip_file_set_encryption(z, index, ZIP_EM_AES_256, password.c_str()) != 0))
            fail(file);
    }
    // Sources are read only when the archive is closed, so a listed file that cannot be read fails
    // here, under the archive's name.
    if (zip_close(z) != 0) fail(a.file);
}

void removeEmptyFolders(const fs::path& folder) {
    if (!fs::is_directory(folder) || fs::is_symlink(folder)) return;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_directory() && !e.is_symlink()) removeEmptyFolders(e.path());
    // Sub-folders are pruned first, so a folder that held only empty folders becomes empty and
    // goes too; Data itself is removed when nothing is left in it.
    if (fs::is_empty(folder)) fs::remove(folder);
}

} // namespace

void packGameFolder(const fs::path& gameDir, std::string_view key, PackLayout layout) {
    const fs::path data = gameDir / "Data";
    // Archives of an earlier pack are replaced, never packed into the new ones.
    fs::remove(gameDir / ("Data" + kExtension));
    // Only ".zolt" files directly in Data are removed, compared without case; archives deeper down
    // would be packed like other files.
    if (fs::is_directory(data))
        for (const auto& e : fs::directory_iterator(data))
            if (e.is_regular_file() && kit::foldCase(e.path().extension().string()) == kExtension) fs::remove(e.path());
    // Checked after the old archives are gone, so a game without Data still loses a stale
    // Data.zolt.
    if (!fs::is_directory(data)) return;

    std::vector<Archive> archives;
    if (layout == PackLayout::OneArchive) {
        Archive a{gameDir / ("Data" + kExtension), data, {}};
        std::vector<fs::path> all;
        collect(data, all);
        // Only fonts directly in Data stay out; a font in a sub-folder is packed like any other
        // file.
        for (const fs::path& f : all)
            if (!(f.parent_path() == data && isFontFile(f))) a.files.push_back(f);
        archives.push_back(std::move(a));
    } else {
        std::vector<fs::path> folders;
        // Files directly in Data belong to no archive in this layout and stay loose.
        for (const auto& e : fs::directory_iterator(data))
            if (e.is_directory() && !e.is_symlink()) folders.push_back(e.path());
        std::sort(folders.begin(), folders.end());
        for (const fs::path& folder : folders) {
            Archive a{data / (folder.filename().string() + kExtension), folder, {}};
            collect(folder, a.files);
            archives.push_back(std::move(a));
        }
    }
    for (const Archive& a : archives) {
        write(a, key);
        // Files are removed only once their archive is written. When write throws, the files of
        // that archive and of every later one stay on disk, while those of archives already
        // written are gone.
        for (const fs::path& f : a.files) fs::remove(f);
    }
    removeEmptyFolders(data);
}

} // namespace authoring
