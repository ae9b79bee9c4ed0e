#include "ui/list_window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "ui/font.h"
#include "ui/texture.h"

namespace {

// Serial numbers of the "plmutex%d" names, program-wide.
std::atomic<int> g_list_serial{0};

void repaint(ListWindow& list) { repaint_control(list); }

void repaint_bar(ListWindow& list) { repaint_control(list.scroll); }

// The bar learns the count again and re-clamps the view.
void sync_total(ListWindow& list) {
  list.scroll.total = list.model.count;
  scroll_sync(list.scroll);
  repaint_bar(list);
}

// The view starts at top, as far as the bar lets it.
void set_view(ListWindow& list, int top) {
  list.scroll.position = top;
  list.scroll.total = list.model.count;
  scroll_sync(list.scroll);
  repaint_bar(list);
}

bool has_selection(const ListWindow& list) {
  return list.selection >= 0 && list.selection < list.model.count;
}

void activate_selection(ListWindow& list) {
  if (!has_selection(list)) return;
  // The callback gets its own copy: it may change the list.
  ListSlot text;
  model_get_text(list.model, list.selection, text, sizeof text);
  list.options.on_activate(text);
}

// Cells of one row waiting to be drawn, by column; a space has no ink.
struct RowCells {
  unsigned char codes[kListSlotSize];
  int end = 0;  // columns [0, end) are held
};

// Draws the held cells as the cells one after the other would be drawn
// (shadow, text, bold on a second pass): a cell's shadow never reaches the
// cells before it and the text and its bold share one colour, so all the
// shadows, then all the text, then the bold, give the same pixels, a row of
// cells at a time.
void flush_cells(Canvas& canvas, int y, RowCells& cells, Colour colour, bool bold) {
  if (cells.end == 0) return;
  draw_glyphs_over(canvas, canvas, 1, y + 1, 0, 0, cells.codes, cells.end, kListTextShadow);
  draw_glyphs_over(canvas, canvas, 0, y, 0, 0, cells.codes, cells.end, colour);
  if (bold) draw_glyphs_over(canvas, canvas, 1, y, 0, 0, cells.codes, cells.end, colour);
  cells.end = 0;
}

void hold_cell(Canvas& canvas, int y, RowCells& cells, int column, unsigned char code,
               Colour colour, bool bold) {
  // A cell at or before one already held is drawn over it: what is held
  // goes first.
  if (column < cells.end) flush_cells(canvas, y, cells, colour, bold);
  while (cells.end < column) cells.codes[cells.end++] = ' ';
  cells.codes[cells.end++] = code;
}

}  // namespace

namespace {

// The view follows its model: the selection stays on an item, the bar
// learns a new count, and the rows are drawn again.
void list_model_changed(ListWindow& list) {
  list.selection = std::min(list.selection, list.model.count - 1);
  if (list.scroll.total != list.model.count) sync_total(list);
  repaint(list);
  list.options.on_changed();
}

}  // namespace

int init_list(ListWindow& list, int width, int height, const ListOptions& options) {
  std::snprintf(list.mutex_name, sizeof list.mutex_name, "plmutex%d", g_list_serial.fetch_add(1));
  list.mutex = std::make_unique<platform::SystemMutex>(list.mutex_name);
  const bool allocated =
      init_model(list.model, {options.accept_empty_value, options.allow_duplicates}) == 0;
  list.model.changed = bind_callback<list_model_changed>(list);
  list.width = width;
  list.height = height;
  list.visible_rows = std::max(height, 0) / kListRowHeight;
  list.top_row = 0;
  list.selection = -1;
  list.dragging = 0;
  list.options = options;
  list.x = 0;
  list.y = 0;
  init_scroll(list.scroll, kScrollBarWidth, height, list.visible_rows, &list);
  return allocated ? 0 : -1;
}

int list_create(ListWindow& list, platform::WindowHost& host, platform::Window parent, int x,
                int y, int width, int height, const ListOptions& options) {
  const int allocated = init_list(list, width, height, options);
  list.x = x;
  list.y = y;
  platform::WindowSpec shape = child_window_spec(kListClassName, parent, x, y, width, height);
  shape.double_clicks = true;
  if (create_control_window(list, host, shape) != 0) return -1;
  scroll_create(list.scroll, host, parent, x + width, y, kScrollBarWidth, height,
                list.visible_rows, &list);
  return allocated;
}

