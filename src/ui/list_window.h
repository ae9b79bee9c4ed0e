// The list window: the program's one list control, a view of one list
// model (model/list_model.h: the agenda, outbox, sent items, servers, the
// groups dialog's lists). It paints the model's items in the pixel font over
// the background texture, lets the user select, activate, delete and
// reorder them by drag and drop, and keeps a scroll bar beside it
// (ui/scroll_bar.h). The model it shows is its own (`model`); it follows
// every change of it, however made.
//
// An item's text and its states: base/list_item.h.
//
// Keys (the list has the focus after a click on it or on its bar):
//   Up      selection > 0: selection - 1; above the view: view up one row
//   Down    selection + 1 < count: selection + 1; below the view: view down one row
//   Home    selection 0 (none when empty), view at the top
//   End     selection count - 1, view at the end
//   Enter   a selection: on_activate with its text
//   Delete  delete enabled and a selection: list_remove_at(selection)
// Mouse, rows of 8 pixels (row = y / 8 rounded toward zero, + top row):
//   press on an item      focus, selection, drag starts, mouse captured
//   press below the items focus only
//   move while dragging   the selected item moves to the item row under the
//                         mouse (ids and states go with it), the view follows
//   release               drag ends, capture released
//   double click          a selection: on_activate with its text
//
// Threads: a list and its model belong to the GUI thread; sender threads'
// changes of the outbox and the sent items are posted there. A callback may
// call back into its own list. The named mutex is only a name the system
// sees: nothing takes it.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/callback.h"
#include "base/canvas.h"
#include "base/list_item.h"
#include "model/list_model.h"
#include "platform/system_mutex.h"
#include "platform/window_host.h"
#include "ui/control_window.h"
#include "ui/scroll_bar.h"

constexpr const char* kListClassName = "PlayListWindow";
constexpr int kListRowHeight = 8;                   // pixels per row
constexpr int kListMutexNameSize = 32;

constexpr Colour kListSelectionBar = rgb(0, 0, 16);
constexpr Colour kListFrame = rgb(0, 0, 0);
constexpr Colour kListRowSelected = rgb(255, 255, 0);
constexpr Colour kListRowOdd = rgb(255, 255, 208);
constexpr Colour kListRowEven = rgb(255, 255, 255);
constexpr Colour kListIconShadow = rgb(255, 0, 0);
constexpr Colour kListIcon = rgb(255, 255, 0);
constexpr Colour kListTextShadow = rgb(0, 0, 0);

// Called with an item's text (a copy the callee may keep only for the call).
using ListTextCallback = Callback<void(const char* text)>;

// What an owner chooses for its list.
struct ListOptions {
  ListTextCallback on_activate;  // double click and Enter, with the selected item
  ListTextCallback on_delete;    // just before list_remove_at removes an item
  Callback<void()> on_reordered; // after a drag moved an item to another row
  Callback<void()> on_changed;   // after every change of the model's items, states or order
  int delete_enabled = 0;        // the Delete key removes the selected item
  int accept_empty_value = 0;    // the model's rules (ListRules)
  int allow_duplicates = 0;
  int value_column = 0;          // character column (6 pixels each) where the value starts
};

// One row as the last paint drew it: a row is drawn again only once its
// text, state or colour (its selection among them) changed.
struct DrawnRow {
  bool item = false;  // an item stood there
  std::string text;
  Colour colour = 0;
  int state = 0;
};

// What a list's paints keep: the list as last drawn, its rows, and what the
// whole picture depends on besides them.
struct ListDrawing {
  MemoryCanvas pixels{0, 0};
  std::vector<DrawnRow> rows;  // one per visible row
  int width = -1;
  int height = -1;
  int x = 0;                   // the texture is drawn from there
  int y = 0;
  int value_column = 0;
  unsigned texture_generation = 0;
};

