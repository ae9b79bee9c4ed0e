/*
 * Lays out two message lists and a retry button in one panel and lets a listed message be taken up
 * again. tray_places works out the geometry from the client area and the help band, and both
 * create_panel and layout_panel use it, so a toggled band moves what creation placed. Activating a
 * row in either list runs reuse_message, which fills the display fields handed over at creation;
 * the button goes on to tray.on_retry.
 */
#include "app/tray_panel.h"

#include <cstring>

#include "app/help_band.h"
#include "ui/artwork.h"
#include "ui/control_table.h"
#include "ui/frame.h"

const char* const kTrayHelpText =
    "- Doble click para reutilizar\n"
    "- Tecla Suprimir para borrar";
const char* const kRetryButtonHelp =
    "INTENTAR ENVÍO\n"
    "--------------\n"
    "- Ocasiona el envío de todos los mensajes\n"
    "  presentes en la bandeja de salida.\n"
    "- Aquellos mensajes que lleguen con éxito\n"
    "  pasarán a la bandeja de elementos enviados.";

namespace {


struct TrayPlaces {
  int outbox_y, outbox_width, outbox_height;
  int sent_y, sent_width, sent_height;
  int band;  // the help band's height, 0 when hidden
};

// The outbox keeps its height with the help band; the sent items give up
// the band's pixels.
TrayPlaces tray_places(const TrayPanel& tray) {
  const platform::Rect client = tray.sticky.group->host->client_rect(tray.sticky.window);
  const int w = client.width();
  const int h = client.height();
  const int band = help_band_offset();
  // With a 230 high client and no band, the outbox is at 4, 87 high, and the sent items at 124,
  // 102 high. A band of 40 moves them to 44 and 164 and leaves the sent items 62, so their bottom
  // stays at 226.
  return {band + 4, w - 24, h - 143, band + 124, w - 24, h - band - 128, band};
}

constexpr int kListX = 4;

ListOptions tray_list_options(TrayPanel& tray) {
  ListOptions options;
  options.on_activate = bind_callback<reuse_message>(tray);
  options.delete_enabled = 1;
  options.accept_empty_value = 1;
  options.allow_duplicates = 1;  // the same message may go to the same number again
  options.value_column = kTrayValueColumn;
  return options;
}

void paint_tray_panel(TrayPanel& tray, Canvas& canvas) {
  paint_panel(tray.sticky, canvas, kTrayHelpText);
}

// The retry button, placed below the help band.
const ControlRow kRetry[] = {
    {ControlKind::push, 72, 98, {}, &kButtonRetry, kRetryButtonHelp, callback_fn<retry_pressed>}};

ControlRecords controls_of(TrayPanel& tray) { return {nullptr, 0, &tray.retry, 1}; }

}  // namespace

int create_panel(TrayPanel& tray, StickyGroup& group, const platform::Rect& place,
                 const PanelInputs& inputs) {
  tray.fields = inputs.fields;
  if (create_sticky_window(tray.sticky, group, place.left, place.top, place.width(),
                           place.height(), kFrameMessages,
                           bind_callback<paint_tray_panel>(tray)) != 0) {
    return -1;
  }
  platform::WindowHost& host = *group.host;
  const TrayPlaces at = tray_places(tray);
  if (list_create(tray.outbox, host, tray.sticky.window, kListX, at.outbox_y, at.outbox_width,
                  at.outbox_height, tray_list_options(tray)) != 0 ||
      list_create(tray.sent, host, tray.sticky.window, kListX, at.sent_y, at.sent_width,
                  at.sent_height, tray_list_options(tray)) != 0 ||
      create_control_table(kRetry, {&host, tray.sticky.window, &tray, inputs.pointer},
                           controls_of(tray), at.band) != 0) {
    // The chain stops at the first failure, so destroy_panel may meet a list or a button that was
    // never created.
    destroy_panel(tray);
    return -1;
  }
  return 0;
}

void layout_panel(TrayPanel& tray) {
  if (tray.sticky.window == nullptr) return;
  const TrayPlaces at = tray_places(tray);
  list_move(tray.outbox, kListX, at.outbox_y, at.outbox_width, at.outbox_height);
  list_move(tray.sent, kListX, at.sent_y, at.sent_width, at.sent_height);
  move_control_table(kRetry, 1, controls_of(tray), at.band);
  tray.sticky.group->host->invalidate(tray.sticky.window);
}

void destroy_panel(TrayPanel& tray) {
  // The controls go before the window that holds them.
  destroy_button(tray.retry);
  list_destroy(tray.sent);
  list_destroy(tray.outbox);
  destroy_sticky_window(tray.sticky);
}

void retry_pressed(TrayPanel& tray, int) { tray.on_retry(); }

void reuse_message(TrayPanel& tray, const char* text) {
  ListSlot key;
  ListSlot value;
  split_item(text, key, value);
  set_lcd_text(*tray.fields.message, value);
  // The item is split into just a number and a message, so the old name is cleared; otherwise it
  // would stay beside a number it may not belong to.
  set_lcd_text(*tray.fields.name, "");
  // Tray items are bold: the number follows the marker.
  set_lcd_text(*tray.fields.number, key[0] == kBoldMarker ? key + 1 : key);
}
