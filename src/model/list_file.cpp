/*
 * Turns a list into the bytes of its file and back. Saving builds everything in memory before the
 * file is touched. Loading empties the list, reads the count if there is one, then passes each
 * line to model_add and to the owner's hook, which may take further lines from the same reader.
 * Losses at any stage gather in the reader's damaged flag, which decides the result.
 */
#include "model/list_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/parse_int.h"
#include "platform/files.h"

namespace {

// False for EOF, which is what ends skip_whitespace at the end of the input.
bool is_whitespace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int ListFileReader::get() {
  if (ahead_ != kNothingAhead) {
    const int c = ahead_;
    ahead_ = kNothingAhead;
    return c;
  }
  if (file_ != nullptr) return std::fgetc(file_);
  // Without the cast a byte 0xFF could come out as -1 and be taken for EOF.
  if (at_ < size_) return static_cast<unsigned char>(bytes_[at_++]);
  return EOF;
}

int ListFileReader::peek() {
  // EOF is kept like a byte, since kNothingAhead (-2) differs from it; the next get() then returns
  // it.
  if (ahead_ == kNothingAhead) ahead_ = get();
  return ahead_;
}

void ListFileReader::skip_whitespace() {
  while (is_whitespace(peek())) get();
}

bool ListFileReader::read_line(char* buffer, std::size_t size) {
  if (size > 0) buffer[0] = '\0';
  // A line that read_number gave back comes first, before any new byte is read.
  if (holding_) {
    holding_ = false;
    const std::size_t length = size == 0 ? 0 : std::min(held_.size(), size - 1);
    if (length < held_.size()) damaged_ = true;
    if (size > 0) {
      std::memcpy(buffer, held_.data(), length);
      buffer[length] = '\0';
    }
    return true;
  }
  skip_whitespace();
  if (peek() == EOF) return false;
  std::size_t length = 0;
  // Any of LF, CR LF and a CR alone ends the line; the LF of a CR LF is
  // whitespace before the next one.
  for (int c = get(); c != EOF && c != '\n' && c != '\r'; c = get()) {
    // One place stays free for the terminator: with size 4, "abcdef" is kept as "abc", and the
    // loop still runs on to the line end.
    if (c == '\0' || length + 1 >= size) {
      damaged_ = true;
      continue;
    }
    buffer[length++] = static_cast<char>(c);
  }
  if (size > 0) buffer[length] = '\0';
  return true;
}

bool ListFileReader::read_number(int* value) {
  ListSlot line;
  if (!read_line(line, sizeof line)) return false;
  const char* digits = line;
  if (*digits == '+' || *digits == '-') ++digits;
  // Only the first character after the sign decides. "+x" is held whole, sign included, for the
  // next read_line.
  if (*digits < '0' || *digits > '9') {
    held_ = line;
    holding_ = true;
    return false;
  }
  *value = parse_leading_int(line);
  return true;
}

void ListFileWriter::write_line(const char* text) {
  for (const char* at = text; *at != '\0';) {
    // Each CR or LF becomes its own space, so a CR LF inside the text leaves two.
    const std::size_t run = std::strcspn(at, "\r\n");
    out_.append(at, run);
    at += run;
    if (*at == '\0') break;
    out_.push_back(' ');
    ++at;
  }
  out_.append("\r\n");
}

void ListFileWriter::write_number(int value) {
  out_.append(std::to_string(value));
  out_.append("\r\n");
}

std::string list_file_bytes(const ListModel& list, ListItemWriter writer) {
  std::string bytes;
  ListFileWriter out(bytes);
  out.write_number(list.count);
  for (int i = 0; i < list.count; ++i) {
    ListSlot text;
    model_get_text(list, i, text, sizeof text);
    out.write_line(text);
    writer(text, out);
  }
  return bytes;
}

int list_save(const ListModel& list, const char* file_name, ListItemWriter writer) {
  const std::string bytes = list_file_bytes(list, writer);
  return platform::write_file_whole(file_name, bytes.data(), bytes.size()) ==
                 platform::WholeWrite::written
             ? 0
             : -1;
}

ListLoad list_load_from(ListModel& list, ListFileReader& file, ListItemReader reader, int state) {
  model_clear(list);
  // A number out of range, such as -5 or 1025, is used up here and not read as an item; only a
  // line without digits comes back as one.
  int promised = 0;
  // A first line that is no count is read as an item.
  const bool counted =
      file.read_number(&promised) && promised >= 0 && promised <= kListCapacity;
  // Without a count, every line to the end of the file.
  int left = counted ? promised : -1;
  ListSlot line;
  // A count of 2 goes 2, 1, 0 and stops; -1 stays -1, so only the end of the file ends the loop.
  // The step also runs after a continue.
  for (; left != 0 && file.read_line(line, sizeof line); left -= left > 0 ? 1 : 0) {
    if (std::strchr(line, kFieldSeparator) == nullptr) {
      file.mark_damaged();
      continue;
    }
    // model_add also returns -1 when it replaces the text of an item with the same key, so a
    // repeated key is reported to the hook as not kept.
    const bool kept = model_add(list, line, state) >= 0;
    if (!kept) file.mark_damaged();
    reader(line, kept, file);
  }
  // Lines past the count are lost at the next save.
  if (file.read_line(line, sizeof line)) file.mark_damaged();
  return file.damaged() ? ListLoad::damaged : ListLoad::whole;
}

ListLoad list_load(ListModel& list, const char* file_name, ListItemReader reader, int state) {
  // Cleared before the file is looked at, so that the early returns below leave an empty list too.
  model_clear(list);
  const platform::PathKind kind = platform::path_kind(file_name);
  if (kind == platform::PathKind::missing) return ListLoad::missing;
  // Binary: line ends are read as they are on every system, and no byte
  // ends the file early.
  std::FILE* file = kind == platform::PathKind::regular ? std::fopen(file_name, "rb") : nullptr;
  if (file == nullptr) return ListLoad::unreadable;
  ListFileReader in(file);
  const ListLoad result = list_load_from(list, in, reader, state);
  std::fclose(file);
  return result;
}
