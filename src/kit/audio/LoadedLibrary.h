#pragma once
// A shared library opened while the player runs, the way it takes its MIDI
// synthesiser and its speech synthesiser: only when they are first needed, so
// that a start-up without them pays nothing for them, and a machine without
// them still plays everything else.
#include <string>

namespace kit {

class LoadedLibrary {
public:
    LoadedLibrary() = default;
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // False with the reason (the loader's own words) when it cannot be opened.
    bool open(const std::string& fileName, std::string* why);
    bool isOpen() const { return handle_ != nullptr; }
    // Points `fn` at the function `name`; false (and `why` names it) when the
    // library has no such function.
    template <class F>
    bool bind(F*& fn, const char* name, std::string* why) {
        fn = reinterpret_cast<F*>(symbol(name));
        if (!fn && why) *why = fileName_ + " has no " + name;
        return fn != nullptr;
    }

private:
    void* symbol(const char* name) const;

    void* handle_ = nullptr;
    std::string fileName_;
};

} // namespace kit
