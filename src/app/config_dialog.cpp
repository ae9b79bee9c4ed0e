/*
 * Carries the settings record into a dialog's fields and switches and back. settings_to_dialog
 * fills the controls at creation and before each showing, so edits left by a discard are
 * overwritten, while accept_configuration copies them into the record. Both buttons end by
 * switching off the main window's toggle, which in turn hides the dialog. The controls come from
 * one table, whose rows must keep the order of the enums that index the fields and buttons.
 */
#include "app/config_dialog.h"

#include <cstring>
#include <string>

#include "app/entered_text.h"
#include "base/settings.h"
#include "ui/artwork.h"
#include "ui/control_table.h"
#include "ui/frame.h"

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
// The rows step by 22. The last two, 104 and 126, share their y with the proxy host and port
// fields, so moving a field means moving its label too.
constexpr LabelRow kLabels[] = {
    {&kLabelFirma, 16},       {&kLabelNumerar, 38},   {&kLabelInvertir, 60},
    {&kLabelProxySwitch, 82}, {&kLabelProxyHost, 104}, {&kLabelProxyPort, 126},
};

// The buttons pass a state after the dialog; these two adapters drop it.
void discard_clicked(ConfigDialog& dialog, int) { discard_configuration(dialog); }
void accept_clicked(ConfigDialog& dialog, int) { accept_configuration(dialog); }

using ControlKind::lcd;
using ControlKind::push;
using ControlKind::toggle;

// The fields (typing keeps each text 3 below its capacity), the switches,
// which do nothing when clicked (accept reads their states), and the two
// buttons from the dialog's lower right corner, measured on its whole size
// as the controls' places are.
constexpr int kSwitchX = 218;
// Measured from this corner, the discard button lands at 271 - 115 = 156 and 209 - 55 = 154, and
// the accept button at 206, 154.
constexpr int kCornerX = kConfigDialogWidth;
constexpr int kCornerY = kConfigDialogHeight;
// The lcd rows follow ConfigField and the button rows ConfigButton; a row out of order would tie a
// setting to the wrong control. The last number of an lcd row is its columns plus 3: 27 for the 24
// of the signature, so typing stops where the visible row ends.
const ControlRow kControls[] = {
    {lcd, 62, 13, {1, 24, 1, 1, 27}, nullptr, kHelpSignature},
    {lcd, 145, 104, {1, 16, 1, 1, 19}, nullptr, kHelpProxyHost},
    {lcd, 145, 126, {1, 8, 1, 1, 11}, nullptr, kHelpProxyPort},
    {toggle, kSwitchX, 11, {}, &kButtonSwitch, kHelpSignatureSwitch},
    {toggle, kSwitchX, 34, {}, &kButtonSwitch, kHelpNumbering},
    {toggle, kSwitchX, 57, {}, &kButtonSwitch, kHelpReversed},
    {toggle, kSwitchX, 80, {}, &kButtonSwitch, kHelpProxySwitch},
    {push, kCornerX - 115, kCornerY - 55, {}, &kButtonDiscard, kHelpDiscard,
     callback_fn<discard_clicked>},
    {push, kCornerX - 65, kCornerY - 55, {}, &kButtonAccept, kHelpAccept,
     callback_fn<accept_clicked>},
};

// Creation and destruction both take this same view of the arrays. Its counts, 3 fields and 6
// buttons, must match the rows of the table.
ControlRecords controls_of(ConfigDialog& dialog) {
  return {dialog.fields, kConfigFieldCount, dialog.buttons, kConfigButtonCount};
}

// Cuts the text to the field and always terminates it. With N = 8, ten characters leave the first
// seven and a zero at index 7; an empty text leaves just the zero. N comes from the array itself,
// so a pointer will not compile here.
template <std::size_t N>
void copy_text(char (&field)[N], const std::string& text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

void destroy_controls(ConfigDialog& dialog) { destroy_control_table(controls_of(dialog)); }

// Needs the host and window that create_skinned_dialog sets. The dialog is also handed over as the
// object the click callbacks work on.
int create_controls(ConfigDialog& dialog) {
  const ControlParent parent{dialog.host, dialog.window, &dialog, dialog.pointer};
  return create_control_table(kControls, parent, controls_of(dialog));
}

}  // namespace