void list_move(ListWindow& list, int x, int y, int width, int height) {
  list.x = x;
  list.y = y;
  list.width = width;
  list.height = height;
  list.visible_rows = std::max(height, 0) / kListRowHeight;
  scroll_move(list.scroll, x + width, y, kScrollBarWidth, height, list.visible_rows);
  move_control_window(list, x, y, width, height);
  repaint_control(list);
}

void list_destroy(ListWindow& list) {
  if (list.host != nullptr) {
    // The bar is the parent's child, not the list's: it would otherwise
    // outlive the slots it scrolls.
    destroy_control_window(list.scroll);
    destroy_control_window(list);
  }
  list.model.changed = {};
  free_model(list.model);
  list.selection = -1;
  list.top_row = 0;
  list.dragging = 0;
  list.options.on_activate = {};
  list.options.on_delete = {};
  list.options.on_reordered = {};
  list.options.on_changed = {};
}

int list_add(ListWindow& list, const char* text, int state) {
  return model_add(list.model, text, state);
}

void list_clear(ListWindow& list) {
  list.selection = -1;
  model_clear(list.model);
}

void list_remove_at(ListWindow& list, int index) {
  ListModel& model = list.model;
  if (index < 0 || index >= model.count) return;
  const int id = model.ids[index];
  ListSlot text;
  model_get_text(model, index, text, sizeof text);
  list.options.on_delete(text);
  // The callback may have changed the list: the item is found again by
  // its id, and one the callback removed itself is not removed twice.
  model_remove_at(model, model_index_of(model, id));
}

int list_get_text(ListWindow& list, int index, char* destination, std::size_t size) {
  return model_get_text(list.model, index, destination, size);
}

// The takes go through list_remove_at: the owner hears of each item.
int list_take_by_id(ListWindow& list, int id, char* destination, std::size_t size) {
  const int index = model_index_of(list.model, id);
  if (model_get_text(list.model, index, destination, size) != 0) return 0;
  list_remove_at(list, index);
  return 1;
}

int list_take_by_state(ListWindow& list, int state, ListSlot* destination, int capacity) {
  int taken = 0;
  int i = 0;
  while (i < list.model.count && taken < capacity) {
    if (list.model.states[i] != state) {
      ++i;
      continue;
    }
    model_get_text(list.model, i, destination[taken++], kListSlotSize);
    list_remove_at(list, i);
  }
  return taken;
}

void list_set_state(ListWindow& list, int id, int state) { model_set_state(list.model, id, state); }

int list_count(ListWindow& list) { return list.model.count; }

bool list_key_down(ListWindow& list, int key) {
  namespace k = platform::key;
  const int old_selection = list.selection;
  const int old_top = list.top_row;
  const int old_count = list.model.count;
  int& selection = list.selection;
  switch (key) {
    case k::up:
      if (selection > 0) {
        --selection;
        if (selection < list.top_row) set_view(list, list.top_row - 1);
      }
      break;
    case k::down:
      if (selection + 1 < list.model.count) {
        ++selection;
        if (selection >= list.top_row + list.visible_rows) set_view(list, list.top_row + 1);
      }
      break;
    case k::home:
      selection = list.model.count > 0 ? 0 : -1;
      set_view(list, 0);
      break;
    case k::end:
      selection = list.model.count - 1;
      set_view(list, list.model.count - list.visible_rows);
      break;
    case k::enter:
      activate_selection(list);
      return false;
    case k::del:
      if (list.model.count > 0 && list.options.delete_enabled && has_selection(list)) {
        list_remove_at(list, selection);
      }
      break;
    default:
      break;
  }
  const bool changed = list.selection != old_selection || list.top_row != old_top ||
                       list.model.count != old_count;
  if (changed) repaint(list);
  return changed;
}

void list_press(ListWindow& list, int y) {
  if (list.host != nullptr) list.host->set_focus(list.window);
  const int row = y / kListRowHeight + list.top_row;
  if (row < 0 || row >= list.model.count) return;
  list.selection = row;
  repaint(list);
  list.dragging = 1;
  if (list.host != nullptr) list.host->set_capture(list.window);
}

