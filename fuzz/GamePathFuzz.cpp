// Game paths from scripts and data: splitting and resolving never escapes the
// game folder and never crashes.
#include "kit/GameFolder.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kit::GameFolder folder("/tmp");
    std::string path(reinterpret_cast<const char*>(data), size);
    kit::GameFolder::splitGamePath(path);
    if (auto r = folder.resolve(path))
        if (r->rfind(folder.root(), 0) != 0) std::abort();
    return 0;
}
