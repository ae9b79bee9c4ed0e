// A window's LCD displays and buttons as one table: a row per control with
// what it is, its place, its shape or image, its help text and, for a
// button, its action. The rows are made in order; the n-th display row
// makes the n-th display record the owner gives, the n-th button row the
// n-th button record, so an owner keeps each kind in an array in its
// table's order.
#pragma once
#include "ui/button.h"
#include "ui/lcd_display.h"
#include "ui/pointer_sample.h"

enum class ControlKind { lcd, push, toggle };

// Called with the table's owner and the button's state after a release.
using ControlAction = void (*)(void* owner, int state);

struct ControlRow {
  ControlKind kind;
  int x;  // in the parent's client area, before the table's shift
  int y;
  LcdShape lcd;                    // displays
  const Image* image = nullptr;    // buttons
  const char* help = nullptr;      // the tooltip's text; nullptr: none
  ControlAction action = nullptr;  // buttons; nullptr: none (the owner may set on_click later)
};

// The records a table's rows make, each kind in row order.
struct ControlRecords {
  LcdDisplay* lcds = nullptr;
  int lcd_count = 0;
  Button* buttons = nullptr;
  int button_count = 0;
};

// What every control of a table shares.
struct ControlParent {
  platform::WindowHost* host = nullptr;
  platform::Window window = nullptr;  // the parent window
  void* owner = nullptr;              // the buttons' actions get it
  PointerSample* pointer = nullptr;   // one reading per round of ticks; nullptr: each its own
};

// Creates every row's control at its place shifted down by dy. 0 success;
// -1 when one could not be made, or the rows ask for more records of a
// kind than there are (the ones made stay for the owner to destroy).
int create_control_table(const ControlRow* rows, int count, const ControlParent& parent,
                         const ControlRecords& records, int dy = 0);
template <int N>
int create_control_table(const ControlRow (&rows)[N], const ControlParent& parent,
                         const ControlRecords& records, int dy = 0) {
  return create_control_table(rows, N, parent, records, dy);
}
// Moves every made control to its row's place shifted down by dy; each
// keeps its size.
void move_control_table(const ControlRow* rows, int count, const ControlRecords& records, int dy);
// Destroys every record's control (those never made have no window).
void destroy_control_table(const ControlRecords& records);

// How many rows of the table are displays (the rest are buttons).
constexpr int lcd_rows_of(const ControlRow* rows, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i) n += rows[i].kind == ControlKind::lcd ? 1 : 0;
  return n;
}