void list_drag_to(ListWindow& list, int y) {
  // A drag whose capture another window took has ended: the pointer
  // passing over the list afterwards moves nothing.
  if (list.dragging && list.host != nullptr && list.host->capture() != list.window) {
    list.dragging = 0;
  }
  if (!list.dragging || !has_selection(list)) return;
  const int row = y / kListRowHeight + list.top_row;
  if (row < 0 || row >= list.model.count) return;
  if (row != list.selection) {
    model_move(list.model, list.selection, row);
    list.selection = row;
    repaint(list);
    list.options.on_reordered();
  }
  // The moved item stays in view: past either edge the view scrolls along,
  // one row per mouse message.
  if (list.selection < list.top_row) {
    set_view(list, list.selection);
  } else if (list.selection >= list.top_row + list.visible_rows) {
    set_view(list, list.selection - list.visible_rows + 1);
  }
}

void list_release(ListWindow& list) {
  list.dragging = 0;
  if (list.host != nullptr && list.host->capture() == list.window) list.host->release_capture();
}

void list_double_click(ListWindow& list) {
  activate_selection(list);
}

Colour list_row_colour(int index, bool selected) {
  if (selected) return kListRowSelected;
  return index % 2 != 0 ? kListRowOdd : kListRowEven;
}

// Columns are 6-pixel glyph cells from the left edge. A row whose remaining
// bytes do not fit ends in dots from the first column that leaves three or
// fewer; the separator jumps to the value column and the bold marker takes
// no cell.
void draw_list_row(Canvas& canvas, int y, int width, int value_column, const char* text,
                   Colour colour, int state) {
  const int fit = width / kGlyphWidth;
  int column = 0;
  if (state == kItemSending || state == kItemFailed) {
    const unsigned char icon = state == kItemSending ? GLYPH_ARROW_UP : GLYPH_CROSS;
    draw_glyph(canvas, 1, y + 1, 0, 0, icon, kListIconShadow);
    draw_glyph(canvas, 0, y, 0, 0, icon, kListIcon);
    column = 2;
  }
  if (state == kItemFailed || state == kItemOff) {
    const int grey = static_cast<int>(red_of(colour) * 0.65);
    colour = rgb(grey, grey, grey);
  }
  const bool bold = text[0] == kBoldMarker;
  const int length = static_cast<int>(std::strlen(text));
  RowCells cells;
  for (int j = 0; j < length; ++j) {
    if (column + 3 >= fit && j + 3 < length) {
      // The dots are never bold.
      flush_cells(canvas, y, cells, colour, bold);
      for (; column < fit; ++column) hold_cell(canvas, y, cells, column, '.', colour, false);
      flush_cells(canvas, y, cells, colour, false);
      return;
    }
    const char byte = text[j];
    if (byte == kFieldSeparator) {
      column = value_column;
    } else if (byte != kBoldMarker) {
      // A column past the slots' width can show nothing the canvas holds.
      if (column < 0 || column >= kListSlotSize) break;
      hold_cell(canvas, y, cells, column, static_cast<unsigned char>(byte), colour, bold);
      ++column;
    }
  }
  flush_cells(canvas, y, cells, colour, bold);
}