struct ListWindow final : ControlWindow {
  ListOptions options;                   // the owner's choices, kept as given
  int x = 0;                             // place in the parent's client area; the background
  int y = 0;                             // texture is drawn from there, so the list blends in
  int width = 0;                         // client size in pixels
  int height = 0;
  int top_row = 0;                       // index of the first visible item; the bar writes it
  int selection = -1;                    // index of the selected item, -1 for none
  int dragging = 0;                      // 1 from a press on an item to the release
  int visible_rows = 0;                  // height / 8
  ListModel model;                       // the items shown; slots allocated at creation
  ScrollBar scroll;                      // the bar beside the list; its owner is this record
  char mutex_name[kListMutexNameSize] = {};      // "plmutex%d", program-wide serial from 0
  std::unique_ptr<platform::SystemMutex> mutex;  // owned; a name only, never taken
  std::unique_ptr<ListDrawing> drawn;    // what the last paint drew; made by the first

  void on_destroyed() override;
  void on_paint(Canvas& canvas) override;
  bool paints_whole_client() const override { return true; }
  void on_mouse_down(platform::MouseButton which, int x, int y, platform::KeyModifiers) override;
  void on_mouse_up(platform::MouseButton which, int x, int y, platform::KeyModifiers) override;
  void on_mouse_move(int x, int y, platform::KeyModifiers) override;
  void on_double_click(platform::MouseButton which, int x, int y,
                       platform::KeyModifiers) override;
  void on_key_down(int key, platform::KeyModifiers modifiers) override;
};

// Fills the record as list_create does, without a window: the slots, no
// items, the next "plmutex%d" mutex, and the bar's record (no window).
// Tests and benchmarks drive such a record directly. 0 success, -1 when
// the slots could not be allocated (the list then holds nothing).
int init_list(ListWindow& list, int width, int height, const ListOptions& options);
// Creates the visible child window at (x, y, width, height) in the parent
// and the scroll bar beside it at (x + width, y), 16 pixels wide, as high
// as the list. 0 success, -1 when the slots or the window are missing.
int list_create(ListWindow& list, platform::WindowHost& host, platform::Window parent, int x,
                int y, int width, int height, const ListOptions& options);
// New place and size; the bar moves along.
void list_move(ListWindow& list, int x, int y, int width, int height);
// Destroys both windows and frees the slots.
void list_destroy(ListWindow& list);

// The model's operations (model/list_model.h) on the list's own model,
// which the view follows.
int list_add(ListWindow& list, const char* text, int state);
// No items, no selection; on_delete is not called and ids go on.
void list_clear(ListWindow& list);
// Calls on_delete with the item's text, then removes it (later items move
// up with their ids and states). An index outside the items does nothing.
void list_remove_at(ListWindow& list, int index);
// Copies the item's text (cut to size). 0, or -1 with an empty destination
// when the index is outside the items.
int list_get_text(ListWindow& list, int index, char* destination, std::size_t size);
// Finds the item with the id, copies its text and removes it (as
// list_remove_at does): 1, else 0.
int list_take_by_id(ListWindow& list, int id, char* destination, std::size_t size);
// Takes every item in the state, in list order, into consecutive slots of
// the destination (at most capacity of them); returns how many.
int list_take_by_state(ListWindow& list, int state, ListSlot* destination,
                       int capacity = kListCapacity);
// Sets the state of the first item with the id; nothing without one.
void list_set_state(ListWindow& list, int id, int state);
int list_count(ListWindow& list);

// The events as the window receives them; y in client pixels. The key
// returns whether the selection or the items changed.
bool list_key_down(ListWindow& list, int key);
void list_press(ListWindow& list, int y);
void list_drag_to(ListWindow& list, int y);
void list_release(ListWindow& list);
void list_double_click(ListWindow& list);

// Paints the whole list (texture, selection bar, three-sided frame, the
// visible rows) onto a canvas of its size.
void paint_list(ListWindow& list, Canvas& canvas);
// The same picture, from what the list's last paint drew: only the rows
// that changed since are drawn again, then the whole is copied to the canvas.
void paint_list_kept(ListWindow& list, Canvas& canvas);
// One row at y of a list of the given width: icon for states 1 and 2, text
// with its shadow, bold on a second pass, dots where it is cut.
void draw_list_row(Canvas& canvas, int y, int width, int value_column, const char* text,
                   Colour colour, int state);
// The colour of item index's row.
Colour list_row_colour(int index, bool selected);
