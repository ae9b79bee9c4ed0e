// The main window: the skinned window the user works in. It paints the
// shared background, the help band, the label artwork, the title, the web
// address and the credits; its self-drawn frame has close and minimise
// spots; it lays itself out for the help band on or off. Its children (the
// LCD fields and the buttons, one control table in main_window.cpp) and
// the panels stuck to it (app/panels.cpp) are created by build_main_window.
//
// Start reading at run_windowed_mode.
#pragma once
#include <cstddef>

#include "app/config_dialog.h"
#include "app/data_files.h"
#include "app/groups_dialog.h"
#include "app/groups_store.h"
#include "app/help_band.h"
#include "app/main_children.h"
#include "app/message_counters.h"
#include "app/panels.h"
#include "app/send_action.h"
#include "app/tray_steps.h"
#include "base/callback.h"
#include "base/canvas.h"
#include "core/sender.h"
#include "net/update_check.h"
#include "platform/window_host.h"
#include "ui/button.h"
#include "ui/control_window.h"
#include "ui/lcd_display.h"

// Class name and title of the main window; the update check compares the
// server's answer with it.
extern const char* const kVersionText;
// The product's web host, shown as "http://%s" and opened bare.
extern const char* const kWebHost;
// The help line of the main window's help band.
extern const char* const kMainHelpText;

constexpr int kMainWindowWidth = 512;
constexpr int kMainWindowHeight = 201;        // help band shown
constexpr int kMainWindowHeightNoHelp = 179;  // help band hidden
constexpr int kMainIconResource = 132;
// The one-shot timer a change of what the data files hold arms: the files
// are written that long after the first change of a burst.
constexpr int kSaveTimerId = 2;
constexpr int kSaveDelayMs = 250;

// The two names of the credits, each at most 63 bytes.
constexpr int kCreditNameSize = 64;
extern const char kCreditNames[2][kCreditNameSize];
// Name first, "  y  ", the other name.
constexpr int kCreditsSize = 2 * kCreditNameSize + 5;


struct MainWindow;
// A kept toggle's own action, followed by the save it arms.
struct KeptToggleAction {
  MainWindow* main = nullptr;
  Callback<void(int)> action;
};

// The window is nullptr before the build and after destruction.
struct MainWindow final : ControlWindow {
  char credits[kCreditsSize] = {};       // built once at start
  bool built = false;                    // the build ran to its end
  // The children, owned here for the window's whole life: the LCD fields
  // by MainChild, the buttons by main_button_index. A record whose
  // control was never created has no host.
  LcdDisplay lcds[kMainLcdCount];
  Button buttons[kMainButtonCount];
  MessageCounters counters;  // the message field's counters
  ConfigDialog config;       // hidden until the configuration toggle is on
  // Starts the update check with the record the build makes once the data
  // files are read. The windowed mode puts in the real thread; by default
  // nothing starts, so whole-window tests never reach for the network.
  Callback<int(const UpdateRecord&)> start_update;
  Panels panels;             // the panels stuck to the window, owned here too
  PointerSample pointer;     // one pointer reading per round of ticks, for every control
  GroupsStore groups;        // the program's groups, filled with the agenda
  GroupsDialog groups_dialog;  // opened by the agenda's groups toggle, rebuilt each time
  // Folder of the data files, read at the build and written when the window
  // goes ("" the working folder). nullptr: none is read or written, and the
  // build starts as a first start (whole-window tests).
  const char* data_folder = nullptr;
  // The data files' view of the records, with what is known of the disk;
  // made by the build.
  DataFiles data_files;
  bool save_armed = false;  // the save timer runs
  KeptToggleAction kept_actions[kKeptToggleLimit];
  // What send jobs reach the gateways, the log and the clock with. By
  // default nothing (every check and attempt answers at once, no byte
  // goes out), so whole-window tests never reach for the network; the
  // windowed mode puts in the real ones.
  SenderServices network;
  // The user's own gateways, read at the build from the data folder; never
  // changed afterwards, so sender threads read them freely.
  OwnGateways own_gateways;
  // What the sender threads run with: the network above and the tray's two
  // lists for the outbox steps. Jobs may outlive the window; the records
  // live as long as the program.
  TrayLists tray_lists;
  SenderServices sender_services;
  // The send button and the tray's retry button.
  SendAction send;

  void on_destroyed() override;
  void on_timer(int timer_id) override;
  void on_paint(Canvas& canvas) override;
  bool paints_whole_client() const override { return true; }
  void on_mouse_down(platform::MouseButton button, int x, int y, platform::KeyModifiers) override;
  void on_app_activate(bool active) override;
  void on_moved() override;
  bool draws_frame() const override { return true; }
  void on_paint_frame(Canvas& canvas, int width, int height, bool active) override;
  bool on_frame_mouse_down(platform::MouseButton button, int screen_x, int screen_y) override;
};

// The credits with name `first` (0 or 1) first.
void make_credits(int first, char* out, std::size_t size);

// Opens the web site (the bare host name) in the browser.
void open_web_site(MainWindow& main);
// The same from any thread (the update check's): posted to the GUI thread.
void post_open_web_site(MainWindow& main);
// The compact button: the message field's text compacted, set back with
// set_lcd_text so the counters follow.
void compact_message_field(MainWindow& main, int state);

// Offset of the content: 0 with the help band shown, 22 without.
int main_help_offset();

// The child records and the child's window (nullptr when it has none).
LcdDisplay& main_lcd(MainWindow& main, MainChild child);
Button& main_button(MainWindow& main, MainChild child);
platform::Window main_child_window(const MainWindow& main, MainChild child);

// Creates the main window on the host with its LCD fields and buttons and
// shows it with the show command. 0 success; -1 failure, and then nothing
// the build created is left.
int build_main_window(MainWindow& main, platform::WindowHost& host, int show_command);
// Destroys the five LCD fields, the eleven buttons and the panels (their
// windows, if still there, and the fields' mutexes).
void destroy_main_controls(MainWindow& main);
// The data files' view of the window: the settings, the groups, the lists
// and the toggles.
DataFiles main_data_files(MainWindow& main);

// Something the data files hold changed: the save timer is armed, unless it
// already runs. Nothing wakes an idle window for the files.
void note_data_change(MainWindow& main);

// Places the children and sizes the window for the help flag; the stuck
// panels follow.
void layout_main_window(MainWindow& main);
// The help toggle: stores the help flag and lays out the main window, then
// the panels that have a help band.
void set_help_shown(MainWindow& main, int state);

// The windowed mode: builds the main window with the credits beginning with
// name credits_first (0 or 1), runs the message loop, tears everything down.
// Returns the exit code (0 also when no window could be created).
int run_windowed_mode(int show_command, int credits_first);
