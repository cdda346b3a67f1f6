#pragma once
// The game state as JSON, written at exit for tests and game authors.
#include <string>

namespace shell {

class Runtime;

std::string stateDumpJson(const Runtime& runtime);
bool writeStateDump(const Runtime& runtime, const std::string& path);

} // namespace shell
