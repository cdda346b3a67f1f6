/*
 * Maps CP932 game paths onto a real folder on disk, matching each path component
 * case-insensitively against entries whose on-disk names may be UTF-8 or raw CP932. splitGamePath
 * turns a path into components. resolve walks those components from root_ through findEntry, which
 * consults per-folder listings cached by listing and rebuilt when the folder's modification time
 * changes. The final real path must lie inside the root. Writes go through resolveForWrite and
 * writeFileAtomically, and each change calls forget on the parent folder so that its cached
 * listing is rebuilt; listings returned to games are converted to CP932 and sorted with
 * sortListing.
 */
#include "kit/GameFolder.h"

#include "kit/AtomicFile.h"
#include "kit/Encoding.h"
#include "kit/Wildcard.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace kit {
namespace {

std::optional<std::string> realPath(const std::string& p) {
    // With a null buffer, realpath allocates the result, so it is copied and then freed; links are
    // followed, and a missing path gives nothing.
    char* r = ::realpath(p.c_str(), nullptr);
    if (!r) return std::nullopt;
    std::string s(r);
    free(r);
    return s;
}

// Decodes UTF-8 into code points; invalid input was filtered before.
std::u32string codePoints(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = (unsigned char)s[i];
        char32_t c;
        int n;
        if (b < 0x80) { c = b; n = 0; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 1; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 2; }
        else { c = b & 0x07; n = 3; }
        // Continuation bytes past the end are skipped, so a truncated final sequence yields a
        // partial value instead of reading beyond the string. Example: C3 A9 gives 0x03, then
        // (0x03 << 6) | 0x29 = 0xE9.
        for (int k = 1; k <= n && i + k < s.size(); ++k) c = (c << 6) | ((unsigned char)s[i + k] & 0x3F);
        out += c;
        i += n + 1;
    }
    return out;
}

// The name of a folder entry as text: UTF-8 on disk as it is, raw CP932 decoded.
std::string entryText(const std::string& onDisk) {
    // A name that is valid UTF-8 is taken as it is; any other name is decoded as CP932.
    return isValidUtf8(onDisk) ? onDisk : cp932ToUtf8(onDisk);
}

// Upper case as Windows' file systems fold it, for the letters CP932 holds.
char16_t upperCase(char16_t u) {
    // Lower-case Latin, Greek (except final sigma), basic Cyrillic and full-width Latin each sit
    // 0x20 above their capitals; for example, U+FF5A becomes U+FF3A.
    if ((u >= u'a' && u <= u'z') || (u >= 0x3B1 && u <= 0x3C9 && u != 0x3C2) || (u >= 0x430 && u <= 0x44F) ||
        (u >= 0xFF41 && u <= 0xFF5A))
        return (char16_t)(u - 0x20);
    if (u == 0x3C2) return 0x3A3;                              // final sigma
    if (u >= 0x450 && u <= 0x45F) return (char16_t)(u - 0x50);  // Cyrillic with marks (ё)
    return u;
}

// Keys are UTF-16, so characters above U+FFFF become surrogate pairs and sort after U+D7FF but
// before U+E000..U+FFFF. Example: U+20000 becomes D840 DC00.
std::u16string listingKey(std::string_view cp932) {
    std::u16string key;
    for (char32_t c : codePoints(cp932ToUtf8(cp932))) {
        if (c < 0x10000) {
            key += upperCase((char16_t)c);
        } else {
            c -= 0x10000;
            key += (char16_t)(0xD800 + (c >> 10));
            key += (char16_t)(0xDC00 + (c & 0x3FF));
        }
    }
    return key;
}

} // namespace

void sortListing(std::vector<GameFolder::Entry>& entries) {
    std::vector<std::pair<std::u16string, GameFolder::Entry>> keyed;
    keyed.reserve(entries.size());
    for (GameFolder::Entry& e : entries) keyed.emplace_back(listingKey(e.name), std::move(e));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // Names with equal keys are ordered by their raw bytes, so the order never depends on the
        // order of the folder scan.
        return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
    });
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = std::move(keyed[i].second);
}

// Only ASCII letters fold, so in findEntry, full-width, Greek and Cyrillic letters must match in
// case.
std::string foldCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
    return out;
}

