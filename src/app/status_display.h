// The status bar's display of the status line: a 10 x 80 read-only LCD that
// post_status writes into, holding the display's mutex for the whole append.
#pragma once
#include "ui/lcd_display.h"

// Shows the status line in the display from now on. -1 for a display of
// another size or an editable one.
int attach_lcd_status_display(LcdDisplay& lcd);
// Stops showing the status line there; call before destroy_lcd. A sender
// already waiting for the display's mutex still finds it afterwards: the
// mutex is kept until the process ends (or the next display detaches).
void detach_lcd_status_display(LcdDisplay& lcd);
