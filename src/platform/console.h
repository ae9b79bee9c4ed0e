// Standard output of the command-line mode.
#pragma once
#include <cstddef>

namespace platform {

// Makes standard output usable: on Windows a GUI program started from a
// console attaches to that console (code page 1252) unless its output is
// already redirected; natively the user's locale decides whether the text is
// written as UTF-8. Called once, before the first write.
void console_prepare();
// Writes Windows-1252 text to standard output and flushes: as it is, or in
// UTF-8 where console_prepare found the locale to speak it.
void console_write(const char* data, std::size_t length);
// Whether the user's locale (LC_ALL, else LC_CTYPE, else LANG) has UTF-8 as
// its character set. Never on Windows, whose console takes code page 1252.
bool locale_speaks_utf8();
// Puts back what console_prepare changed (on Windows the console's output
// code page, which the parent's console keeps after the program ends).
// Called once, after the last write.
void console_finish();

}  // namespace platform
