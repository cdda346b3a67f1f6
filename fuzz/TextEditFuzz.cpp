// Texts that scripts and players edit: the string operation's search, removal
// and replacement over file contents and typed text, and the text entry fed
// with arbitrary typed bytes and keys. The input is split at 0xFF bytes into
// the text, the search, the replacement and the key presses.
#include "event/StringOperation.h"
#include "kit/TextEntries.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(4);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && part + 1 < parts.size()) ++part;
        else parts[part] += (char)data[i];
    }
    const std::string& text = parts[0];
    const std::string removed = event::removeAll(text, parts[1]);
    if (removed.size() > text.size()) __builtin_trap();
    event::replaceAll(text, parts[1], parts[2]);
    event::doubleBackslashes(text);
    event::withCrLf(text);

    kit::TextEntries entries;
    const int h = entries.create((int)(size % 40) - 2, size % 2 == 0, 16);
    entries.setActive(h);
    entries.setText(h, parts[2]);
    kit::DeviceState d;
    d.typed = text;
    d.keyPresses.assign(parts[3].begin(), parts[3].end());
    entries.feed(d);
    if (entries.text(h).size() > (size_t)kit::TextEntries::kMaxBytes) __builtin_trap();
    return 0;
}
