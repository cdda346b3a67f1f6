#pragma once
// Expanded texts (with the drawer's control codes) in forms a person or a test
// can read: the state dump shows a message both ways.
#include <string>
#include <string_view>

namespace text {

// The display codes written back as the escape codes an author writes:
// "\c[2]Hello\!" (values stay as they were expanded). CP932 in and out.
std::string writtenForm(std::string_view expanded);

// Only the letters the window shows: no codes, no icons or pictures, and of a
// ruby only its base text. A "\\" shows as one backslash. CP932 in and out.
std::string shownLetters(std::string_view expanded);

// The escape form of the one control code at the start of `code` ("" for an unknown one).
std::string escapeForm(std::string_view code);

} // namespace text
