// The four data files in the working folder, read once at start-up after
// every panel exists and written whenever what they hold changes (the main
// window's save timer, armed by a change, looks) and when the main window goes,
// in this order:
//
//   contactos.vlx   the agenda (list file), each group item followed by its
//                   member count and one member text per line
//   noenviados.vlx  the outbox (list file); every item comes back failed
//   enviados.vlx    the sent items (list file)
//   vorlix.vlx      the settings: signature, flags word, the gateways of the
//                   ten server positions, proxy host, proxy port
//
// Every file is written whole into "<name>.new" beside it, put on the disk
// and then moved into its place, so a write that fails half-way (a full
// disk, a kill, a crash of the system) leaves the old file whole; a start
// removes a ".new" that a crash left and the temporary copies ("vlx...")
// of runs that are gone, and clears or takes in what a crash left beside
// log.html (take_in_log_leftovers). Where no file can be created beside
// it, the file is written in place after a copy of it is kept in
// "<name>.bak" (in memory, when not even that can be made, and written back
// if the write fails). A file that cannot be written is said on the status
// line and the others are still written.
//
// Copies of the program running at once take turns through the lock file
// "vorlix.vlx.lock" and each replaces a file whole: the last change wins.
// A file the loaders could not read whole is copied to "<name>.bak" (the
// newest copy only) before anything is written over it; one that cannot be
// read, or copied, is not written at all in that run. Lines end in CR LF in
// both builds.
#pragma once
#include <cstdio>
#include <string>

#include "app/groups_store.h"
#include "app/servers_panel.h"
#include "base/settings.h"
#include "ui/button.h"
#include "model/list_file.h"
#include "model/list_model.h"

extern const char* const kSettingsFileName;  // "vorlix.vlx"
extern const char* const kContactsFileName;  // "contactos.vlx"
extern const char* const kOutboxFileName;    // "noenviados.vlx"
extern const char* const kSentFileName;      // "enviados.vlx"
extern const char* const kDataLockFileName;  // "vorlix.vlx.lock"
extern const char* const kBackupSuffix;      // ".bak"
// The rows' order with the user's own gateways among the ten: one line a
// row, "-" for the next of the ten or an own gateway's name. Written only
// while there are own gateways.
constexpr const char* kOwnOrderFileName = "pasarelas.orden";
// That file's text in the folder, line ends as "\n"; "" when there is none.
std::string read_own_order(const char* folder);

enum DataFile { kContactsFile, kOutboxFile, kSentFile, kSettingsFile, kDataFileCount };

// What the program knows of one file on the disk.
struct DataFileMemo {
  bool known = false;          // the disk holds what `written` stands for
  std::string written;         // the stamp of what was read or last written
  bool failed = false;         // the last write of `failed_stamp` failed (and was said)
  std::string failed_stamp;
  bool kept_off = false;       // not written in this run: it could not be read, nor copied
  bool foreign_form = false;   // read from bytes the program would not write: written at exit
};

// A toggle of the main window whose state the settings file keeps or the
// first start sets: its bit in the flags word (0: not kept) and its turn at
// a first start (0: stays off; the others are switched on in turn order).
struct KeptToggle {
  Button* button = nullptr;
  int flag = 0;
  int first_start_turn = 0;
};
constexpr int kKeptToggleLimit = 8;
constexpr int kFirstStartLastTurn = kKeptToggleLimit;

// What the files are read into and written from; nothing is owned. The
// toggles are the main window's; their on_click shows the panels.
struct DataFiles {
  Settings* settings = nullptr;
  GroupsStore* groups = nullptr;
  ListModel* agenda = nullptr;
  ListModel* outbox = nullptr;
  ListModel* sent = nullptr;
  ServersPanel* servers = nullptr;  // its list is the user's order
  KeptToggle toggles[kKeptToggleLimit];  // the first toggle_count, added by keep_toggle
  int toggle_count = 0;
  DataFileMemo memo[kDataFileCount];  // kept between the loads and saves of one run
};

// One more toggle the settings file keeps (flag) or the first start sets
// (first_start_turn); see KeptToggle.
void keep_toggle(DataFiles& files, Button& button, int flag, int first_start_turn);

// A file of the folder ("" for the working folder).
std::string data_file_path(const char* folder, const char* name);

// The four files of the folder, read in order: the lists (the groups store
// emptied first), then the settings. What could not be read whole is said on
// the status line.
void load_data_files(DataFiles& files, const char* folder);
// Writes, in the same order, every file whose contents differ from what was
// read or last written (all of them before any load). A file whose write
// failed is tried again here only once it changes again, unless `retry`.
// At exit, a file read from bytes not in the program's own form is written
// too. Returns the names of the files written now that failed, ", " between.
// A round with nothing to write touches no file. Once both trays on the
// disk are what the lists hold, the journal of moves goes (app/sent_journal.h).
std::string save_data_files(DataFiles& files, const char* folder, bool retry = true, bool at_exit = false);

// The settings file into the record, the kept toggles (set in the order of
// their bits) and the servers list. Without a file: the servers in table
// order and the first start's toggles (in their turns). A file without a
// flags word that can be read gives its signature, servers and proxy lines,
// and the first start's toggles.
ListLoad load_settings(DataFiles& files, const char* path);
ListLoad load_settings_from(DataFiles& files, std::FILE* file);  // nullptr: no file
// The settings file's bytes from the record, the toggles and the servers list.
std::string settings_file_bytes(DataFiles& files);
// The settings file from them. 0 written, -1 not (the old file stays).
int save_settings(DataFiles& files, const char* path);

// The agenda's per-item hooks: a group item's members after its line.
// Group names read are A-Z folded; the writer looks them up the same way.
// A group item the agenda did not keep brings no group and no members; one
// without its member count line takes no members (the line is the next item).
void read_group(GroupsStore& groups, const char* text, bool kept, ListFileReader& file);
void write_group(GroupsStore& groups, const char* text, ListFileWriter& file);