GameFolder::GameFolder(const std::string& root) {
    // An empty root means the current folder; root_ stays unset when the path is missing or is not
    // a folder.
    if (auto r = realPath(root.empty() ? std::string(".") : root)) {
        struct stat st;
        if (::stat(r->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) root_ = *r;
    }
}

NamePattern::NamePattern(std::string_view cp932) : pattern_(codePoints(cp932ToUtf8(cp932))) {}

bool NamePattern::matches(std::string_view nameUtf8) const { return wildcardMatch(pattern_, codePoints(nameUtf8)); }

std::optional<std::vector<std::string>> GameFolder::splitGamePath(std::string_view gamePath) {
    // Decode before splitting: 0x5C can be the trail byte of a double-byte character.
    // The leading bytes are ASCII in both forms, so the checks can wait for the text.
    return splitPathText(cp932ToUtf8(gamePath));
}

std::optional<std::vector<std::string>> GameFolder::splitPathText(std::string_view text) {
    // Rejects NUL bytes, leading slashes or backslashes, and drive paths such as "C:". Empty and
    // "." components are dropped, and ".." rejects the whole path. Example: "save\\.\\a.dat" gives
    // {"save", "a.dat"}, while "data/../x" gives nothing.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    if (!text.empty() && (text[0] == '\\' || text[0] == '/')) return std::nullopt;
    if (text.size() >= 2 && text[1] == ':') return std::nullopt;
    std::vector<std::string> parts;
    std::string cur;
    auto flush = [&]() -> bool {
        if (cur == "..") return false;
        if (!cur.empty() && cur != ".") parts.push_back(cur);
        cur.clear();
        return true;
    };
    for (char c : text) {
        if (c == '\\' || c == '/') {
            if (!flush()) return std::nullopt;
        } else {
            cur += c;
        }
    }
    if (!flush()) return std::nullopt;
    return parts;
}

const GameFolder::Listing* GameFolder::listing(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        forget(dir);
        return nullptr;
    }
    // The cache is rebuilt whenever the modification time, in nanoseconds, differs from the one
    // recorded.
    int64_t mtime = (int64_t)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    auto it = listings_.find(dir);
    if (it != listings_.end() && it->second.mtimeNs == mtime) return &it->second;

    Listing l;
    l.mtimeNs = mtime;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return nullptr;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // Each key gathers every on-disk name that folds to it, for example "Save" and "SAVE".
        l.byKey[foldCase(entryText(name))].push_back(name);
    }
    ::closedir(d);
    for (auto& [key, names] : l.byKey) std::sort(names.begin(), names.end());
    // std::map elements do not move when others are inserted, so the pointer stays valid until
    // this folder's entry is replaced or removed.
    return &(listings_[dir] = std::move(l));
}

std::optional<std::string> GameFolder::findEntry(const std::string& dir, const std::string& component) {
    const Listing* l = listing(dir);
    if (!l) return std::nullopt;
    auto it = l->byKey.find(foldCase(component));
    if (it == l->byKey.end()) return std::nullopt;
    for (const std::string& name : it->second)
        if (entryText(name) == component) return name;  // exact spelling first
    // With no exact spelling, the first name in byte order wins. Example: for "save" among "Save"
    // and "SAVE", this returns "SAVE".
    return it->second.front();
}

bool GameFolder::insideRoot(const std::string& real) const {
    // The prefix must end at a separator, so a root of "/games/a" does not admit "/games/ab"; a
    // root of "/" admits every path.
    return real == root_ || (real.size() > root_.size() && real.compare(0, root_.size(), root_) == 0 &&
                             (root_ == "/" || real[root_.size()] == '/'));
}

std::optional<std::string> GameFolder::resolve(std::string_view gamePath) {
    if (!valid()) return std::nullopt;
    auto parts = splitGamePath(gamePath);
    if (!parts) return std::nullopt;
    std::string path = root_;
    for (const std::string& part : *parts) {
        auto name = findEntry(path, part);
        if (!name) return std::nullopt;
        path += "/" + *name;
    }
    // realpath follows links, so a link that leads outside the root is rejected here.
    auto real = realPath(path);
    if (!real || !insideRoot(*real)) return std::nullopt;
    return real;
}

// Every component but the last must exist. An existing last entry is used with its on-disk
// spelling and is accepted only when it resolves inside the root; a new last name is appended to
// the real parent as the game spelled it.
std::optional<std::string> GameFolder::resolveForWrite(std::string_view gamePath) {
    if (!valid()) return std::nullopt;
    auto parts = splitGamePath(gamePath);
    if (!parts || parts->empty()) return std::nullopt;
    std::string path = root_;
    for (size_t i = 0; i + 1 < parts->size(); ++i) {
        auto name = findEntry(path, (*parts)[i]);
        if (!name) return std::nullopt;
        path += "/" + *name;
    }
    auto parent = realPath(path);
    if (!parent || !insideRoot(*parent)) return std::nullopt;
    const std::string& last = parts->back();
    if (auto existing = findEntry(*parent, last)) {
        auto real = realPath(*parent + "/" + *existing);
        if (real) return insideRoot(*real) ? real : std::nullopt;
        return std::nullopt;  // a dangling link: never write through it
    }
    return *parent + "/" + last;
}

