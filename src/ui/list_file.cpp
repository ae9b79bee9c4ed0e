#include "ui/list_file.h"

#include <cstring>
#include <string>

#include "base/parse_int.h"
#include "platform/files.h"

namespace {

bool is_whitespace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int ListFileReader::get() {
  if (ahead_ != kNothingAhead) {
    const int c = ahead_;
    ahead_ = kNothingAhead;
    return c;
  }
  if (file_ != nullptr) return std::fgetc(file_);
  if (at_ < size_) return static_cast<unsigned char>(bytes_[at_++]);
  return EOF;
}

int ListFileReader::peek() {
  if (ahead_ == kNothingAhead) ahead_ = get();
  return ahead_;
}

void ListFileReader::skip_whitespace() {
  while (is_whitespace(peek())) get();
}

bool ListFileReader::read_line(char* buffer, std::size_t size) {
  if (size > 0) buffer[0] = '\0';
  skip_whitespace();
  if (peek() == EOF) return false;
  std::size_t length = 0;
  std::size_t read = 0;
  int last = EOF;
  for (int c = get(); c != EOF && c != '\n'; c = get()) {
    if (length + 1 < size) buffer[length++] = static_cast<char>(c);
    ++read;
    last = c;
  }
  // The CR of a CR LF line end; a CR alone is part of the text.
  if (last == '\r' && read == length) --length;
  if (size > 0) buffer[length] = '\0';
  return true;
}

bool ListFileReader::read_number(int* value) {
  char line[32];
  if (!read_line(line, sizeof line)) return false;
  const char* digits = line;
  if (*digits == '+' || *digits == '-') ++digits;
  if (*digits < '0' || *digits > '9') return false;
  *value = parse_leading_int(line);
  return true;
}

void ListFileWriter::write_line(const char* text) {
  for (const char* at = text; *at != '\0';) {
    const std::size_t run = std::strcspn(at, "\r\n");
    if (std::fwrite(at, 1, run, file_) != run) failed_ = true;
    at += run;
    if (*at == '\0') break;
    if (std::fputc(' ', file_) == EOF) failed_ = true;
    ++at;
  }
  if (std::fputs("\r\n", file_) < 0) failed_ = true;
}

void ListFileWriter::write_number(int value) {
  if (std::fprintf(file_, "%d\r\n", value) < 0) failed_ = true;
}

int list_save(ListWindow& list, const char* file_name, ListItemWriter writer) {
  ListLock guard(list);
  std::string temp_path;
  std::FILE* file = platform::create_temp_file_beside(file_name, false, &temp_path);
  if (file == nullptr) return -1;
  ListFileWriter out(file);
  out.write_number(list.count);
  for (int i = 0; i < list.count; ++i) {
    ListSlot text;
    std::memcpy(text, list.texts[i], kListSlotSize);
    out.write_line(text);
    writer(text, out);
  }
  const bool closed = std::fclose(file) == 0;
  // On the disk before it takes the old one's place, so that a crash of the
  // system leaves the old file or the new one, whole.
  if (out.failed() || !closed || !platform::flush_to_disk(temp_path.c_str()) ||
      !platform::replace_file(temp_path.c_str(), file_name)) {
    std::remove(temp_path.c_str());
    return -1;
  }
  return 0;
}

void list_load_from(ListWindow& list, ListFileReader& file, ListItemReader reader, int state) {
  ListLock guard(list);
  list_clear(list);
  int promised = 0;
  const bool counted =
      file.read_number(&promised) && promised >= 0 && promised <= kListCapacity;
  // Without a count, every line to the end of the file.
  int left = counted ? promised : -1;
  ListSlot line;
  for (; left != 0 && file.read_line(line, sizeof line); left -= left > 0 ? 1 : 0) {
    if (std::strchr(line, kFieldSeparator) == nullptr) continue;
    list_add(list, line, state);
    reader(line, file);
  }
}

void list_load(ListWindow& list, const char* file_name, ListItemReader reader, int state) {
  ListLock guard(list);
  list_clear(list);
  // Binary: line ends are read as they are on every system, and no byte
  // ends the file early.
  std::FILE* file = std::fopen(file_name, "rb");
  if (file == nullptr) return;
  ListFileReader in(file);
  list_load_from(list, in, reader, state);
  std::fclose(file);
}
