/*
 * Drives a control's tick, and with it the tooltip, from one of two sources. With a shared pointer
 * the control joins a common round that calls tick through control_tick; without one, its own
 * timer reaches tick through on_timer.
 */
#include "ui/helped_control.h"

namespace {

bool control_tick(HelpedControl& control) { return control.tick(); }

}  // namespace

void start_control_help(HelpedControl& control, const char* help_text,
                        PointerSample* shared_pointer) {
  platform::WindowHost& host = *control.host;
  create_help_tip(control.help, host, control.window, help_text, shared_pointer);
  if (shared_pointer != nullptr) {
    join_ticks(*shared_pointer, host, control.window, bind_callback<control_tick>(control));
  } else {
    host.set_timer(control.window, kControlTimerId, kControlTimerPeriodMs);
  }
}

void stop_control_help(HelpedControl& control) { destroy_help_tip(control.help); }

bool tick_control_help(HelpedControl& control) {
  if (control.host == nullptr || control.window == nullptr) return false;
  return tick_help_tip(control.help, *control.host, control.window);
}

void wake_control_ticks(HelpedControl& control) {
  // A control on its own timer has nothing to wake, as its timer is not stopped here.
  if (control.help.shared_pointer != nullptr) wake_ticks(*control.help.shared_pointer);
}

void HelpedControl::on_destroyed() {
  // Leaves under the same window handle it joined with, before the base class handles the
  // destruction.
  if (help.shared_pointer != nullptr) leave_ticks(*help.shared_pointer, window);
  ControlWindow::on_destroyed();
}

void HelpedControl::on_mouse_move(int, int, platform::KeyModifiers) { wake_control_ticks(*this); }

void HelpedControl::on_timer(int timer_id) {
  if (timer_id != kControlTimerId) return;
  if (help.shared_pointer != nullptr) {
    run_ticks(*help.shared_pointer, window);
  } else {
    // The result is dropped: the control's own timer keeps running either way.
    tick();
  }
}
