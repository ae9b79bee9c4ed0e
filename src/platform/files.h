// File operations that differ between the systems.
#pragma once
#include <cstdio>
#include <string>

namespace platform {

// Creates a new, empty file with a unique name in the folder of `beside` (a
// path), opened for writing, in text mode when text_mode (line feeds become
// CR LF on Windows) and binary mode otherwise; its path goes to *path.
// nullptr on failure.
std::FILE* create_temp_file_beside(const char* beside, bool text_mode, std::string* path);
// Puts the file `from` in the place of `to`, replacing `to` if it exists.
bool replace_file(const char* from, const char* to);

}  // namespace platform
