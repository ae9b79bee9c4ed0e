#include "app/data_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/agenda_panel.h"
#include "app/sent_journal.h"
#include "app/settings_file.h"
#include "base/status_line.h"
#include "core/sending_log.h"
#include "net/gateway_table.h"
#include "platform/files.h"

const char* const kSettingsFileName = "vorlix.vlx";
const char* const kContactsFileName = "contactos.vlx";
const char* const kOutboxFileName = "noenviados.vlx";
const char* const kSentFileName = "enviados.vlx";
const char* const kDataLockFileName = "vorlix.vlx.lock";
const char* const kBackupSuffix = ".bak";

namespace {

constexpr int kSettingsLines = 2 + kServerPositions + 2;

const char* const kFileNames[kDataFileCount] = {kContactsFileName, kOutboxFileName, kSentFileName,
                                                kSettingsFileName};

// The settings file's lines, each cut to what the parser can use (the rest
// of a long line is skipped here already), so that no file, however large,
// is held in memory. *more: something follows the last line read.
std::string read_settings_lines(std::FILE* file, bool* more) {
  std::string bytes;
  *more = false;
  for (int line = 0; line < kSettingsLines; ++line) {
    int c = std::fgetc(file);
    if (c == EOF) return bytes;
    int kept = 0;
    for (; c != EOF && c != '\n' && c != '\r'; c = std::fgetc(file)) {
      if (kept++ <= kSettingsLineLimit) bytes.push_back(static_cast<char>(c));
    }
    if (c == EOF) return bytes;
    bytes.push_back(static_cast<char>(c));
    if (c == '\r') {
      c = std::fgetc(file);
      if (c == '\n') {
        bytes.push_back('\n');
      } else if (c != EOF) {
        std::ungetc(c, file);
      }
    }
  }
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c != ' ' && (c < '\t' || c > '\r')) {
      *more = true;
      break;
    }
  }
  return bytes;
}

// The unique temporary copies that earlier versions wrote beside the files
// and a crash left ("vlxXXXX.tmp" on Windows, "vlxXXXXXX" elsewhere). A reply
// page being written now has one, claimed while it is open (on Windows it
// cannot be removed meanwhile); one made this very moment may not be claimed
// yet.
constexpr long long kFreshTempSeconds = 2;

bool is_temp_name(const std::string& name) {
  if (name.compare(0, 3, "vlx") != 0) return false;
  const auto all = [&](std::size_t from, std::size_t to, int (*kind)(int)) {
    for (std::size_t i = from; i < to; ++i) {
      if (kind(static_cast<unsigned char>(name[i])) == 0) return false;
    }
    return true;
  };
  if (name.size() == 11) {
    std::string suffix = name.substr(7);
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".tmp" && all(3, 7, std::isxdigit);
  }
  return name.size() == 9 && all(3, 9, std::isalnum);
}

void set_toggle(Button* button, int on) {
  if (button == nullptr) return;
  set_button_state(*button, on != 0 ? 1 : 0);
  repaint_control(*button);
}

int toggle_on(const Button* button) { return button != nullptr && button->state != 0; }

void fill_servers(ServersPanel* servers, const int order[kServerPositions]) {
  if (servers == nullptr) return;
  list_clear(servers->list);
  for (int i = 0; i < kServerPositions; ++i) {
    add_server_row(*servers, order[i]);
  }
}

void first_start_toggles(DataFiles& files) {
  for (int turn = 1; turn <= kFirstStartLastTurn; ++turn) {
    for (int i = 0; i < files.toggle_count; ++i) {
      if (files.toggles[i].first_start_turn == turn) set_toggle(files.toggles[i].button, 1);
    }
  }
}

// The kept toggles from the flags word, lowest bit first.
void flags_to_toggles(DataFiles& files, int flags) {
  for (int bit = 1; bit > 0; bit <<= 1) {
    for (int i = 0; i < files.toggle_count; ++i) {
      if (files.toggles[i].flag == bit) set_toggle(files.toggles[i].button, flags & bit);
    }
  }
}

int shown_flags(const DataFiles& files) {
  int shown = 0;
  for (int i = 0; i < files.toggle_count; ++i) {
    if (toggle_on(files.toggles[i].button)) shown |= files.toggles[i].flag;
  }
  return shown;
}

ListModel* list_of(DataFiles& files, DataFile which) {
  switch (which) {
    case kContactsFile: return files.agenda;
    case kOutboxFile: return files.outbox;
    case kSentFile: return files.sent;
    default: return nullptr;
  }
}

