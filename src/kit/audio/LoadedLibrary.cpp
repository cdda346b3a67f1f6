#include "kit/audio/LoadedLibrary.h"

#include <dlfcn.h>

namespace kit {

LoadedLibrary::~LoadedLibrary() {
    if (handle_) dlclose(handle_);
}

bool LoadedLibrary::open(const std::string& fileName, std::string* why) {
    if (handle_) return true;
    fileName_ = fileName;
    // Never unloaded: these libraries start threads and register handlers of
    // their own that must outlive any one user.
    handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_ && why) {
        const char* e = dlerror();
        *why = e ? e : fileName + " cannot be opened";
    }
    return handle_ != nullptr;
}

void* LoadedLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

} // namespace kit
