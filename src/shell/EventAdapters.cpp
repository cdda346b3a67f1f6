/*
 * Looks common events up by name and appends each ".common" file a script loads once per play
 * cycle, growing the common self variables to the new event count.
 */
#include "shell/EventAdapters.h"

#include "event/VariableStore.h"

namespace shell {

int CommonEventTable::findByName(std::string_view name) const {
    auto it = names_.find(std::string(name));
    return it == names_.end() ? -1 : it->second;
}

int CommonEventTable::loadFile(std::string_view name) {
    const std::string key(name);
    if (auto it = files_.find(key); it != files_.end()) return it->second;
    const int first = (int)list_.size();
    const int n = data::loadCommonEventFile(kit_, list_, name, first, true);
    // A failed read records nothing, so a later call reads the file again.
    if (n < 0) return -1;
    variables_.resizeCommonSelf((int)list_.size());
    files_[key] = first;
    for (int k = first; k < first + n; ++k) names_[list_[(size_t)k].name] = k;
    return first;
}

} // namespace shell
