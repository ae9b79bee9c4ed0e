// The four data files in the working folder, read once at start-up after
// every panel exists and written once when the main window goes, in this
// order:
//
//   contactos.vlx   the agenda (list file), each group item followed by its
//                   member count and one member text per line
//   noenviados.vlx  the outbox (list file); every item comes back failed
//   enviados.vlx    the sent items (list file)
//   vorlix.vlx      the settings: signature, flags word, the gateways of the
//                   ten server positions, proxy host, proxy port
//
// Every file is written beside the old one, put on the disk and then moved
// into its place, so a write that fails half-way (a full disk, a kill, a
// crash of the system) leaves the old file whole; a file that cannot be
// written is skipped and the others are still written. Copies of the
// program running at once each replace a file whole: the last one to close
// wins. Lines end in CR LF in both builds.
#pragma once
#include <cstdio>
#include <string>

#include "app/groups_store.h"
#include "app/servers_panel.h"
#include "base/settings.h"
#include "ui/button.h"
#include "ui/list_file.h"
#include "ui/list_window.h"

extern const char* const kSettingsFileName;  // "vorlix.vlx"
extern const char* const kContactsFileName;  // "contactos.vlx"
extern const char* const kOutboxFileName;    // "noenviados.vlx"
extern const char* const kSentFileName;      // "enviados.vlx"

// What the files are read into and written from; nothing is owned. The
// toggles are the main window's; their on_click shows the panels.
struct DataFiles {
  Settings* settings = nullptr;
  GroupsStore* groups = nullptr;
  ListWindow* agenda = nullptr;
  ListWindow* outbox = nullptr;
  ListWindow* sent = nullptr;
  ServersPanel* servers = nullptr;  // its list is the user's order
  Button* servers_toggle = nullptr;
  Button* agenda_toggle = nullptr;
  Button* tray_toggle = nullptr;
  Button* help_toggle = nullptr;
  Button* status_bar_toggle = nullptr;
  Button* configure_toggle = nullptr;
};

// A file of the folder ("" for the working folder).
std::string data_file_path(const char* folder, const char* name);

// The four files of the folder, read in order: the lists, then the settings.
void load_data_files(DataFiles& files, const char* folder);
// The four written in the same order; each that fails is left as it was.
void save_data_files(DataFiles& files, const char* folder);

// The settings file into the record, the toggles (set in the order servers,
// agenda, tray, helps, status bar) and the servers list. Without a file, or
// with one that ends before its flags word: the servers in table order and
// the first start's toggles (helps, agenda, tray, servers, configuration).
void load_settings(DataFiles& files, const char* path);
void load_settings_from(DataFiles& files, std::FILE* file);  // nullptr: no file
// The settings file from the record, the toggles and the servers list.
// 0 written, -1 not (the old file stays).
int save_settings(DataFiles& files, const char* path);

// The agenda's per-item hooks: a group item's members after its line.
// Group names read are A-Z folded; the writer looks them up the same way.
void read_group(GroupsStore& groups, const char* text, ListFileReader& file);
void write_group(GroupsStore& groups, const char* text, ListFileWriter& file);