// What tells one content of a file from another without making its bytes:
// the change counts of a list (and of the groups, for the contacts); the
// settings file's bytes themselves, which are few.
std::string stamp_of(DataFiles& files, DataFile which) {
  if (which == kSettingsFile) {
    return settings_file_bytes(files) + (files.servers != nullptr ? own_order_text(*files.servers) : "");
  }
  std::string stamp = std::to_string(list_of(files, which)->changes);
  if (which == kContactsFile) stamp += "/" + std::to_string(files.groups->changes);
  return stamp;
}

std::string bytes_of(DataFiles& files, DataFile which) {
  switch (which) {
    case kContactsFile: return list_file_bytes(*files.agenda, bind_callback<write_group>(*files.groups));
    case kSettingsFile: return settings_file_bytes(files);
    default: return list_file_bytes(*list_of(files, which));
  }
}

bool read_whole_file(const char* path, std::string* bytes) {
  if (platform::path_kind(path) != platform::PathKind::regular) return false;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char chunk[16384];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes->append(chunk, got);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// The bytes into the file: whole beside it and moved into its place; where
// nothing can be created beside it, over the file that stands there.
bool write_over(const char* path, const std::string& bytes) {
  const platform::WholeWrite whole = platform::write_file_whole(path, bytes.data(), bytes.size());
  if (whole != platform::WholeWrite::cannot_create) return whole == platform::WholeWrite::written;
  return platform::rewrite_file_in_place(path, bytes.data(), bytes.size());
}

// The file as it stands into "<path>.bak".
bool keep_backup(const char* path) {
  std::string old_bytes;
  if (!read_whole_file(path, &old_bytes)) return false;
  return write_over((std::string(path) + kBackupSuffix).c_str(), old_bytes);
}

bool write_data_file(const char* path, const std::string& bytes) {
  const platform::WholeWrite whole = platform::write_file_whole(path, bytes.data(), bytes.size());
  if (whole != platform::WholeWrite::cannot_create) return whole == platform::WholeWrite::written;
  // No file can be made beside it: in place, with the old bytes kept in the
  // backup (or only here, when that cannot be written either) and put back
  // when the write fails.
  std::string old_bytes;
  if (!read_whole_file(path, &old_bytes)) return false;
  write_over((std::string(path) + kBackupSuffix).c_str(), old_bytes);
  if (platform::rewrite_file_in_place(path, bytes.data(), bytes.size())) return true;
  platform::rewrite_file_in_place(path, old_bytes.data(), old_bytes.size());
  return false;
}

void post_file_status(const char* format, const char* name) {
  char line[kStatusColumns + 1];
  std::snprintf(line, sizeof line, format, name, name);
  post_status(line);
}

// What the load found, into the file's memo and, when something could not
// be read, onto the status line (then true).
bool note_load(DataFiles& files, DataFile which, const std::string& path, ListLoad load) {
  DataFileMemo& memo = files.memo[which];
  memo = DataFileMemo{};
  const char* name = kFileNames[which];
  switch (load) {
    case ListLoad::missing: return false;  // written at the first save
    case ListLoad::whole:
      memo.known = true;
      return false;
    case ListLoad::damaged:
      if (keep_backup(path.c_str())) {
        post_file_status("%s no se ha leído entero: copia en %s.bak", name);
      } else {
        post_file_status("%s no se ha leído entero y no se guardará", name);
        memo.kept_off = true;
        return true;
      }
      memo.known = true;
      return true;
    case ListLoad::unreadable:
      post_file_status("No se ha podido leer %s: no se guardará", name);
      memo.kept_off = true;
      return true;
  }
  return false;
}

// A line of the load the user must see: the status bar, hidden by default,
// is shown (its toggle is the one kept by that flag bit).
void show_status_bar(DataFiles& files) {
  for (int i = 0; i < files.toggle_count; ++i) {
    if (files.toggles[i].flag == kFlagStatusBarShown) set_toggle(files.toggles[i].button, 1);
  }
}

enum class Due { nothing, write, failed_before };  // failed_before waits for a change

// Whether the file is to be written now, from its stamp.
Due due_of(const DataFileMemo& memo, const std::string& stamp, bool retry, bool at_exit) {
  if (memo.kept_off) return Due::nothing;
  if (memo.known && stamp == memo.written && !(at_exit && memo.foreign_form)) return Due::nothing;
  if (!retry && memo.failed && stamp == memo.failed_stamp) return Due::failed_before;
  return Due::write;
}

// One file, when it changed; the name of what could not be written, or null.
const char* save_changed(DataFiles& files, const char* folder, DataFile which, bool retry, bool at_exit) {
  DataFileMemo& memo = files.memo[which];
  const std::string stamp = stamp_of(files, which);
  if (due_of(memo, stamp, retry, at_exit) != Due::write) return nullptr;
  const std::string path = data_file_path(folder, kFileNames[which]);
  const char* unwritten = nullptr;
  if (!write_data_file(path.c_str(), bytes_of(files, which))) {
    unwritten = kFileNames[which];
  } else if (which == kSettingsFile && files.servers != nullptr) {
    // The places of the user's own gateways among the ten, in a file of
    // their own: the settings file stays as it is read.
    const std::string own_order = own_order_text(*files.servers);
    if (!own_order.empty() &&
        !write_data_file(data_file_path(folder, kOwnOrderFileName).c_str(), own_order)) {
      unwritten = kOwnOrderFileName;
    }
  }
  if (unwritten == nullptr) {
    memo.known = true;
    memo.written = stamp;
    memo.failed = false;
    memo.foreign_form = false;
    return nullptr;
  }
  memo.failed = true;
  memo.failed_stamp = stamp;
  post_file_status("No se ha podido escribir en %s", unwritten);
  return unwritten;
}

}  // namespace

