// The panels stuck to the main window: the one list of them (kPanels in
// panels.cpp) gives each panel's creation place, its toggle on the main
// window, its help-band layout and how it is made and destroyed. A new
// panel is a record here and one row there.
#pragma once
#include "app/agenda_panel.h"
#include "app/servers_panel.h"
#include "app/status_bar.h"
#include "app/tray_panel.h"
#include "ui/sticky_window.h"

struct MainWindow;

struct Panels {
  StickyGroup group;     // the main window and the panels, in creation order
  ServersPanel servers;  // the gateways in the user's order
  AgendaPanel agenda;    // contacts and groups
  TrayPanel tray;        // outbox and sent items
  StatusBar status_bar;  // the status line
};

// Creates every panel, hidden, in the list's order; the group then moves
// with the main window. 0 success; -1 failure, and then no panel is left.
int create_panels(MainWindow& main);
// Makes each panel's toggle on the main window show and hide it (after the
// buttons exist).
void connect_panel_toggles(MainWindow& main);
// Lays out the panels that have a help band, for the help flag, in the
// order the help switch takes them.
void layout_panels(MainWindow& main);
// Destroys every panel that exists.
void destroy_panels(MainWindow& main);
