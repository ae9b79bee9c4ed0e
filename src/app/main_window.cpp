// The windowed mode starts in run_windowed_mode: it builds the main window
// (build_main_window), runs the host's message loop and tears down. The
// main window's record answers the host's events: painting, the frame's
// close and minimise spots, the web address click and activation.
#include "app/main_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/settings.h"
#include "base/status_line.h"
#include "app/sender_wiring.h"
#include "app/sent_journal.h"
#include "app/settings_file.h"
#include "core/compaction.h"
#include "ui/artwork.h"
#include "ui/control_table.h"
#include "ui/font.h"
#include "ui/frame.h"
#include "ui/texture.h"
#include "ui/tooltip.h"

const char* const kVersionText = "Vorlix v2.0";
const char* const kWebHost = "www.vorlix.invalid";
const char* const kMainHelpText =
    "- Dejando reposar el cursor sobre cada uno de los controles se mostrará\n"
    "  una breve descripción del manejo de todos los elementos.";
const char kCreditNames[2][kCreditNameSize] = {"Lurdes Ibarzola", "Tomás Errandi"};

namespace {

struct LabelPlace {
  const Image* image;
  int x;
  int y;
};

const LabelPlace kLabels[] = {
    {&kLabelCaracteres, 374, 34},       {&kLabelSubmensajes, 374, 54},
    {&kLabelEnviar, 392, 81},           {&kLabelNombreContacto, 10, 105},
    {&kLabelTelefono, 306, 105},
};

// Help texts of the children (tooltips).
constexpr const char* kHelpMessage =
    "TEXTO DEL MENSAJE\n"
    "-----------------\n"
    "- Se pueden escribir tantos caracteres como se desee.\n"
    "- Si el número de caracteres desborda el admitido\n"
    "  por el servidor, se enviarán múltiples mensajes.\n"
    "- Haciendo doble click se inicia un mensaje nuevo.\n"
    "- Con SHIFT+INS o CTRL+V podrá pegar el contenido\n"
    "  del portapapeles.";
constexpr const char* kHelpName =
    "NOMBRE DEL DESTINATARIO\n"
    "-----------------------\n"
    "- Pulse el botón (+) para añadir este contacto a la AGENDA.";
constexpr const char* kHelpNumber =
    "NÚMERO DE TELÉFONO\n"
    "------------------\n"
    "- El mensaje se enviará a este número de teléfono.\n"
    "- Pulse el botón (+) para añadir este contacto a la AGENDA.";
constexpr const char* kHelpCharCount =
    "NÚMERO DE CARACTERES DEL MENSAJE\n"
    "--------------------------------\n"
    "- Longitud del texto del mensaje más\n"
    "  la longitud de la firma de texto\n"
    "  en caso de que ésta esté activada.";
constexpr const char* kHelpPartCount =
    "NÚMERO DE SUBMENSAJES\n"
    "--------------------------------\n"
    "- Número aproximado de mensajes SMS\n"
    "  que serán necesarios para enviar\n"
    "  todos los caracteres del mensaje.";
constexpr const char* kHelpSend =
    "ENVIAR EL MENSAJE\n"
    "-----------------\n"
    "- Una vez pulsado este botón el histórico HTML\n"
    "  le informará del éxito en el envio del mensaje.";
constexpr const char* kHelpAddContact =
    "AÑADIR CONTACTO A LA AGENDA\n"
    "---------------------------\n"
    "- Pulsando aquí se añadirá a la agenda un nuevo contacto\n"
    "  cuyo nombre será el especificado en la caja de la izquierda\n"
    "  y cuyo número de teléfono será el especificado en la caja\n"
    "  de la derecha.\n"
    "- Si ya existe un contacto con el mismo nombre\n"
    "  se actualizará el número de teléfono.\n"
    "- No es necesario especificar un nombre para añadir un contacto.";
constexpr const char* kHelpServers =
    "MOSTRAR/OCULTAR LA LISTA DE SERVIDORES\n"
    "--------------------------------------\n"
    "- Permite ahorrar espacio de pantalla\n"
    "  ocultando la lista de servidores SMS.\n"
    "- En la lista, un doble click en un servidor lo apaga:\n"
    "  se ve en gris y los envíos no lo prueban;\n"
    "  otro doble click lo vuelve a encender.";
constexpr const char* kHelpAgenda =
    "MOSTRAR/OCULTAR LA AGENDA DE CONTACTOS\n"
    "--------------------------------------\n"
    "- Permite ahorrar espacio de pantalla\n"
    "  ocultando la agenda de contactos.";
constexpr const char* kHelpTray =
    "MOSTRAR/OCULTAR LA BANDEJA DE MENSAJES\n"
    "--------------------------------------\n"
    "- Permite ahorrar espacio de pantalla\n"
    "  ocultando la bandeja de mensajes.";
constexpr const char* kHelpHelp =
    "MOSTRAR/OCULTAR AYUDAS EN LÍNEA\n"
    "-------------------------------\n"
    "- Desactiva las ayudas\n"
    "  una vez el usuario se ha\n"
    "  familiarizado con Vorlix.";
constexpr const char* kHelpCompact =
    "COMPACTAR MENSAJE\n"
    "-----------------\n"
    "- Reduce el número de caracteres del mensaje\n"
    "  aplicando ciertas contracciones en palabras como\n"
    "  'te', 'que', 'porque', etc...";
constexpr const char* kHelpConfirmation =
    "MOSTRAR MENSAJE DE CONFIRMACIÓN\n"
    "-------------------------------\n"
    "- Muestra en el navegador de Internet\n"
    "  la página de respuesta emitida por el\n"
    "  servidor de SMS tal y como aparecería\n"
    "  si el mensaje se hubiera enviado a mano.";
constexpr const char* kHelpLog =
    "MOSTRAR LOG DE EVENTOS\n"
    "----------------------\n"
    "- Visualiza un histórico\n"
    "  de todos los envíos efectuados.";
constexpr const char* kHelpStatusBar =
    "MOSTRAR BARRA DE ESTADO\n"
    "-----------------------\n"
    "- Visualiza los eventos ocurridos\n"
    "  en la ejecución de esta sesión de envío.";
constexpr const char* kHelpConfigure =
    "CONFIGURAR VORLIX\n"
    "-------------------\n"
    "- Permite establecer ciertos parámetros\n"
    "  de configuración como son la salida por proxy, etc...";

// The log and the last reply page, opened in the browser; a file that
// could not be opened is said on the status line.
void open_file(MainWindow& main, const char* name) {
  if (main.host->shell_open(main.window, name) == 0) return;
  char line[kStatusColumns];
  std::snprintf(line, sizeof line, "No se ha podido abrir %s", name);
  post_status(line);
}
void open_log(MainWindow& main, int) { open_file(main, "log.html"); }
void send_message(MainWindow& main, int) { send_from_fields(main.send); }
void open_reply_page(MainWindow& main, int) { open_file(main, "respuesta.html"); }
void configure(MainWindow& main, int on) { toggle_configuration(main.config, on); }
// After a dialog closes the keys go to the message field.
void focus_message_field(MainWindow& main) {
  main.host->set_foreground_window(main.window);
  main.host->set_focus(main_child_window(main, kChildMessage));
}
void add_contact_pressed(MainWindow& main, int state) { add_contact(main.panels.agenda, state); }
// The configuration's changes are the settings file's.
void configuration_closed(MainWindow& main) {
  focus_message_field(main);
  note_data_change(main);
}
void kept_toggle_clicked(KeptToggleAction& kept, int state) {
  kept.action(state);
  note_data_change(*kept.main);
}

// From now on every change of the lists, the groups and the kept toggles
// arms the save: connected after the load, which changes them all.
void watch_data(MainWindow& main) {
  const Callback<void()> changed = bind_callback<note_data_change>(main);
  for (ListWindow* list : {&main.panels.agenda.list, &main.panels.tray.outbox,
                           &main.panels.tray.sent, &main.panels.servers.list}) {
    list->options.on_changed = changed;
  }
  main.groups.changed = changed;
  for (int i = 0; i < main.data_files.toggle_count; ++i) {
    Button& toggle = *main.data_files.toggles[i].button;
    main.kept_actions[i] = {&main, toggle.on_click};
    toggle.on_click = bind_callback<kept_toggle_clicked>(main.kept_actions[i]);
  }
}

using ControlKind::lcd;
using ControlKind::push;
using ControlKind::toggle;

// One row per child, in the order of MainChild (the order they are made),
// placed as with the help band shown. The panels' toggles get their
// actions from the panel list (app/panels.cpp); until then they only
// switch.
constexpr ControlRow kChildren[kMainChildCount] = {
    {lcd, 10, 32, {7, 57, 1, 1, 999}, nullptr, kHelpMessage},
    {lcd, 160, 104, {1, 20, 1, 1, 31}, nullptr, kHelpName},
    {lcd, 370, 104, {1, 12, 0, 1, 18}, nullptr, kHelpNumber},
    {lcd, 468, 32, {1, 3, 1, 0, 999}, nullptr, kHelpCharCount},
    {lcd, 474, 54, {1, 2, 1, 0, 999}, nullptr, kHelpPartCount},
    {push, 452, 75, {}, &kButtonSend, kHelpSend, callback_fn<send_message>},
    {push, 462, 103, {}, &kButtonAddContact, kHelpAddContact, callback_fn<add_contact_pressed>},
    {toggle, 10, 128, {}, &kButtonServers, kHelpServers},
    {toggle, 10, 149, {}, &kButtonAgenda, kHelpAgenda},
    {toggle, 47, 128, {}, &kButtonTray, kHelpTray},
    {toggle, 47, 149, {}, &kButtonHelp, kHelpHelp, callback_fn<set_help_shown>},
    {toggle, 453, 145, {}, &kButtonConfigure, kHelpConfigure, callback_fn<configure>},
    {push, 84, 128, {}, &kButtonCompact, kHelpCompact, callback_fn<compact_message_field>},
    {push, 84, 149, {}, &kButtonConfirmation, kHelpConfirmation, callback_fn<open_reply_page>},
    {push, 121, 128, {}, &kButtonLog, kHelpLog, callback_fn<open_log>},
    {toggle, 121, 149, {}, &kButtonStatusBar, kHelpStatusBar},
};
static_assert(lcd_rows_of(kChildren, kMainChildCount) == kMainLcdCount &&
                  kChildren[kMainLcdCount - 1].kind == lcd,
              "the LCD fields come first, then the buttons");

ControlRecords main_controls(MainWindow& main) {
  return {main.lcds, kMainLcdCount, main.buttons, kMainButtonCount};
}

PanelInputs panel_inputs(MainWindow& main) {
  PanelInputs inputs;
  inputs.fields = {&main_lcd(main, kChildMessage), &main_lcd(main, kChildName),
                   &main_lcd(main, kChildNumber)};
  inputs.groups = &main.groups;
  inputs.counters = &main.counters;
  inputs.pointer = &main.pointer;
  return inputs;
}

constexpr Colour kTitleColour = rgb(208, 208, 255);
constexpr Colour kAddressColour = rgb(255, 255, 0);
constexpr Colour kCreditsColour = rgb(208, 208, 255);
constexpr Colour kShadow = rgb(0, 0, 0);

// Halves rounded down, also below zero.
int floor_half(int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

// A text in one row of glyph cells from (x, y), each character with a black
// shadow one pixel right and down, as a list row draws it.
void draw_shadowed_line(Canvas& canvas, int x, int y, const char* text, Colour colour) {
  // No shadow reaches another character's ink, so all the shadows can go
  // first, each run in one pass.
  const auto* codes = reinterpret_cast<const unsigned char*>(text);
  const int n = static_cast<int>(std::strlen(text));
  draw_glyphs_over(canvas, canvas, x + 1, y + 1, 0, 0, codes, n, kShadow);
  draw_glyphs_over(canvas, canvas, x, y, 0, 0, codes, n, colour);
}

void draw_centred_line(Canvas& canvas, int client_width, int y, const char* text, Colour colour) {
  const int n = static_cast<int>(std::strlen(text));
  draw_shadowed_line(canvas, floor_half(client_width - 6 * n) + 50, y, text, colour);
}

}  // namespace

int main_help_offset() { return settings().help_shown != 0 ? 0 : kHelpBandHeight; }

void make_credits(int first, char* out, std::size_t size) {
  const int a = first != 0 ? 1 : 0;
  std::snprintf(out, size, "%s  y  %s", kCreditNames[a], kCreditNames[1 - a]);
}

void MainWindow::on_destroyed() {
  remove_front_window(window);
  window = nullptr;
  save_armed = false;
  // Only a window built to its end saves and quits: a half-built one would
  // write empty lists over the data files, and no message loop runs yet.
  if (built) {
    // The lists and the settings outlive their windows: the panels may be
    // gone already.
    std::string failed = data_folder != nullptr ? save_data_files(data_files, data_folder, true, true) : "";
    // Said before the changes are lost for good, with the chance to make room
    // or give the rights and try again.
    while (!failed.empty() && host != nullptr) {
      const std::string question =
          "No se ha podido escribir en " + failed + ".\n\n¿Volver a intentarlo?";
      if (!host->ask_retry("Vorlix", question.c_str())) break;
      failed = save_data_files(data_files, data_folder, true, true);
    }
    if (host != nullptr) host->post_quit(failed.empty() ? 0 : 1);
  }
  built = false;
}

void MainWindow::on_timer(int timer_id) {
  // What changed goes to the disk soon after, so a crash loses at most the
  // last change; a write that failed waits for the next one.
  if (timer_id != kSaveTimerId) return;
  host->kill_timer(window, kSaveTimerId);
  save_armed = false;
  if (built && data_folder != nullptr) save_data_files(data_files, data_folder, false);
}

void note_data_change(MainWindow& main) {
  if (main.save_armed || !main.built || main.host == nullptr || main.window == nullptr) return;
  main.save_armed = true;
  main.host->set_timer(main.window, kSaveTimerId, kSaveDelayMs);
}

void MainWindow::on_paint(Canvas& canvas) {
  const platform::Rect client = host->client_rect(window);
  const int h = main_help_offset();
  const int w = client.width();
  // The help band, when it shows, covers the texture's first rows whole.
  paint_background(canvas, client, 0, h, h == 0 ? kHelpBandHeight : 0);
  if (h == 0) draw_help_band(canvas, w, kMainHelpText);
  for (const LabelPlace& label : kLabels) {
    draw_image(canvas, label.x, label.y - h, *label.image, false);
  }
  char address[96];
  std::snprintf(address, sizeof address, "http://%s", kWebHost);
  draw_centred_line(canvas, w, 131 - h, kVersionText, kTitleColour);
  draw_centred_line(canvas, w, 143 - h, address, kAddressColour);
  draw_centred_line(canvas, w, 155 - h, credits, kCreditsColour);
}

void MainWindow::on_mouse_down(platform::MouseButton button, int x, int y,
                               platform::KeyModifiers) {
  if (button != platform::MouseButton::left) return;
  const int h = main_help_offset();
  const int w = host->client_rect(window).width();
  const int m = static_cast<int>(std::strlen(kWebHost)) + 7;
  if (y >= 141 - h && y <= 151 - h && x >= floor_half(w - 6 * m) + 43 &&
      x <= floor_half(w + 6 * m) + 45) {
    open_web_site(*this);
  }
}

void MainWindow::on_app_activate(bool active) {
  if (active) host->set_foreground_window(window);
}

void MainWindow::on_moved() { move_sticky_group(panels.group); }

void MainWindow::on_paint_frame(Canvas& canvas, int width, int height, bool active) {
  draw_frame(canvas, {0, 0, width, height}, kFrameMain, active, frame_metrics(*host));
}

bool MainWindow::on_frame_mouse_down(platform::MouseButton button, int screen_x, int screen_y) {
  if (button != platform::MouseButton::left) return false;
  const platform::Rect r = host->window_rect(window);
  if (screen_y <= r.top + 2 || screen_y >= r.top + 26) return false;
  if (screen_x > r.right - 16 && screen_x < r.right - 4) {
    host->destroy_window(window);  // saves and quits
    return true;
  }
  if (screen_x > r.right - 28 && screen_x < r.right - 16) {
    host->show_window(window, platform::show::minimize);
    return true;
  }
  return false;
}

void open_web_site(MainWindow& main) { main.host->shell_open(main.window, kWebHost); }

void post_open_web_site(MainWindow& main) {
  main.host->post({[](void* context, bool run) {
                     if (run) open_web_site(*static_cast<MainWindow*>(context));
                   },
                   &main});
}

void compact_message_field(MainWindow& main, int) {
  LcdDisplay& message = main_lcd(main, kChildMessage);
  const std::string text = lcd_text(message);
  char compacted[1000];
  compact_message(text.c_str(), compacted, sizeof compacted);
  set_lcd_text(message, compacted);
}

LcdDisplay& main_lcd(MainWindow& main, MainChild child) { return main.lcds[child]; }

Button& main_button(MainWindow& main, MainChild child) {
  return main.buttons[main_button_index(child)];
}

platform::Window main_child_window(const MainWindow& main, MainChild child) {
  if (child < kChildSend) return main.lcds[child].window;
  return main.buttons[main_button_index(child)].window;
}

void layout_main_window(MainWindow& main) {
  if (main.host == nullptr || main.window == nullptr) return;
  platform::WindowHost& host = *main.host;
  host.invalidate(main.window);
  const int h = main_help_offset();
  move_control_table(kChildren, kMainChildCount, main_controls(main), -h);
  const platform::Rect r = host.window_rect(main.window);
  host.move_window(main.window, r.left, r.top, kMainWindowWidth,
                   h == 0 ? kMainWindowHeight : kMainWindowHeightNoHelp, true);
  // Also when the size stayed (no position change to hear of): the panels
  // are caught and snapped here at the first layout.
  move_sticky_group(main.panels.group);
}

void set_help_shown(MainWindow& main, int state) {
  settings().help_shown = state != 0 ? 1 : 0;
  layout_main_window(main);
  layout_panels(main.panels);
}

DataFiles main_data_files(MainWindow& main) {
  DataFiles files;
  files.settings = &settings();
  files.groups = &main.groups;
  files.agenda = &main.panels.agenda.list.model;
  files.outbox = &main.panels.tray.outbox.model;
  files.sent = &main.panels.tray.sent.model;
  files.servers = &main.panels.servers;
  // The help band comes first at a first start, the configuration dialog
  // last, above the panels.
  keep_toggle(files, main_button(main, kChildHelp), kFlagHelpShown, 1);
  keep_panel_toggles(main.buttons, files);
  keep_toggle(files, main_button(main, kChildConfigure), 0, kFirstStartLastTurn);
  return files;
}

void destroy_main_controls(MainWindow& main) {
  destroy_control_table(main_controls(main));
  destroy_panels(main.panels);
}

namespace {

// The LCD fields and the buttons, each created at its place for the
// current help flag. -1 when one could not be created.
int create_main_controls(MainWindow& main) {
  const ControlParent parent{main.host, main.window, &main, &main.pointer};
  if (create_control_table(kChildren, parent, main_controls(main), -main_help_offset()) != 0) {
    return -1;
  }
  // The message field drives the two counters.
  link_message_counters(main.counters, main.lcds[kChildMessage], main.lcds[kChildCharCount],
                        main.lcds[kChildPartCount]);
  connect_panel_toggles(main.panels, main.buttons);
  return 0;
}

// The send button and the tray's retry button send from the fields, the
// tray and the groups, in the servers' order of the moment each job is
// made.
void connect_send_action(MainWindow& main) {
  SendAction& send = main.send;
  send.outbox = &main.panels.tray.outbox;
  send.agenda = &main.panels.agenda.list;
  send.groups = &main.groups;
  send.message = &main.lcds[kChildMessage];
  send.name = &main.lcds[kChildName];
  send.number = &main.lcds[kChildNumber];
  send.gateway_at = bind_callback<gateway_at>(main.panels.servers);
  send.server_count = bind_callback<server_count>(main.panels.servers);
  send.server_off = bind_callback<server_off>(main.panels.servers);
  send.settings = &settings();
  send.services = &main.sender_services;
  main.panels.tray.on_retry = bind_callback<retry_failed>(send);
}

}  // namespace

int build_main_window(MainWindow& main, platform::WindowHost& host, int show_command) {
  main.host = &host;
  main.built = false;
  // No panel exists yet: the group does not move until all do.
  main.panels.group = StickyGroup{};
  // The main window at (0, 0) with its panels where they are made: the
  // scale of a high-DPI screen is one at which they fit on it.
  const platform::Rect panels = panels_extent();
  host.fit_interface(std::max(panels.right, kMainWindowWidth),
                     std::max(panels.bottom, kMainWindowHeight));
  platform::WindowSpec shape = window_spec(platform::WindowKind::top_level, kVersionText, nullptr, 0,
                                           0, kMainWindowWidth, kMainWindowHeight);
  shape.icon_resource = kMainIconResource;
  // The background never paints over the fields and buttons: a layout
  // change would show it there for a moment.
  shape.clip_children = true;
  if (host.create_window(shape, &main) == nullptr) return -1;
  add_front_window(main.window);
  // The panels in the panel list's order (the status bar writes the first
  // status line), the hidden configuration dialog, then the window's own
  // fields and buttons, which the panels and the dialog already point to.
  if (create_panels(main.panels, host, main.window, panel_inputs(main)) != 0 ||
      create_configuration_dialog(main.config, host, main.window,
                                  main_button(main, kChildConfigure), main.counters,
                                  &main.pointer) != 0 ||
      create_main_controls(main) != 0) {
    destroy_main_controls(main);
    destroy_configuration_dialog(main.config);
    host.destroy_window(main.window);
    main.window = nullptr;
    return -1;
  }
  // The agenda's groups toggle opens the groups dialog, made anew each time.
  link_groups_dialog(main.groups_dialog, host, main.window, main.panels.agenda.list, main.groups,
                     main.panels.agenda.groups, &main.pointer);
  main.groups_dialog.closed = bind_callback<focus_message_field>(main);
  main.config.closed = bind_callback<configuration_closed>(main);
  // The data files: the contacts (with the groups), the outbox and the
  // sent items, then the settings, whose toggles show the panels and lay
  // the window out; without a settings file, the first start's toggles.
  // The sender threads find the tray's lists through the services.
  main.tray_lists = {&main.panels.tray.outbox, &main.panels.tray.sent, &host,
                     main.data_folder != nullptr ? data_file_path(main.data_folder, kSentJournalFileName) : ""};
  main.sender_services = tray_sender_services(main.network, main.tray_lists);
  connect_send_action(main);
  main.data_files = main_data_files(main);
  if (main.data_folder != nullptr) {
    load_data_files(main.data_files, main.data_folder);
  } else {
    load_settings_from(main.data_files, nullptr);
  }
  // The user's own gateways beside the data files, each refused entry said
  // on the status line, as rows among the ten where the last run left them.
  if (main.data_folder != nullptr) {
    load_own_gateways(data_file_path(main.data_folder, kOwnGatewaysFileName).c_str(), &main.own_gateways,
                      plain_callback<post_status>());
    add_own_servers(main.panels.servers, main.own_gateways, read_own_order(main.data_folder));
  }
  main.counters.own = &main.own_gateways;
  main.sender_services.own_gateways = &main.own_gateways;
  // The counters, for the message and the servers' order just loaded.
  refresh_message_counters(main.counters);
  // The update check, on a thread of its own that nobody waits for, with a
  // copy of the proxy settings.
  UpdateRecord update = make_update_record(settings());
  update.server_host = kWebHost;
  update.version_text = kVersionText;
  update.open_site = bind_callback<post_open_web_site>(main);
  main.start_update(update);
  watch_data(main);
  // Shown last. The controls' timers, started one by one as they were
  // made, restart together: a round of ticks then wakes the program once.
  host.restart_timers(kControlTimerId);
  main.save_armed = false;
  main.built = true;
  // One look soon after the start: a first start writes its files then,
  // and what the reading repaired goes back whole.
  note_data_change(main);
  host.show_window(main.window, show_command);
  host.update_window(main.window);
  return 0;
}

namespace {

// The windowed mode's record, for the whole process: the send jobs run with
// its services and reach its tray lists and status display, and a job may
// outlive the window (nobody waits for sender threads).
MainWindow g_windowed_main;

}  // namespace

int run_windowed_mode(int show_command, int credits_first) {
  platform::WindowHost* host = platform::system_window_host();
  if (host == nullptr) return 0;
  MainWindow& main = g_windowed_main;
  make_credits(credits_first, main.credits, sizeof main.credits);
  main.start_update = plain_callback<start_update_check>();
  main.network = real_sender_services();
  main.data_folder = "";
  if (build_main_window(main, *host, show_command) != 0) return 0;
  const int code = host->run_message_loop();
  // The main window is gone with its children and owned windows.
  destroy_main_controls(main);
  destroy_configuration_dialog(main.config);
  destroy_groups_dialog(main.groups_dialog);
  group_free_all(main.groups);
  free_background_texture();
  return code;
}
