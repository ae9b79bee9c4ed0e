// The status bar's display of the status line: a 10 x 80 read-only LCD.
// Only the GUI thread touches it: a line appended there is shown at once;
// one appended by a sender thread is shown by work posted to the display's
// window host (the news of many lines in a row is posted once).
#pragma once
#include "ui/lcd_display.h"

// Shows the status line in the display from now on; call on the GUI
// thread. -1 for a display of another size or an editable one. A display
// without a window host shows only what the GUI thread appends.
int attach_lcd_status_display(LcdDisplay& lcd);
// Stops showing the status line there; call before destroy_lcd. Work
// already posted then finds no display and does nothing.
void detach_lcd_status_display(LcdDisplay& lcd);
