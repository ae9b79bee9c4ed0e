#include "app/config_dialog.h"

#include <cstring>
#include <string>

#include "app/entered_text.h"
#include "base/settings.h"
#include "ui/artwork.h"
#include "ui/frame.h"
#include "ui/texture.h"
#include "ui/tooltip.h"

namespace {

constexpr const char* kHelpSignature =
    "FIRMA DE TEXTO\n"
    "--------------\n"
    "- Estos caracteres se añadirán al final del mensaje\n"
    "  sólo en caso de que usted active el botón (o).";
constexpr const char* kHelpSignatureSwitch =
    "ACTIVAR FIRMA DE TEXTO\n"
    "----------------------\n"
    "- Si este botón está encendido se concatenará\n"
    "  al final de cada mensaje enviado la firma de texto\n"
    "  especificada en la caja de la izquierda.\n"
    "- Suele ser útil activar la firma de texto para que\n"
    "  los destinatarios de los mensajes sepan quién los envía.";
constexpr const char* kHelpNumbering =
    "NUMERAR LOS MENSAJES MÚLTIPLES\n"
    "------------------------------\n"
    "- Cuando el número de caracteres del mensaje enviado\n"
    "  desborda el permitido por el servidor SMS\n"
    "  este programa envía tantos mensajes como sea necesario\n"
    "  para que todo el texto llegue a su destino.\n"
    "- Es importante activar esta opción puesto que\n"
    "  algunos teléfonos móviles ordenan en orden inverso\n"
    "  los mensajes que reciben.";
constexpr const char* kHelpReversed =
    "INVERTIR LOS MENSAJES MÚLTIPLES\n"
    "-------------------------------\n"
    "- Envía los mensajes múltiples en orden inverso\n"
    "  para facilitar su lectura puesto que\n"
    "  algunos teléfonos móviles los reciben al revés.";
constexpr const char* kHelpProxySwitch =
    "UTILIZAR UN SERVIDOR PROXY\n"
    "--------------------------\n"
    "- Permite la salida por el servidor proxy\n"
    "  que se especifique.";
constexpr const char* kHelpProxyHost =
    "NOMBRE DEL SERVIDOR PROXY\n"
    "-------------------------\n"
    "- Especifica el nombre de la máquina proxy.\n"
    "- Esta opción sólo se tiene en cuenta\n"
    "  si está activa la opción\n"
    "  UTILIZAR UN SERVIDOR PROXY.";
constexpr const char* kHelpProxyPort =
    "PUERTO DEL SERVIDOR PROXY\n"
    "-------------------------\n"
    "- Especifica el puerto que utiliza el proxy\n"
    "  para la comunicación con el cliente.\n"
    "- Esta opción sólo se tiene en cuenta\n"
    "  si está activa la opción\n"
    "  UTILIZAR UN SERVIDOR PROXY.";
constexpr const char* kHelpDiscard =
    "DESCARTAR LOS CAMBIOS\n"
    "---------------------\n"
    "- Cierra la ventana de configuración\n"
    "  ignorando los cambios realizados.";
constexpr const char* kHelpAccept =
    "ACEPTAR LOS CAMBIOS\n"
    "-------------------\n"
    "- Guarda los cambios realizados\n"
    "  y cierra la ventana de configuración.";

// The labels beside the controls, at x = 14.
struct LabelRow {
  const Image* image;
  int y;
};
constexpr LabelRow kLabels[] = {
    {&kLabelFirma, 16},       {&kLabelNumerar, 38},   {&kLabelInvertir, 60},
    {&kLabelProxySwitch, 82}, {&kLabelProxyHost, 104}, {&kLabelProxyPort, 126},
};

// One row per field: place, columns, capacity, help.
struct FieldRow {
  LcdDisplay ConfigDialog::*field;
  int x;
  int y;
  int columns;
  int capacity;  // typing keeps the text 3 below it
  const char* help;
};
constexpr FieldRow kFields[] = {
    {&ConfigDialog::signature, 62, 13, 24, 27, kHelpSignature},
    {&ConfigDialog::proxy_host, 145, 104, 16, 19, kHelpProxyHost},
    {&ConfigDialog::proxy_port, 145, 126, 8, 11, kHelpProxyPort},
};

struct SwitchRow {
  int y;  // at x = 218
  const char* help;
};
constexpr SwitchRow kSwitches[kConfigSwitchCount] = {
    {11, kHelpSignatureSwitch}, {34, kHelpNumbering}, {57, kHelpReversed}, {80, kHelpProxySwitch}};

template <std::size_t N>
void copy_text(char (&field)[N], const std::string& text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// Switches the main window's toggle off, which hides the dialog, and shows
// the toggle's new look.
void switch_toggle_off(ConfigDialog& dialog) {
  if (dialog.toggle == nullptr) return;
  set_button_state(*dialog.toggle, 0);
  if (dialog.toggle->host != nullptr) dialog.toggle->host->invalidate(dialog.toggle->window);
}

void discard_clicked(ConfigDialog& dialog, int) { discard_configuration(dialog); }
void accept_clicked(ConfigDialog& dialog, int) { accept_configuration(dialog); }

void destroy_controls(ConfigDialog& dialog) {
  for (const FieldRow& row : kFields) destroy_lcd(dialog.*row.field);
  for (Button& button : dialog.switches) destroy_button(button);
  destroy_button(dialog.discard);
  destroy_button(dialog.accept);
}

int create_controls(ConfigDialog& dialog) {
  platform::WindowHost& host = *dialog.host;
  for (const FieldRow& row : kFields) {
    if (create_lcd(dialog.*row.field, host, dialog.window, row.x, row.y, 1, row.columns, 1, 1,
                   row.capacity, row.help, dialog.pointer) != 0) {
      return -1;
    }
  }
  // The switches do nothing when clicked: accept reads their states.
  for (int i = 0; i < kConfigSwitchCount; ++i) {
    if (create_button(dialog.switches[i], host, dialog.window, 218, kSwitches[i].y, kButtonSwitch,
                      ButtonKind::toggle, ButtonClick{}, kSwitches[i].help, dialog.pointer) != 0) {
      return -1;
    }
  }
  // The two buttons sit from the dialog's lower right corner, measured on
  // its whole size as the controls' places are.
  const int w = kConfigDialogWidth;
  const int h = kConfigDialogHeight;
  if (create_button(dialog.discard, host, dialog.window, w - 115, h - 55, kButtonDiscard,
                    ButtonKind::push, bind_callback<discard_clicked>(dialog), kHelpDiscard,
                    dialog.pointer) != 0 ||
      create_button(dialog.accept, host, dialog.window, w - 65, h - 55, kButtonAccept,
                    ButtonKind::push, bind_callback<accept_clicked>(dialog), kHelpAccept,
                    dialog.pointer) != 0) {
    return -1;
  }
  return 0;
}

}  // namespace

int create_configuration_dialog(ConfigDialog& dialog, platform::WindowHost& host,
                                platform::Window main_window, Button& toggle,
                                MessageCounters& counters, PointerSample* shared_pointer) {
  dialog.host = &host;
  dialog.pointer = shared_pointer;
  dialog.toggle = &toggle;
  dialog.counters = &counters;
  platform::WindowSpec shape;
  shape.kind = platform::WindowKind::tool;
  shape.class_name = kConfigDialogClassName;
  shape.title = kConfigDialogClassName;
  shape.parent = main_window;
  shape.width = kConfigDialogWidth;
  shape.height = kConfigDialogHeight;
  shape.x = (host.metric(platform::Metric::full_screen_width) - kConfigDialogWidth) / 2;
  shape.y = (host.metric(platform::Metric::full_screen_height) - kConfigDialogHeight) / 2;
  if (host.create_window(shape, &dialog) == nullptr) return -1;
  if (create_controls(dialog) != 0) {
    destroy_configuration_dialog(dialog);
    return -1;
  }
  add_front_window(dialog.window);
  settings_to_dialog(dialog);
  return 0;
}

void destroy_configuration_dialog(ConfigDialog& dialog) {
  destroy_controls(dialog);
  if (dialog.host != nullptr && dialog.window != nullptr) {
    remove_front_window(dialog.window);
    dialog.host->destroy_window(dialog.window);
  }
  dialog.window = nullptr;
}

void toggle_configuration(ConfigDialog& dialog, int on) {
  if (dialog.host == nullptr) return;
  if (on) {
    settings_to_dialog(dialog);
    dialog.host->show_window(dialog.window, platform::show::show);
  } else {
    const bool shown = dialog.host->is_visible(dialog.window);
    dialog.host->show_window(dialog.window, platform::show::hide);
    if (shown) dialog.closed();
  }
}

void settings_to_dialog(ConfigDialog& dialog) {
  const Settings& s = settings();
  set_lcd_text(dialog.signature, s.signature);
  set_lcd_text(dialog.proxy_host, s.proxy_host);
  set_lcd_text(dialog.proxy_port, s.proxy_port);
  set_button_state(dialog.switches[kSwitchSignature], s.signature_on);
  set_button_state(dialog.switches[kSwitchNumbering], s.numbering);
  set_button_state(dialog.switches[kSwitchReversed], s.reversed);
  set_button_state(dialog.switches[kSwitchProxy], s.proxy_on);
  for (Button& button : dialog.switches) {
    if (button.host != nullptr) button.host->invalidate(button.window);
  }
}

void accept_configuration(ConfigDialog& dialog) {
  Settings& s = settings();
  copy_text(s.signature, lcd_text(dialog.signature));
  s.signature_on = dialog.switches[kSwitchSignature].state != 0;
  s.reversed = dialog.switches[kSwitchReversed].state != 0;
  s.proxy_on = dialog.switches[kSwitchProxy].state != 0;
  s.numbering = dialog.switches[kSwitchNumbering].state != 0;
  copy_text(s.proxy_host, without_blanks_around(lcd_text(dialog.proxy_host)));
  copy_text(s.proxy_port, lcd_text(dialog.proxy_port));
  if (dialog.counters != nullptr) refresh_message_counters(*dialog.counters);
  switch_toggle_off(dialog);
}

void discard_configuration(ConfigDialog& dialog) { switch_toggle_off(dialog); }

bool ConfigDialog::on_close() {
  discard_configuration(*this);
  return true;
}

void ConfigDialog::on_paint(Canvas& canvas) {
  paint_background(canvas, host->client_rect(window), 0, 0);
  for (const LabelRow& label : kLabels) draw_image(canvas, 14, label.y, *label.image, false);
}

void ConfigDialog::on_paint_frame(Canvas& canvas, int width, int height, bool active) {
  draw_frame(canvas, {0, 0, width, height}, kFrameConfig, active, frame_metrics(*host));
}
