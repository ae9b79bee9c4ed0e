#include "app/panels.h"

#include <algorithm>

#include "app/settings_file.h"

namespace {

// What the list calls for one kind of panel, found in Panels by its member.
struct PanelCalls {
  int (*create)(Panels& panels, const platform::Rect& place, const PanelInputs& inputs);
  void (*layout)(Panels& panels);  // nullptr: no help band
  void (*destroy)(Panels& panels);
  StickyWindow& (*sticky)(Panels& panels);
};

template <auto Member>
constexpr PanelCalls calls_of() {
  PanelCalls calls{};
  calls.create = [](Panels& p, const platform::Rect& place, const PanelInputs& inputs) {
    return create_panel(p.*Member, p.group, place, inputs);
  };
  if constexpr (requires(Panels& p) { layout_panel(p.*Member); }) {
    calls.layout = [](Panels& p) { layout_panel(p.*Member); };
  }
  calls.destroy = [](Panels& p) { destroy_panel(p.*Member); };
  calls.sticky = [](Panels& p) -> StickyWindow& { return (p.*Member).sticky; };
  return calls;
}

// One row per panel, in creation order (which gives each its window
// class). layout_turn orders the help switch's layouts: the agenda 1, the
// servers 2, the tray 3; 0 for a panel without a help band. shown_flag is
// the bit of the settings file's flags word that keeps whether the panel is
// shown (the next free one for a new panel, never renumbered: users' files
// hold them); first_start_turn its turn among the main window's toggles
// that a first start switches on (0: it stays hidden), after the help band
// (1) and before the configuration dialog (kFirstStartLastTurn).
struct PanelRow {
  platform::Rect place;  // creation rectangle on the screen, whole window
  MainChild toggle;      // the main window's button that shows and hides it
  int layout_turn;
  int shown_flag;
  int first_start_turn;
  PanelCalls calls;
};

// The servers come up last, over the agenda they overlap.
constexpr PanelRow kPanels[] = {
    {{0, 206, 320, 334}, kChildServers, 2, kFlagServersShown, 4, calls_of<&Panels::servers>()},
    {{0, 329, 320, 457}, kChildAgenda, 1, kFlagAgendaShown, 2, calls_of<&Panels::agenda>()},
    {{320, 206, 512, 462}, kChildTray, 3, kFlagTrayShown, 3, calls_of<&Panels::tray>()},
    {{0, 457, 512, 585}, kChildStatusBar, 0, kFlagStatusBarShown, 0,
     calls_of<&Panels::status_bar>()},
};
constexpr int kPanelCount = static_cast<int>(sizeof kPanels / sizeof kPanels[0]);
static_assert(kPanelCount <= kStickyWindowLimit, "one window class per panel");
static_assert(kPanelCount + 2 <= kKeptToggleLimit, "the panels', the help's and the dialog's");

}  // namespace

int create_panels(Panels& panels, platform::WindowHost& host, platform::Window main_window,
                  const PanelInputs& inputs) {
  init_sticky_group(panels.group, host, main_window);
  for (const PanelRow& row : kPanels) {
    if (row.calls.create(panels, row.place, inputs) != 0) {
      destroy_panels(panels);
      return -1;
    }
  }
  panels.group.complete = true;
  return 0;
}

void connect_panel_toggles(Panels& panels, Button (&buttons)[kMainButtonCount]) {
  for (const PanelRow& row : kPanels) {
    Button& toggle = buttons[main_button_index(row.toggle)];
    StickyWindow& sticky = row.calls.sticky(panels);
    toggle.on_click = bind_callback<show_sticky_window>(sticky);
    // The system's close on a panel is its toggle switched off.
    sticky.close = bind_callback<switch_button_off>(toggle);
  }
}

void keep_panel_toggles(Button (&buttons)[kMainButtonCount], DataFiles& files) {
  for (const PanelRow& row : kPanels) {
    keep_toggle(files, buttons[main_button_index(row.toggle)], row.shown_flag,
                row.first_start_turn);
  }
}

platform::Rect panels_extent() {
  platform::Rect all = kPanels[0].place;
  for (const PanelRow& row : kPanels) {
    all = {std::min(all.left, row.place.left), std::min(all.top, row.place.top),
           std::max(all.right, row.place.right), std::max(all.bottom, row.place.bottom)};
  }
  return all;
}

void layout_panels(Panels& panels) {
  for (int turn = 1; turn <= kPanelCount; ++turn) {
    for (const PanelRow& row : kPanels) {
      if (row.calls.layout != nullptr && row.layout_turn == turn) row.calls.layout(panels);
    }
  }
}

void destroy_panels(Panels& panels) {
  panels.group.complete = false;
  for (const PanelRow& row : kPanels) row.calls.destroy(panels);
}
