/*
 * Appends message moves to a text file and replays them onto the outbox and the sent items.
 * journal_move writes a line with the counts it is given; apply_sent_journal reads the lines back
 * in file order, and parse_move turns away those it cannot use. The stored counts decide each half
 * of a move on its own, so one list may change while the other stays as it is.
 */
#include "app/sent_journal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/list_item.h"
#include "platform/files.h"

int items_with_text(const ListModel& list, const char* text) {
  int found = 0;
  for (int i = 0; i < list.count; ++i) {
    if (std::strcmp(list.texts[i].c_str(), text) == 0) ++found;
  }
  return found;
}

bool journal_move(const char* path, const char* text, int in_outbox, int in_sent) {
  std::FILE* file = std::fopen(path, "ab");
  if (file == nullptr) return false;
  std::fprintf(file, "%d %d %s\r\n", in_outbox, in_sent, text);
  return platform::finish_written_file(file) && platform::flush_to_disk(path);
}

namespace {

// One whole line "<count> <count> <text>"; false for anything else.
bool parse_move(std::string& line, int* in_outbox, int* in_sent, std::string* text) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  char* end = nullptr;
  const long outbox = std::strtol(line.c_str(), &end, 10);
  if (end == line.c_str() || *end != ' ') return false;
  const char* rest = end + 1;
  const long sent = std::strtol(rest, &end, 10);
  if (end == rest || *end != ' ' || outbox < 1 || sent < 0 || outbox > kListCapacity || sent > kListCapacity) {
    return false;
  }
  *in_outbox = static_cast<int>(outbox);
  *in_sent = static_cast<int>(sent);
  *text = end + 1;
  return !text->empty() && text->size() < static_cast<std::size_t>(kListSlotSize);
}

}  // namespace

int apply_sent_journal(const char* path, ListModel& outbox, ListModel& sent) {
  if (platform::path_kind(path) != platform::PathKind::regular) return 0;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return 0;
  int applied = 0;
  std::string line;
  // The character stays an int until it is stored, so that a 0xFF byte is not taken for EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    int in_outbox = 0;
    int in_sent = 0;
    std::string text;
    if (parse_move(line, &in_outbox, &in_sent, &text)) {
      bool changed = false;
      // The outbox still holds the item: its write came before the move.
      if (items_with_text(outbox, text.c_str()) >= in_outbox) {
        // For the line "2 0 x", an outbox with two x items loses the first one; a second replay
        // finds 1, below 2, and removes nothing.
        for (int i = 0; i < outbox.count; ++i) {
          if (std::strcmp(outbox.texts[i].c_str(), text.c_str()) == 0) {
            model_remove_at(outbox, i);
            changed = true;
            break;
          }
        }
      }
      // The sent items lack it: their write came before the move.
      if (items_with_text(sent, text.c_str()) <= in_sent) {
        // model_add stands left of the || so that it runs even when the outbox has already
        // changed.
        changed = model_add(sent, text.c_str(), kItemPlain) >= 0 || changed;
      }
      if (changed) ++applied;
    }
    line.clear();
  }
  std::fclose(file);
  return applied;
}
