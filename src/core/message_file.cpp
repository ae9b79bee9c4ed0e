/*
 * Loads a message file into a terminated Windows-1252 buffer. read_message_text does the file
 * access and passes the bytes on to message_text_from_bytes, which undoes UTF-16, folds line ends
 * if asked, refuses NULs and trims one final line end before converting. The caller's buffer is
 * written only when the result is read.
 */
#include "core/message_file.h"

#include <cstdio>
#include <string>

#include "base/text_encoding.h"
#include "platform/files.h"

MessageFileResult message_text_from_bytes(std::string_view bytes, bool whole, bool folds_line_ends, char* text,
                                          std::size_t text_size) {
  std::string converted;
  // bytes becomes a view into converted, and later into folded, so both strings must live until
  // the final conversion.
  if (utf16_file_to_utf8(bytes, &converted)) bytes = converted;
  std::string folded;
  if (folds_line_ends) {
    folded.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\x1A') {
        whole = true;  // the text ends here, whatever follows
        break;
      }
      // Only the CR of a CR LF pair goes; a lone CR stays.
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
      folded.push_back(bytes[i]);
    }
    bytes = folded;
  }
  // Has to follow the UTF-16 step, since plain letters in UTF-16 carry zero bytes.
  if (bytes.find('\0') != std::string_view::npos) return MessageFileResult::holds_nul;
  // Every editor ends the last line; that line end is no part of the message.
  if (whole && !bytes.empty() && bytes.back() == '\n') {
    bytes.remove_suffix(bytes.size() >= 2 && bytes[bytes.size() - 2] == '\r' ? 2 : 1);
  }
  text_file_to_cp1252(bytes, text, text_size);
  return MessageFileResult::read;
}

MessageFileResult read_message_text(const char* path, char* text, std::size_t text_size) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return MessageFileResult::unreadable;
  std::string bytes;
  bool ok = platform::is_plain_input(file);
  if (ok) {
    // One byte over the limit is asked for, to tell a file that just fits from a longer one; a
    // longer one is cut, and a line break at the cut is then kept as part of the message.
    bytes.resize(kMessageFileMaxBytes + 1);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    ok = !std::ferror(file);
  }
  std::fclose(file);
  if (!ok) return MessageFileResult::unreadable;
  const bool whole = bytes.size() <= kMessageFileMaxBytes;
  if (!whole) bytes.resize(kMessageFileMaxBytes);
  return message_text_from_bytes(bytes, whole, platform::text_mode_folds_line_ends(), text, text_size);
}
