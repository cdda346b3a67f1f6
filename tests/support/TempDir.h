#pragma once
// A fresh folder under the system's temporary folder, removed with its contents.
#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // Writes a file (folders created as needed) with raw bytes; `rel` may hold any bytes.
    void write(const std::string& rel, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

} // namespace testsupport
