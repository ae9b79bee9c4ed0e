// The message file of the command line: read in one read and turned into
// the job's text.
#pragma once
#include <cstddef>
#include <string_view>

constexpr int kMessageFileLimit = 998;  // characters of the message file, counted in Windows-1252
// Enough bytes for kMessageFileLimit characters in any of the file's forms:
// the byte-order mark and four bytes for each character.
constexpr std::size_t kMessageFileMaxBytes = 3 + 4 * kMessageFileLimit;

enum class MessageFileResult {
  read,        // the text is in place
  unreadable,  // cannot be opened, is no plain file, or a read failed
  holds_nul,   // a zero byte (or character): no text, or UTF-16 without its mark
};

// The job's text (text_size bytes: at most text_size - 1 characters and a
// NUL) from a message file's first bytes. `whole` says they are the whole
// file; folds_line_ends reads them as a text-mode read on Windows does (CR LF
// as LF, a Ctrl-Z ends the file). A UTF-16 file (with its byte-order mark)
// is read as UTF-16; then the text's one final LF or CR LF is dropped, and
// what is left is read as text_file_to_cp1252 reads it.
MessageFileResult message_text_from_bytes(std::string_view bytes, bool whole, bool folds_line_ends, char* text,
                                          std::size_t text_size);

// The same for the file at path, read in one read of at most
// kMessageFileMaxBytes (and one more byte, to know whether that is all).
// Throws std::bad_alloc when memory runs out.
MessageFileResult read_message_text(const char* path, char* text, std::size_t text_size);