namespace {

// Rows of pixels a row's ink covers from its top: the glyphs and, one lower,
// their shadows; the selection bar as well.
constexpr int kRowInkHeight = kListRowHeight + 1;

// Everything of the list that falls within rows y0 <= y < y1 of the canvas
// (which the caller may have clipped to them).
void paint_list_rows(ListWindow& list, Canvas& canvas, int y0, int y1) {
  const int w = list.width;
  const int h = list.height;
  paint_background(canvas, {0, 0, w, h}, list.x, list.y);
  const int top = std::max(list.top_row, 0);
  if (list.selection >= top && list.selection < top + list.visible_rows) {
    const int y = (list.selection - top) * kListRowHeight;
    // One pixel taller than a row.
    canvas.fill_rect(0, y, w - 2, y + kListRowHeight + 1, kListSelectionBar);
  }
  // No right edge: the scroll bar stands there.
  canvas.line(0, 0, w, 0, kListFrame);
  canvas.line(0, 0, 0, h, kListFrame);
  canvas.line(0, h - 1, w, h - 1, kListFrame);
  const int first = std::max(top, top + (y0 - kRowInkHeight + 1) / kListRowHeight);
  const int end = std::min({top + list.visible_rows, list.model.count,
                            top + (y1 + kListRowHeight - 1) / kListRowHeight});
  for (int i = first; i < end; ++i) {
    const int y = (i - top) * kListRowHeight;
    if (y + kRowInkHeight <= y0 || y >= y1) continue;
    draw_list_row(canvas, y, w, list.options.value_column, list.model.texts[i].c_str(),
                  list_row_colour(i, i == list.selection), list.model.states[i]);
  }
}

// Whether row r of the view now shows what the drawing holds for it; if
// not, the drawing's record of the row is brought up to date.
bool row_stands(ListWindow& list, ListDrawing& drawing, int r) {
  DrawnRow& row = drawing.rows[static_cast<std::size_t>(r)];
  const int i = std::max(list.top_row, 0) + r;
  if (i >= list.model.count) {
    const bool stands = !row.item;
    row.item = false;
    return stands;
  }
  const char* text = list.model.texts[i].c_str();
  const Colour colour = list_row_colour(i, i == list.selection);
  const int state = list.model.states[i];
  if (row.item && row.colour == colour && row.state == state && row.text == text) return true;
  row.item = true;
  row.text = text;
  row.colour = colour;
  row.state = state;
  return false;
}

}  // namespace

void paint_list(ListWindow& list, Canvas& canvas) {
  paint_list_rows(list, canvas, 0, list.height);
}

void paint_list_kept(ListWindow& list, Canvas& canvas) {
  if (!list.drawn) list.drawn = std::make_unique<ListDrawing>();
  ListDrawing& drawing = *list.drawn;
  const int w = list.width;
  const int h = list.height;
  const bool whole = drawing.width != w || drawing.height != h || drawing.x != list.x ||
                     drawing.y != list.y || drawing.value_column != list.options.value_column ||
                     drawing.texture_generation != background_texture_generation();
  if (whole) {
    if (drawing.width != w || drawing.height != h) drawing.pixels.resize(w, h);
    drawing.rows.assign(static_cast<std::size_t>(std::max(list.visible_rows, 0)), DrawnRow{});
    for (int r = 0; r < list.visible_rows; ++r) row_stands(list, drawing, r);
    paint_list_rows(list, drawing.pixels, 0, h);
    drawing.width = w;
    drawing.height = h;
    drawing.x = list.x;
    drawing.y = list.y;
    drawing.value_column = list.options.value_column;
    // Read after the paint, which builds the texture when there is none.
    drawing.texture_generation = background_texture_generation();
  } else {
    const PixelRows rows = drawing.pixels.pixel_rows();
    for (int r = 0; r < list.visible_rows; ++r) {
      if (row_stands(list, drawing, r)) continue;
      // The row's band drawn anew, with all that reaches into it.
      const int y0 = r * kListRowHeight;
      const int y1 = std::min(y0 + kRowInkHeight, h);
      CanvasView band(clip_rows(rows, 0, y0, w, y1), 0, 0, w, h);
      paint_list_rows(list, band, y0, y1);
    }
  }
  canvas.copy_block(0, 0, w, h, drawing.pixels, 0, 0);
}

void ListWindow::on_destroyed() {
  ControlWindow::on_destroyed();
  dragging = 0;
}

void ListWindow::on_paint(Canvas& canvas) {
  // Drawn off-screen, shown in one block copy.
  paint_list_kept(*this, canvas);
}

void ListWindow::on_mouse_down(platform::MouseButton which, int, int y, platform::KeyModifiers) {
  if (which == platform::MouseButton::left) list_press(*this, y);
}

void ListWindow::on_mouse_up(platform::MouseButton which, int, int, platform::KeyModifiers) {
  if (which == platform::MouseButton::left) list_release(*this);
}

void ListWindow::on_mouse_move(int, int y, platform::KeyModifiers) { list_drag_to(*this, y); }

void ListWindow::on_double_click(platform::MouseButton which, int, int, platform::KeyModifiers) {
  if (which == platform::MouseButton::left) list_double_click(*this);
}

void ListWindow::on_key_down(int key, platform::KeyModifiers) { list_key_down(*this, key); }
