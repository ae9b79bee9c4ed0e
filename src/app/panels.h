// The panels stuck to the main window: the one list of them (kPanels in
// panels.cpp) gives each panel's creation place, its toggle on the main
// window, its turn in the help band's layout, the flag bit that keeps
// whether it is shown and whether (and when) a first start shows it. Every
// panel is made, laid out and destroyed through the same three functions
// (create_panel, layout_panel, destroy_panel, one overload per panel
// record), and the data files and the first start walk the same list. A
// new panel is a record here, those functions for it, and one row there.
#pragma once
#include "app/agenda_panel.h"
#include "app/data_files.h"
#include "app/main_children.h"
#include "app/panel_inputs.h"
#include "app/servers_panel.h"
#include "app/status_bar.h"
#include "app/tray_panel.h"
#include "platform/window_host.h"
#include "ui/button.h"
#include "ui/sticky_window.h"

struct Panels {
  StickyGroup group;     // the main window and the panels, in creation order
  ServersPanel servers;  // the gateways in the user's order
  AgendaPanel agenda;    // contacts and groups
  TrayPanel tray;        // outbox and sent items
  StatusBar status_bar;  // the status line
};

// Creates every panel of the main window, hidden, in the list's order; the
// group then moves with the main window. 0 success; -1 failure, and then no
// panel is left.
int create_panels(Panels& panels, platform::WindowHost& host, platform::Window main_window,
                  const PanelInputs& inputs);
// Makes each panel's toggle among the main window's buttons (by
// main_button_index) show and hide it.
void connect_panel_toggles(Panels& panels, Button (&buttons)[kMainButtonCount]);
// The panels' toggles among the main window's buttons as toggles the data
// files keep and the first start sets, each with its row's flag bit and
// turn.
void keep_panel_toggles(Button (&buttons)[kMainButtonCount], DataFiles& files);
// The screen rectangle the panels are made in, all of them together.
platform::Rect panels_extent();
// Lays out the panels that have a help band, for the help flag, in the
// order the help switch takes them.
void layout_panels(Panels& panels);
// Destroys every panel that exists.
void destroy_panels(Panels& panels);
