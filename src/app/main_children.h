// The main window's children, in the order the build creates them: the
// LCD fields first, then the buttons.
#pragma once

enum MainChild {
  kChildMessage,       // LCD, message text, 7 x 57
  kChildName,          // LCD, recipient name, 1 x 20
  kChildNumber,        // LCD, phone number, 1 x 12
  kChildCharCount,     // LCD, character count, 1 x 3
  kChildPartCount,     // LCD, part count, 1 x 2
  kChildSend,          // push button
  kChildAddContact,    // push button
  kChildServers,       // toggle button
  kChildAgenda,        // toggle button
  kChildTray,          // toggle button
  kChildHelp,          // toggle button
  kChildConfigure,     // toggle button
  kChildCompact,       // push button
  kChildConfirmation,  // push button
  kChildLog,           // push button
  kChildStatusBar,     // toggle button
  kMainChildCount
};
constexpr int kMainLcdCount = kChildSend;  // the LCD fields come first
constexpr int kMainButtonCount = kMainChildCount - kChildSend;

// A button child's place among the main window's buttons.
constexpr int main_button_index(MainChild child) { return child - kChildSend; }