std::string read_own_order(const char* folder) {
  std::string bytes;
  if (!read_whole_file(data_file_path(folder, kOwnOrderFileName).c_str(), &bytes)) return std::string();
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  return bytes;
}

void keep_toggle(DataFiles& files, Button& button, int flag, int first_start_turn) {
  if (files.toggle_count >= kKeptToggleLimit) return;
  files.toggles[files.toggle_count++] = {&button, flag, first_start_turn};
}

std::string data_file_path(const char* folder, const char* name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + name;
}

void load_data_files(DataFiles& files, const char* folder) {
  // The writes of other copies are not read half-done, and what a crash
  // left beside the files is known to be no one's.
  const platform::FileLock lock(data_file_path(folder, kDataLockFileName).c_str());
  if (lock.held()) {
    for (const char* name : kFileNames) {
      for (const std::string& path : {data_file_path(folder, name), data_file_path(folder, name) + kBackupSuffix}) {
        if (platform::path_kind((path + platform::kNewFileSuffix).c_str()) == platform::PathKind::regular) {
          std::remove((path + platform::kNewFileSuffix).c_str());
        }
      }
    }
    for (const platform::FolderFile& file : platform::folder_files(folder, "vlx")) {
      if (!is_temp_name(file.name) || file.age_seconds < kFreshTempSeconds) continue;
      const std::string path = data_file_path(folder, file.name.c_str());
      if (!platform::file_claimed(path.c_str())) std::remove(path.c_str());
    }
  }
  take_in_log_leftovers(data_file_path(folder, kLogFileName).c_str());
  // The groups come in with the agenda, before the settings.
  group_free_all(*files.groups);
  std::string path = data_file_path(folder, kContactsFileName);
  bool told = note_load(
      files, kContactsFile, path,
      list_load(*files.agenda, path.c_str(), bind_callback<read_group>(*files.groups), kItemPlain));
  // A send that ran at exit is failed now, so the retry takes it.
  path = data_file_path(folder, kOutboxFileName);
  told |= note_load(files, kOutboxFile, path, list_load(*files.outbox, path.c_str(), {}, kItemFailed));
  path = data_file_path(folder, kSentFileName);
  told |= note_load(files, kSentFile, path, list_load(*files.sent, path.c_str(), {}, kItemPlain));
  path = data_file_path(folder, kSettingsFileName);
  told |= note_load(files, kSettingsFile, path, load_settings(files, path.c_str()));
  // After the settings' toggles, which would hide it again.
  if (told) show_status_bar(files);
  // What was read is what the disk holds, until the lists change. A file
  // not in the program's own form (other line ends, counts, blank lines,
  // repeated keys, junk) is written anew at exit even when nothing changes.
  for (int i = 0; i < kDataFileCount; ++i) {
    const DataFile which = static_cast<DataFile>(i);
    DataFileMemo& memo = files.memo[i];
    if (!memo.known) continue;
    memo.written = stamp_of(files, which);
    std::string on_disk;
    memo.foreign_form = !read_whole_file(data_file_path(folder, kFileNames[i]).c_str(), &on_disk) ||
                        on_disk != bytes_of(files, which);
  }
  // The moves of sent messages that a crash kept off the disk, before
  // anything shows the trays; both are written at the next save.
  const std::string journal = data_file_path(folder, kSentJournalFileName);
  if (files.memo[kOutboxFile].kept_off || files.memo[kSentFile].kept_off ||
      platform::path_kind(journal.c_str()) == platform::PathKind::missing) {
    return;
  }
  if (apply_sent_journal(journal.c_str(), *files.outbox, *files.sent) > 0) {
    files.memo[kOutboxFile].written.clear();
    files.memo[kSentFile].written.clear();
  } else {
    std::remove(journal.c_str());  // the trays on the disk hold every move
  }
}

