// Texts the user types that the data files keep: the files' readers skip
// the blanks before a line (and a proxy host's around it), so they go when
// the text is entered and what is saved reads back the same.
#pragma once
#include <string>

// The text without the blanks (spaces, tabs, line ends) it starts with: a
// contact's name, a group's name.
std::string without_leading_blanks(const std::string& text);
// The text without the blanks at either end: a proxy host.
std::string without_blanks_around(const std::string& text);
