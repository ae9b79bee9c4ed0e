// The system's own Windows-1252 converter (iconv, or the Win32 code-page
// functions), for tests that hold the program's tables against it.
#pragma once
#include <string>

namespace platform {

// The UTF-8 form the system gives a Windows-1252 byte; empty when it has none.
std::string system_cp1252_to_utf8(unsigned char byte);
// The Windows-1252 byte the system gives a code point, with no best-fit
// substitutes; -1 when it has none.
int system_cp1252_byte(char32_t code_point);

}  // namespace platform