std::string save_data_files(DataFiles& files, const char* folder, bool retry, bool at_exit) {
  // Most rounds of ticks find nothing to write, and touch no file.
  bool any = false;
  for (int i = 0; i < kDataFileCount && !any; ++i) {
    const DataFile which = static_cast<DataFile>(i);
    any = due_of(files.memo[i], stamp_of(files, which), retry, at_exit) == Due::write;
  }
  if (!any) return std::string();
  // Without the lock (a folder where it cannot be made) the files are still
  // written: each move into place is whole.
  const platform::FileLock lock(data_file_path(folder, kDataLockFileName).c_str());
  std::string failed;
  for (int i = 0; i < kDataFileCount; ++i) {
    const char* unwritten = save_changed(files, folder, static_cast<DataFile>(i), retry, at_exit);
    if (unwritten == nullptr) continue;
    if (!failed.empty()) failed += ", ";
    failed += unwritten;
  }
  // Both trays on the disk as they are here: the journal's moves are in them.
  const auto current = [&](DataFile which) {
    const DataFileMemo& memo = files.memo[which];
    return memo.known && memo.written == stamp_of(files, which);
  };
  if (current(kOutboxFile) && current(kSentFile)) {
    const std::string journal = data_file_path(folder, kSentJournalFileName);
    if (platform::path_kind(journal.c_str()) != platform::PathKind::missing) std::remove(journal.c_str());
  }
  return failed;
}

ListLoad load_settings(DataFiles& files, const char* path) {
  const platform::PathKind kind = platform::path_kind(path);
  if (kind == platform::PathKind::missing) {
    load_settings_from(files, nullptr);
    return ListLoad::missing;
  }
  // Binary: either line end reads the same in both builds.
  std::FILE* file = kind == platform::PathKind::regular ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) {
    load_settings_from(files, nullptr);
    return ListLoad::unreadable;
  }
  const ListLoad load = load_settings_from(files, file);
  std::fclose(file);
  return load;
}

ListLoad load_settings_from(DataFiles& files, std::FILE* file) {
  if (file == nullptr) {
    const int table_order[kServerPositions] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    fill_servers(files.servers, table_order);
    first_start_toggles(files);
    return ListLoad::missing;
  }
  bool more = false;
  const std::string bytes = read_settings_lines(file, &more);
  SettingsFileContents contents;
  parse_settings_file(bytes.data(), bytes.size(), files.settings, &contents);
  fill_servers(files.servers, contents.servers);
  const bool whole = contents.whole && !more && std::ferror(file) == 0;
  // Without its flags word the file says nothing of the panels: they open
  // as at a first start.
  if (!contents.has_flags) {
    first_start_toggles(files);
    return whole ? ListLoad::whole : ListLoad::damaged;
  }
  flags_to_toggles(files, contents.flags);
  return whole ? ListLoad::whole : ListLoad::damaged;
}

std::string settings_file_bytes(DataFiles& files) {
  const int flags = settings_flags(*files.settings, shown_flags(files));
  int servers[kServerPositions];
  for (int i = 0; i < kServerPositions; ++i) servers[i] = i;  // past a short list
  if (files.servers != nullptr) {
    const int count = list_count(files.servers->list);
    // The ten in their order; the user's own rows are not in this file.
    int at = 0;
    for (int i = 0; at < kServerPositions && i < count; ++i) {
      const int gateway = gateway_at(*files.servers, i);
      if (gateway < kGatewayCount) servers[at++] = gateway;
    }
  }
  return format_settings_file(*files.settings, flags, servers);
}

int save_settings(DataFiles& files, const char* path) {
  return write_data_file(path, settings_file_bytes(files)) ? 0 : -1;
}

void read_group(GroupsStore& groups, const char* text, bool kept, ListFileReader& file) {
  ListSlot key;
  if (!group_item_key(text, key)) return;
  int members = 0;
  // Without its count the next line is no member: it is read as an item.
  if (!file.read_number(&members)) {
    file.mark_damaged();
    if (kept) group_add(groups, key + 1);
    return;
  }
  int index = -1;
  if (kept) {
    if (group_add(groups, key + 1) != 0) {
      index = static_cast<int>(groups.groups.size()) - 1;
    } else {
      file.mark_damaged();  // the store is full
    }
  }
  ListSlot member;
  for (int i = 0; i < members && file.read_line(member, sizeof member); ++i) {
    if (index >= 0) group_add_member_at(groups, index, member);
  }
}

void write_group(GroupsStore& groups, const char* text, ListFileWriter& file) {
  ListSlot key;
  if (!group_item_key(text, key)) return;
  const int index = group_index(groups, key + 1);
  if (index < 0) {
    file.write_number(0);
    return;
  }
  const Group& group = groups.groups[static_cast<std::size_t>(index)];
  file.write_number(static_cast<int>(group.members.size()));
  for (const std::string& member : group.members) file.write_line(member.c_str());
}
