// What every control with a help text holds once: its tooltip and the glue
// of its 250 ms tick (its own timer, or the window's shared round of ticks),
// so a button or a display only says what its tick does beyond the help.
#pragma once
#include "platform/window_host.h"
#include "ui/control_window.h"
#include "ui/pointer_sample.h"
#include "ui/tooltip.h"

struct HelpedControl : ControlWindow {
  HelpTip help;  // the help text, its popup and the pointer's rest

  // One tick of the control; whether it wants the next one.
  virtual bool tick() = 0;

  // However the window goes (with its parent too), it ticks no more.
  void on_destroyed() override;
  void on_mouse_move(int x, int y, platform::KeyModifiers) override;
  void on_timer(int timer_id) override;
};

// Once the control's window exists: its (hidden) tooltip, and its ticks,
// with the controls sharing shared_pointer (owned by their window) or,
// without one, on its own timer.
void start_control_help(HelpedControl& control, const char* help_text,
                        PointerSample* shared_pointer);
// Destroys the tooltip, which would otherwise outlive the record it paints
// from; before the control's window goes.
void stop_control_help(HelpedControl& control);
// The help's part of a tick: whether the help wants the next one (false for
// a record without a window).
bool tick_control_help(HelpedControl& control);
// Something the next tick must look at happened: the shared ticks run again
// if they had stopped.
void wake_control_ticks(HelpedControl& control);
