#pragma once
// A game folder is made whole beside its place and only then moved in, so that
// a build that fails half-way leaves the folder it was to replace as it was.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace authoring {

// Calls `fill` with a fresh empty folder beside `target` (on the same file
// system), then moves every entry that `fill` made there into `target` (created
// when missing), replacing the entries of the same names; the names in
// `ownedNames` are removed from `target` also when `fill` did not make them.
// When `fill` throws, or a move fails (the moves already made are undone),
// `target` is left as it was and the error is passed on. The folder beside it is
// removed in every case.
void fillInPlace(const std::filesystem::path& target, const std::vector<std::string>& ownedNames,
                 const std::function<void(const std::filesystem::path&)>& fill);

} // namespace authoring