int create_configuration_dialog(ConfigDialog& dialog, platform::WindowHost& host,
                                platform::Window main_window, Button& toggle,
                                MessageCounters& counters, PointerSample* shared_pointer) {
  dialog.frame_style = kFrameConfig;
  dialog.pointer = shared_pointer;
  dialog.toggle = &toggle;
  dialog.counters = &counters;
  if (create_skinned_dialog(dialog, host, main_window, kConfigDialogClassName,
                            kConfigDialogWidth, kConfigDialogHeight, false) != 0) {
    return -1;
  }
  // The window exists from here on, so a failure has to take it down as well, and the destroy call
  // must cope with controls that were not all made.
  if (create_controls(dialog) != 0) {
    destroy_configuration_dialog(dialog);
    return -1;
  }
  settings_to_dialog(dialog);
  return 0;
}

// The controls go first, since they were made inside the window.
void destroy_configuration_dialog(ConfigDialog& dialog) {
  destroy_controls(dialog);
  destroy_skinned_dialog(dialog);
}

void toggle_configuration(ConfigDialog& dialog, int on) {
  // Without a host the dialog was not created, and there is nothing to show or hide.
  if (dialog.host == nullptr) return;
  if (on) {
    // Filled before it is shown, so the user does not see what an earlier discard left in the
    // controls.
    settings_to_dialog(dialog);
    dialog.host->show_window(dialog.window, platform::show::show);
  } else {
    hide_skinned_dialog(dialog);
  }
}

void settings_to_dialog(ConfigDialog& dialog) {
  const Settings& s = settings();
  set_lcd_text(dialog.fields[kFieldSignature], s.signature);
  set_lcd_text(dialog.fields[kFieldProxyHost], s.proxy_host);
  set_lcd_text(dialog.fields[kFieldProxyPort], s.proxy_port);
  set_button_state(dialog.buttons[kSwitchSignature], s.signature_on);
  set_button_state(dialog.buttons[kSwitchNumbering], s.numbering);
  set_button_state(dialog.buttons[kSwitchReversed], s.reversed);
  set_button_state(dialog.buttons[kSwitchProxy], s.proxy_on);
  // The states are set first and the buttons painted afterwards. The switches come first in
  // ConfigButton, so indexes 0 to 3 cover them and leave the discard and accept buttons alone.
  for (int i = 0; i < kConfigSwitchCount; ++i) repaint_control(dialog.buttons[i]);
}

void accept_configuration(ConfigDialog& dialog) {
  Settings& s = settings();
  copy_text(s.signature, lcd_text(dialog.fields[kFieldSignature]));
  s.signature_on = dialog.buttons[kSwitchSignature].state != 0;
  s.reversed = dialog.buttons[kSwitchReversed].state != 0;
  s.proxy_on = dialog.buttons[kSwitchProxy].state != 0;
  s.numbering = dialog.buttons[kSwitchNumbering].state != 0;
  // Blanks typed around the host name are dropped, while the signature above keeps its own as part
  // of the text.
  copy_text(s.proxy_host, without_blanks_around(lcd_text(dialog.fields[kFieldProxyHost])));
  copy_text(s.proxy_port, lcd_text(dialog.fields[kFieldProxyPort]));
  // Follows the copies, so the record already holds the new signature and numbering when the
  // counters are worked out.
  if (dialog.counters != nullptr) refresh_message_counters(*dialog.counters);
  switch_dialog_toggle_off(dialog);
}

void discard_configuration(ConfigDialog& dialog) { switch_dialog_toggle_off(dialog); }

// The labels are pictures drawn on the canvas, not controls, so they have no help text and take no
// clicks.
void ConfigDialog::paint_labels(Canvas& canvas) {
  for (const LabelRow& label : kLabels) draw_image(canvas, 14, label.y, *label.image, false);
}
