// The list files (contacts, outbox, sent items):
//
//   line 1        the number of items, decimal
//   per item      the item's text as one line, separator and bold marker
//                 bytes as they are; then the item's extra lines, if its
//                 list has any (written and read by the owner's hooks)
//
// Item states are not stored: list_load gives every item the state it is
// told. Lines end in CR LF, the form the program has always written on
// Windows, in both builds.
//
// Reading, line by line, so that a damaged file still gives what it can:
// - a line runs to its line end: LF, CR LF or a CR alone, so files from
//   any system read the same everywhere; the whitespace before a line (line
//   ends, blank lines, leading blanks) is skipped;
// - a line longer than its buffer is cut there and the rest of it skipped,
//   so the next line is still the next item; a zero byte is dropped;
// - a count that is not a number, is negative or is above 1024 reads every
//   line the file holds; a list takes at most 1024 items anyway;
// - a line without a field separator is skipped (its hook is not called);
//   it still counts as one of the promised items.
// Whatever the reading could not keep (a line cut, skipped or refused, a
// byte dropped, lines past the count or past a full list) marks the file
// as not read whole, so that its owner keeps a copy before writing over it.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

#include "base/callback.h"
#include "model/list_model.h"

// Lines from an open file (not owned) or from bytes in memory.
class ListFileReader {
 public:
  explicit ListFileReader(std::FILE* file) : file_(file) {}
  ListFileReader(const char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  // The next line into buffer, at most size - 1 bytes and zero-terminated;
  // the rest of a longer line is skipped. False, with an empty buffer, at
  // the end of the file.
  bool read_line(char* buffer, std::size_t size);
  // The next line as a decimal number (blanks, an optional sign, digits;
  // what follows the digits is ignored). False at the end of the file or
  // for a line without digits, which is then left to be read as a line.
  bool read_number(int* value);
  // Whether anything was lost so far; the hooks mark what they drop.
  bool damaged() const { return damaged_; }
  void mark_damaged() { damaged_ = true; }

 private:
  int get();
  int peek();
  void skip_whitespace();

  std::FILE* file_ = nullptr;
  const char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::size_t at_ = 0;
  int ahead_ = kNothingAhead;  // a byte peeked and not yet taken
  static constexpr int kNothingAhead = -2;
  std::string held_;            // a line read as a number that was none
  bool holding_ = false;
  bool damaged_ = false;
};

// Lines into the bytes of a file (not owned).
class ListFileWriter {
 public:
  explicit ListFileWriter(std::string& out) : out_(out) {}
  // The text and a line end; a CR or LF inside the text (a message pasted
  // with line breaks) is written as a space, so that the text stays one
  // line and the count line stays true.
  void write_line(const char* text);
  void write_number(int value);

 private:
  std::string& out_;
};

// The owners' hooks, called after each item's line with its text. The
// reader is told whether the list kept the item (a refused one's extra
// lines are still to be read, and dropped).
using ListItemWriter = Callback<void(const char* text, ListFileWriter& file)>;
using ListItemReader = Callback<void(const char* text, bool kept, ListFileReader& file)>;

// The file's bytes for the list.
std::string list_file_bytes(const ListModel& list, ListItemWriter writer = {});
// Writes the list to the file whole (platform::write_file_whole), so a
// write that fails half-way leaves the old file as it was. 0 written, -1 not.
int list_save(const ListModel& list, const char* file_name, ListItemWriter writer = {});

enum class ListLoad {
  missing,     // no file: the list is empty
  whole,       // everything the file holds is in the list
  damaged,     // the list holds what could be read; something was lost
  unreadable,  // a file stands there but cannot be opened: the list is empty
};
// Empties the list and fills it from the file, every item in the given
// state.
ListLoad list_load(ListModel& list, const char* file_name, ListItemReader reader, int state);
// The same from a reader; whole or damaged.
ListLoad list_load_from(ListModel& list, ListFileReader& file, ListItemReader reader, int state);
