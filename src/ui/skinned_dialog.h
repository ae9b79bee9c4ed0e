// What both skinned dialogs are: a tool window of the main window with the
// self-drawn frame of its style, made centred in the full-screen work area,
// one of the program's front windows while it exists, opened and hidden by
// a toggle of the owner's, whose switching off is also the system's close
// (Alt+F4). The dialog draws its own labels over the background.
#pragma once
#include "base/callback.h"
#include "base/canvas.h"
#include "platform/window_host.h"
#include "ui/button.h"
#include "ui/control_window.h"
#include "ui/pointer_sample.h"

struct SkinnedDialog : ControlWindow {
  int frame_style = 0;               // ui/frame.h's kFrame...
  Button* toggle = nullptr;          // the owner's toggle that opens and hides it; not owned
  PointerSample* pointer = nullptr;  // the reading per round of ticks the controls share; not owned
  // After the shown dialog hides: the owner gives the keyboard focus to a
  // control of its own.
  Callback<void()> closed;

  // What the dialog draws over the background: its labels.
  virtual void paint_labels(Canvas&) {}

  void on_paint(Canvas& canvas) override;
  bool paints_whole_client() const override { return true; }
  // The system's close command (Alt+F4) switches the toggle off.
  bool on_close() override;
  bool draws_frame() const override { return true; }
  void on_paint_frame(Canvas& canvas, int width, int height, bool active) override;
};

// Creates the dialog's window (hidden unless visible), owned by owner,
// width x height centred in the full-screen work area, and makes it a front
// window. 0 success, -1 failure (nothing made).
int create_skinned_dialog(SkinnedDialog& dialog, platform::WindowHost& host,
                          platform::Window owner, const char* class_name, int width, int height,
                          bool visible);
// Destroys the window, if there is one (it may be gone already with its
// owner).
void destroy_skinned_dialog(SkinnedDialog& dialog);
// Hides the dialog; one that was shown then calls closed.
void hide_skinned_dialog(SkinnedDialog& dialog);
// Switches the toggle off, which hides the dialog, and shows the toggle's
// new look.
void switch_dialog_toggle_off(SkinnedDialog& dialog);
