#pragma once
// Replacing a file without ever losing the old one: the new contents go to a
// temporary file in the same folder, every write, the flush to disk and the
// close are checked, and only then is the temporary file renamed over the
// target. A failure at any step removes the temporary file and leaves the old
// file exactly as it was.
#include <cstddef>
#include <string>

namespace kit {

// `target` is an on-disk path whose folder exists. False when anything failed.
bool writeFileAtomically(const std::string& target, const void* data, size_t size);

} // namespace kit
