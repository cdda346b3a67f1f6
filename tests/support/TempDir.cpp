/*
 * Creates a folder with a random unique name under the system temporary folder and removes it,
 * with everything in it, when the object is destroyed.
 */
#include "support/TempDir.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // Tries up to 100 random names; create_directory returns false when the name already exists.
    for (int i = 0; i < 100; ++i) {
        auto p = base / ("gametest-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // Removal errors go into ec instead of being thrown.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& rel, const std::string& bytes) const {
    auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(bytes.data(), (std::streamsize)bytes.size());
}

} // namespace testsupport
