#include "app/panels.h"

#include "app/main_window.h"

namespace {

// One row per panel, in creation order (which gives each its window
// class). layout_turn orders the help switch's layouts: the agenda 1, the
// servers 2, the tray 3; 0 for a panel without a help band.
struct PanelRow {
  int x;  // creation rectangle on the screen, whole window
  int y;
  int width;
  int height;
  MainChild toggle;  // the main window's button that shows and hides it
  int (*create)(MainWindow& main, int x, int y, int width, int height);
  void (*destroy)(MainWindow& main);
  StickyWindow& (*sticky)(MainWindow& main);
  void (*layout)(MainWindow& main);  // nullptr: no help band
  int layout_turn;
};

// The servers panel fills its list in table order (the order of a first
// start; the settings file gives the user's) and the counters count on its
// first server.
int make_servers_panel(MainWindow& main, int x, int y, int width, int height) {
  ServersPanel& servers = main.panels.servers;
  if (create_servers_panel(servers, main.panels.group, x, y, width, height) != 0) return -1;
  add_servers_in_table_order(servers);
  main.counters.gateway_at = bind_callback<gateway_at>(servers);
  // A new first server changes what the counters count against.
  ListLock guard(servers.list);
  servers.list.options.on_reordered = bind_callback<refresh_message_counters>(main.counters);
  return 0;
}

void unmake_servers_panel(MainWindow& main) {
  main.counters.gateway_at = {};
  destroy_servers_panel(main.panels.servers);
}

const PanelRow kPanels[] = {
    {0, 206, 320, 128, kChildServers, make_servers_panel, unmake_servers_panel,
     [](MainWindow& main) -> StickyWindow& { return main.panels.servers.sticky; },
     [](MainWindow& main) { layout_servers_panel(main.panels.servers); }, 2},
    {0, 329, 320, 128, kChildAgenda,
     [](MainWindow& main, int x, int y, int width, int height) {
       return create_agenda_panel(main.panels.agenda, main.panels.group, x, y, width, height,
                                  main.groups, main_lcd(main, kChildName),
                                  main_lcd(main, kChildNumber), &main.pointer);
     },
     [](MainWindow& main) { destroy_agenda_panel(main.panels.agenda); },
     [](MainWindow& main) -> StickyWindow& { return main.panels.agenda.sticky; },
     [](MainWindow& main) { layout_agenda_panel(main.panels.agenda); }, 1},
    {320, 206, 192, 256, kChildTray,
     [](MainWindow& main, int x, int y, int width, int height) {
       const MessageFields fields{&main_lcd(main, kChildMessage), &main_lcd(main, kChildName),
                                  &main_lcd(main, kChildNumber)};
       return create_tray_panel(main.panels.tray, main.panels.group, x, y, width, height, fields,
                                &main.pointer);
     },
     [](MainWindow& main) { destroy_tray_panel(main.panels.tray); },
     [](MainWindow& main) -> StickyWindow& { return main.panels.tray.sticky; },
     [](MainWindow& main) { layout_tray_panel(main.panels.tray); }, 3},
    {0, 457, 512, 128, kChildStatusBar,
     [](MainWindow& main, int x, int y, int width, int height) {
       return create_status_bar(main.panels.status_bar, main.panels.group, x, y, width, height,
                                &main.pointer);
     },
     [](MainWindow& main) { destroy_status_bar(main.panels.status_bar); },
     [](MainWindow& main) -> StickyWindow& { return main.panels.status_bar.sticky; }, nullptr, 0},
};
constexpr int kPanelCount = static_cast<int>(sizeof kPanels / sizeof kPanels[0]);
static_assert(kPanelCount <= kStickyWindowLimit, "one window class per panel");

}  // namespace

int create_panels(MainWindow& main) {
  init_sticky_group(main.panels.group, *main.host, main.window);
  for (const PanelRow& row : kPanels) {
    if (row.create(main, row.x, row.y, row.width, row.height) != 0) {
      destroy_panels(main);
      return -1;
    }
  }
  main.panels.group.complete = true;
  return 0;
}

namespace {

// The toggle switched off, as a user's click would, and shown dark.
void switch_off(Button& toggle) {
  set_button_state(toggle, 0);
  if (toggle.host != nullptr) toggle.host->invalidate(toggle.window);
}

}  // namespace

void connect_panel_toggles(MainWindow& main) {
  for (const PanelRow& row : kPanels) {
    Button& toggle = main_button(main, row.toggle);
    toggle.on_click = bind_callback<show_sticky_window>(row.sticky(main));
    // The system's close on a panel is its toggle switched off.
    row.sticky(main).close = bind_callback<switch_off>(toggle);
  }
}

void layout_panels(MainWindow& main) {
  for (int turn = 1; turn <= kPanelCount; ++turn) {
    for (const PanelRow& row : kPanels) {
      if (row.layout != nullptr && row.layout_turn == turn) row.layout(main);
    }
  }
}

void destroy_panels(MainWindow& main) {
  main.panels.group.complete = false;
  for (const PanelRow& row : kPanels) row.destroy(main);
}
