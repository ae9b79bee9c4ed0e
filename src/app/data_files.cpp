#include "app/data_files.h"

#include <cstring>

#include "app/agenda_panel.h"
#include "app/settings_file.h"
#include "net/gateway_table.h"
#include "platform/files.h"

const char* const kSettingsFileName = "vorlix.vlx";
const char* const kContactsFileName = "contactos.vlx";
const char* const kOutboxFileName = "noenviados.vlx";
const char* const kSentFileName = "enviados.vlx";

namespace {

constexpr int kSettingsLines = 2 + kServerPositions + 2;

// The settings file's lines, each cut to what the parser can use (the rest
// of a long line is skipped here already), so that no file, however large,
// is held in memory.
std::string read_settings_lines(std::FILE* file) {
  std::string bytes;
  for (int line = 0; line < kSettingsLines; ++line) {
    int c = std::fgetc(file);
    if (c == EOF) break;
    int kept = 0;
    for (; c != EOF && c != '\n'; c = std::fgetc(file)) {
      if (kept++ <= kSettingsLineLimit) bytes.push_back(static_cast<char>(c));
    }
    if (c == EOF) break;
    bytes.push_back('\n');
  }
  return bytes;
}

void set_toggle(Button* button, int on) {
  if (button == nullptr) return;
  set_button_state(*button, on != 0 ? 1 : 0);
  if (button->host != nullptr) button->host->invalidate(button->window);
}

int toggle_on(const Button* button) { return button != nullptr && button->state != 0; }

void fill_servers(ServersPanel* servers, const int order[kServerPositions]) {
  if (servers == nullptr) return;
  list_clear(servers->list);
  for (int i = 0; i < kServerPositions; ++i) {
    list_add(servers->list, gateway_table[order[i]], kItemPlain);
  }
}

void first_start(DataFiles& files) {
  const int table_order[kServerPositions] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  fill_servers(files.servers, table_order);
  for (Button* toggle : {files.help_toggle, files.agenda_toggle, files.tray_toggle,
                         files.servers_toggle, files.configure_toggle}) {
    set_toggle(toggle, 1);
  }
}

}  // namespace

std::string data_file_path(const char* folder, const char* name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + name;
}

void load_data_files(DataFiles& files, const char* folder) {
  // The groups come in with the agenda, before the settings.
  list_load(*files.agenda, data_file_path(folder, kContactsFileName).c_str(),
            bind_callback<read_group>(*files.groups), kItemPlain);
  // A send that ran at exit is failed now, so the retry takes it.
  list_load(*files.outbox, data_file_path(folder, kOutboxFileName).c_str(), {}, kItemFailed);
  list_load(*files.sent, data_file_path(folder, kSentFileName).c_str(), {}, kItemPlain);
  load_settings(files, data_file_path(folder, kSettingsFileName).c_str());
}

void save_data_files(DataFiles& files, const char* folder) {
  list_save(*files.agenda, data_file_path(folder, kContactsFileName).c_str(),
            bind_callback<write_group>(*files.groups));
  list_save(*files.outbox, data_file_path(folder, kOutboxFileName).c_str());
  list_save(*files.sent, data_file_path(folder, kSentFileName).c_str());
  save_settings(files, data_file_path(folder, kSettingsFileName).c_str());
}

void load_settings(DataFiles& files, const char* path) {
  // Binary: either line end reads the same in both builds.
  std::FILE* file = std::fopen(path, "rb");
  load_settings_from(files, file);
  if (file != nullptr) std::fclose(file);
}

void load_settings_from(DataFiles& files, std::FILE* file) {
  if (file == nullptr) {
    first_start(files);
    return;
  }
  const std::string bytes = read_settings_lines(file);
  Settings read = *files.settings;
  SettingsFileContents contents;
  parse_settings_file(bytes.data(), bytes.size(), &read, &contents);
  // Without its flags word the file says nothing of the panels: the start
  // values stay and the window opens as at a first start.
  if (!contents.has_flags) {
    first_start(files);
    return;
  }
  *files.settings = read;
  const int flags = contents.flags;
  set_toggle(files.servers_toggle, flags & kFlagServersShown);
  set_toggle(files.agenda_toggle, flags & kFlagAgendaShown);
  set_toggle(files.tray_toggle, flags & kFlagTrayShown);
  set_toggle(files.help_toggle, flags & kFlagHelpShown);
  set_toggle(files.status_bar_toggle, flags & kFlagStatusBarShown);
  // A gateway listed twice is one server: the list keeps one item per key.
  fill_servers(files.servers, contents.servers);
}

int save_settings(DataFiles& files, const char* path) {
  const int flags =
      settings_flags(*files.settings, toggle_on(files.servers_toggle), toggle_on(files.agenda_toggle),
                     toggle_on(files.tray_toggle), toggle_on(files.help_toggle),
                     toggle_on(files.status_bar_toggle));
  int servers[kServerPositions];
  for (int i = 0; i < kServerPositions; ++i) servers[i] = i;  // past a short list
  if (files.servers != nullptr) {
    ListLock guard(files.servers->list);
    const int count = list_count(files.servers->list);
    for (int i = 0; i < kServerPositions && i < count; ++i) servers[i] = gateway_at(*files.servers, i);
  }
  const std::string bytes = format_settings_file(*files.settings, flags, servers);
  std::string temp_path;
  std::FILE* file = platform::create_temp_file_beside(path, false, &temp_path);
  if (file == nullptr) return -1;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || !platform::flush_to_disk(temp_path.c_str()) ||
      !platform::replace_file(temp_path.c_str(), path)) {
    std::remove(temp_path.c_str());
    return -1;
  }
  return 0;
}

void read_group(GroupsStore& groups, const char* text, ListFileReader& file) {
  ListSlot key;
  if (!group_item_key(text, key)) return;
  const char* name = key + 1;
  group_add(groups, name);
  int members = 0;
  if (!file.read_number(&members)) return;
  ListSlot member;
  for (int i = 0; i < members && file.read_line(member, sizeof member); ++i) {
    group_add_member(groups, name, member);
  }
}

void write_group(GroupsStore& groups, const char* text, ListFileWriter& file) {
  ListSlot key;
  if (!group_item_key(text, key)) return;
  const char* name = key + 1;
  const int members = group_member_count(groups, name);
  file.write_number(members);
  for (int i = 0; i < members; ++i) file.write_line(group_member(groups, name, i));
}
