/*
 * Walks a table of rows to create or move its controls, with one counter per kind pairing each row
 * with its record. Creating and moving must be given the same rows and records, since only the
 * order ties a control to its row; destroying needs just the records.
 */
#include "ui/control_table.h"

int create_control_table(const ControlRow* rows, int count, const ControlParent& parent,
                         const ControlRecords& records, int dy) {
  int lcds = 0;
  int buttons = 0;
  for (int i = 0; i < count; ++i) {
    const ControlRow& row = rows[i];
    int made;
    if (row.kind == ControlKind::lcd) {
      // Checked before the record is taken: with two display records, a third display row finds
      // lcds at 2 and ends the call.
      if (lcds >= records.lcd_count) return -1;
      made = create_lcd(records.lcds[lcds++], *parent.host, parent.window, row.x, row.y + dy,
                        row.lcd, row.help, parent.pointer);
    } else {
      if (buttons >= records.button_count || row.image == nullptr) return -1;
      // Binding the owner here lets the button call the action with its state alone.
      const ButtonClick on_click =
          row.action != nullptr ? ButtonClick{row.action, parent.owner} : ButtonClick{};
      made = create_button(records.buttons[buttons++], *parent.host, parent.window, row.x,
                           row.y + dy, *row.image,
                           row.kind == ControlKind::toggle ? ButtonKind::toggle : ButtonKind::push,
                           on_click, row.help, parent.pointer);
    }
    if (made != 0) return -1;
  }
  return 0;
}

void move_control_table(const ControlRow* rows, int count, const ControlRecords& records,
                        int dy) {
  int lcds = 0;
  int buttons = 0;
  for (int i = 0; i < count; ++i) {
    const ControlRow& row = rows[i];
    // A control never made has no host and stays put.
    if (row.kind == ControlKind::lcd) {
      // Rows beyond the records are passed over here, where creation returns -1.
      if (lcds < records.lcd_count) move_lcd(records.lcds[lcds++], row.x, row.y + dy);
    } else if (buttons < records.button_count) {
      move_button(records.buttons[buttons++], row.x, row.y + dy);
    }
  }
}

void destroy_control_table(const ControlRecords& records) {
  for (int i = 0; i < records.lcd_count; ++i) destroy_lcd(records.lcds[i]);
  for (int i = 0; i < records.button_count; ++i) destroy_button(records.buttons[i]);
}
