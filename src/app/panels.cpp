#include "app/panels.h"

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
// servers 2, the tray 3; 0 for a panel without a help band.
struct PanelRow {
  platform::Rect place;  // creation rectangle on the screen, whole window
  MainChild toggle;      // the main window's button that shows and hides it
  int layout_turn;
  PanelCalls calls;
};

constexpr PanelRow kPanels[] = {
    {{0, 206, 320, 334}, kChildServers, 2, calls_of<&Panels::servers>()},
    {{0, 329, 320, 457}, kChildAgenda, 1, calls_of<&Panels::agenda>()},
    {{320, 206, 512, 462}, kChildTray, 3, calls_of<&Panels::tray>()},
    {{0, 457, 512, 585}, kChildStatusBar, 0, calls_of<&Panels::status_bar>()},
};
constexpr int kPanelCount = static_cast<int>(sizeof kPanels / sizeof kPanels[0]);
static_assert(kPanelCount <= kStickyWindowLimit, "one window class per panel");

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
