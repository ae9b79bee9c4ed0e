// The configuration dialog: a skinned tool window of the main window that
// edits the settings record (the signature and its switch, the numbering and
// the reversed order of long messages, the proxy). It is made hidden at
// start-up and shown and hidden by the main window's configuration toggle;
// accepting copies the controls into the record (the settings file is
// written only at exit).
#pragma once
#include "app/message_counters.h"
#include "base/callback.h"
#include "base/canvas.h"
#include "platform/window_host.h"
#include "ui/button.h"
#include "ui/lcd_display.h"
#include "ui/skinned_dialog.h"

constexpr const char* kConfigDialogClassName = "VorlixCfgDlg";
constexpr int kConfigDialogWidth = 271;
constexpr int kConfigDialogHeight = 209;

// The fields, in the order the dialog makes them.
enum ConfigField { kFieldSignature, kFieldProxyHost, kFieldProxyPort, kConfigFieldCount };

// The buttons, in the order the dialog makes them: the four switches first.
enum ConfigButton {
  kSwitchSignature,
  kSwitchNumbering,
  kSwitchReversed,
  kSwitchProxy,
  kConfigDiscard,
  kConfigAccept,
  kConfigButtonCount
};
constexpr int kConfigSwitchCount = kSwitchProxy + 1;

// The window is the tool window; its toggle is the main window's
// configuration toggle, and the system's close (Alt+F4) is the discard
// button.
struct ConfigDialog final : SkinnedDialog {
  LcdDisplay fields[kConfigFieldCount];  // by ConfigField: 1 x 24, 1 x 16, 1 x 8
  Button buttons[kConfigButtonCount];    // by ConfigButton
  MessageCounters* counters = nullptr;   // the main window's counters; not owned

  void paint_labels(Canvas& canvas) override;
};

// Creates the hidden dialog, owned by the main window, centred in the
// full-screen work area, with its controls filled from the settings record.
// toggle and counters are the main window's, and so is the pointer reading
// its controls share (nullptr: each control reads for itself). 0 success;
// -1 failure, and then nothing of the dialog is left.
int create_configuration_dialog(ConfigDialog& dialog, platform::WindowHost& host,
                                platform::Window main_window, Button& toggle,
                                MessageCounters& counters, PointerSample* shared_pointer = nullptr);
// Destroys the controls and the window (the window may be gone already with
// its owner).
void destroy_configuration_dialog(ConfigDialog& dialog);
// The configuration toggle: on fills the controls from the record and shows
// the dialog; off hides it, applies nothing and, when it was shown, calls
// closed.
void toggle_configuration(ConfigDialog& dialog, int on);
// Sets the three fields and the four switches from the settings record.
void settings_to_dialog(ConfigDialog& dialog);
// The accept button: the controls into the record, the counters refreshed,
// the toggle switched off (which hides the dialog).
void accept_configuration(ConfigDialog& dialog);
// The discard button: the toggle switched off, the record left alone; the
// controls keep what was typed until the dialog is shown again.
void discard_configuration(ConfigDialog& dialog);