std::optional<GameFolder::Spelling> GameFolder::spelling(std::string_view gamePath) {
    // The successful resolve guarantees that the path splits, so parts is set below.
    if (!resolve(gamePath)) return std::nullopt;
    auto parts = splitGamePath(gamePath);
    Spelling out;
    std::string path = root_;
    for (const std::string& part : *parts) {
        auto name = findEntry(path, part);
        if (!name) return std::nullopt;
        path += "/" + *name;
        const std::string text = entryText(*name);
        if (!out.text.empty()) out.text += "/";
        out.text += text;
        out.otherCase = out.otherCase || text != part;
        out.cp932Bytes = out.cp932Bytes || !isValidUtf8(*name);
    }
    return out;
}

bool GameFolder::exists(std::string_view p) { return resolve(p).has_value(); }

bool GameFolder::isFolder(std::string_view p) {
    auto r = resolve(p);
    struct stat st;
    return r && ::stat(r->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t GameFolder::fileSize(std::string_view p) {
    auto r = resolve(p);
    struct stat st;
    if (!r || ::stat(r->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (int64_t)st.st_size;
}

std::optional<std::vector<uint8_t>> GameFolder::readAll(std::string_view p) {
    auto r = resolve(p);
    if (!r) return std::nullopt;
    struct stat st;
    if (::stat(r->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FILE* f = std::fopen(r->c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> data;
    data.reserve((size_t)st.st_size);  // large data files are read without regrowing
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    // ferror separates a read error from the normal end of the file, since both stop the loop.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return std::nullopt;
    return data;
}

bool GameFolder::writeAll(std::string_view p, const void* data, size_t size, Durability durability) {
    auto r = resolveForWrite(p);
    if (!r) return false;
    const bool ok = writeFileAtomically(*r, data, size, durability);
    // Dropping the parent's cached listing makes the next lookup rescan it, so a newly created
    // name is found.
    forget(r->substr(0, r->rfind('/')));
    return ok;
}

std::vector<GameFolder::Entry> GameFolder::list(std::string_view folder, std::string_view pattern) {
    std::vector<Entry> out;
    // An empty folder path lists the root itself.
    auto dir = folder.empty() ? std::optional<std::string>(root_) : resolve(folder);
    if (!dir) return out;
    const Listing* l = listing(*dir);
    if (!l) return out;
    const NamePattern pat(pattern);
    for (const auto& [key, names] : l->byKey) {
        for (const std::string& name : names) {
            if (!pat.matches(entryText(name))) continue;
            struct stat st;
            Entry e;
            // UTF-8 names are converted to CP932, while raw CP932 names are passed through as
            // their bytes.
            e.name = isValidUtf8(name) ? utf8ToCp932(name) : name;
            e.isFolder = ::stat((*dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            out.push_back(std::move(e));
        }
    }
    sortListing(out);
    return out;
}

bool GameFolder::makeFolder(std::string_view p) {
    // An existing folder counts as success; mkdir fails if a file already has the name.
    if (isFolder(p)) return true;
    auto r = resolveForWrite(p);
    if (!r) return false;
    const std::string parent = r->substr(0, r->rfind('/'));
    // The new folder's name is synced like a new file's: a save written into it
    // is on disk only when the folder itself is.
    const bool ok = ::mkdir(r->c_str(), 0755) == 0 && syncFolder(parent);
    forget(parent);
    return ok;
}

bool GameFolder::copyFile(std::string_view from, std::string_view to) {
    auto data = readAll(from);
    return data && writeAll(to, data->data(), data->size());
}

bool GameFolder::removeFile(std::string_view p) {
    auto r = resolve(p);
    // Removing the root itself is refused; unlink also fails on folders.
    if (!r || *r == root_) return false;
    bool ok = ::unlink(r->c_str()) == 0;
    forget(r->substr(0, r->rfind('/')));
    return ok;
}

bool GameFolder::writable() const { return valid() && ::access(root_.c_str(), W_OK) == 0; }

int64_t GameFolder::freeBytes() {
    struct statvfs s;
    if (!valid() || ::statvfs(root_.c_str(), &s) != 0) return -1;
    // Counts the blocks available to unprivileged users, times the fragment size.
    return (int64_t)s.f_bavail * (int64_t)s.f_frsize;
}

} // namespace kit
