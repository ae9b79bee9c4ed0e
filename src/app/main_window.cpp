// The windowed mode starts in run_windowed_mode: it builds the main window
// (build_main_window), runs the host's message loop and tears down. The
// main window's record answers the host's events: painting, the frame's
// close and minimise spots, the web address click and activation.
#include "app/main_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/settings.h"
#include "ui/artwork.h"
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

// LCD fields are 6 pixels per column + 7 wide and 8 per row + 7 high.
constexpr int lcd_width(int columns) { return 6 * columns + 7; }
constexpr int lcd_height(int rows) { return 8 * rows + 7; }

const ChildPlace kMainChildPlaces[kMainChildCount] = {
    {10, 32, lcd_width(57), lcd_height(7)},   // message text
    {160, 104, lcd_width(20), lcd_height(1)}, // recipient name
    {370, 104, lcd_width(12), lcd_height(1)}, // phone number
    {468, 32, lcd_width(3), lcd_height(1)},   // character count
    {474, 54, lcd_width(2), lcd_height(1)},   // part count
    {452, 75, 42, 22},                        // send
    {462, 103, 32, 17},                       // add contact
    {10, 128, 32, 17},                        // servers
    {10, 149, 32, 17},                        // agenda
    {47, 128, 32, 17},                        // tray
    {47, 149, 32, 17},                        // help
    {453, 145, 42, 22},                       // configure
    {84, 128, 32, 18},                        // compact
    {84, 149, 32, 18},                        // confirmation
    {121, 128, 32, 18},                       // log
    {121, 149, 32, 18},                       // status bar
};

namespace {

MainWindow* g_main = nullptr;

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

constexpr Colour kTitleColour = rgb(208, 208, 255);
constexpr Colour kAddressColour = rgb(255, 255, 0);
constexpr Colour kCreditsColour = rgb(208, 208, 255);
constexpr Colour kShadow = rgb(0, 0, 0);

// Halves rounded down, also below zero.
int floor_half(int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

// A text in one row of glyph cells from (x, y), each character with a black
// shadow one pixel right and down, as a list row draws it.
void draw_shadowed_line(Canvas& canvas, int x, int y, const char* text, Colour colour) {
  for (int column = 0; text[column] != '\0'; ++column) {
    const unsigned char code = static_cast<unsigned char>(text[column]);
    draw_glyph(canvas, x + 1, y + 1, column, 0, code, kShadow);
    draw_glyph(canvas, x, y, column, 0, code, colour);
  }
}

void draw_centred_line(Canvas& canvas, int client_width, int y, const char* text, Colour colour) {
  const int n = static_cast<int>(std::strlen(text));
  draw_shadowed_line(canvas, floor_half(client_width - 6 * n) + 50, y, text, colour);
}

}  // namespace

int main_help_offset() { return settings().help_shown != 0 ? 0 : kHelpBandHeight; }

MainWindow* main_window() { return g_main; }

void make_credits(int first, char* out, std::size_t size) {
  const int a = first != 0 ? 1 : 0;
  std::snprintf(out, size, "%s  y  %s", kCreditNames[a], kCreditNames[1 - a]);
}

MainWindow::~MainWindow() {
  if (g_main == this) g_main = nullptr;
}

void MainWindow::on_destroyed() {
  // The contacts, the outbox, the sent items and then the settings are
  // saved here, in that order, once the data files exist.
  remove_front_window(window);
  window = nullptr;
  if (g_main == this) g_main = nullptr;
  for (platform::Window& child : children) child = nullptr;
  if (host != nullptr) host->post_quit(0);
}

void MainWindow::on_paint(Canvas& canvas) {
  const platform::Rect client = host->client_rect(window);
  const int h = main_help_offset();
  const int w = client.width();
  paint_background(canvas, client, 0, h);
  if (h == 0) {
    canvas.fill_rect(client.left, client.top, client.left + w, client.top + kHelpBandHeight,
                     kHelpBandColour);
    draw_text(canvas, 2, 2, kMainHelpText, kHelpTextColour);
  }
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
    host->shell_open(kWebHost);
  }
}

void MainWindow::on_app_activate(bool active) {
  if (active) host->set_foreground_window(window);
}

void MainWindow::on_moved() {
  // The panels stuck to the main window follow it here (sticky windows),
  // once they exist.
}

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

void layout_main_window(MainWindow& main) {
  if (main.host == nullptr || main.window == nullptr) return;
  platform::WindowHost& host = *main.host;
  host.invalidate(main.window);
  const int h = main_help_offset();
  for (int i = 0; i < kMainChildCount; ++i) {
    if (main.children[i] == nullptr) continue;
    const ChildPlace& place = kMainChildPlaces[i];
    host.move_window(main.children[i], place.x, place.y - h, place.width, place.height, true);
  }
  const platform::Rect r = host.window_rect(main.window);
  host.move_window(main.window, r.left, r.top, kMainWindowWidth,
                   h == 0 ? kMainWindowHeight : kMainWindowHeightNoHelp, true);
  // Then the stuck panels follow (sticky windows), once they exist.
}

void set_help_shown(int state) {
  settings().help_shown = state != 0 ? 1 : 0;
  if (g_main != nullptr) layout_main_window(*g_main);
  // The agenda, the servers panel and the tray lay themselves out next,
  // once they exist.
}

int build_main_window(MainWindow& main, platform::WindowHost& host, int show_command) {
  main.host = &host;
  g_main = &main;
  // 1. The panels are not created yet (sticky windows check this).
  // 2. The main window.
  platform::WindowSpec spec;
  spec.kind = platform::WindowKind::top_level;
  spec.class_name = kVersionText;
  spec.title = kVersionText;
  spec.x = 0;
  spec.y = 0;
  spec.width = kMainWindowWidth;
  spec.height = kMainWindowHeight;
  spec.icon_resource = kMainIconResource;
  if (host.create_window(spec, &main) == nullptr) {
    g_main = nullptr;
    return -1;
  }
  add_front_window(main.window);
  // 3. The panels: servers, contacts agenda, messages tray, status bar, and
  //    the hidden configuration dialog.
  // 4. The LCD fields into main.children, their counters linked.
  // 5. The buttons into main.children, in the order of MainChild.
  // 6. The contacts, the outbox and the sent items are loaded.
  // 7. The settings: without a settings file (there is none yet) the help
  //    toggle is on, which lays the window out.
  set_help_shown(1);
  // 8. The counters are refreshed; 9. the update check starts.
  // 10. Shown.
  host.show_window(main.window, show_command);
  host.update_window(main.window);
  return 0;
}

int run_windowed_mode(int show_command) {
  platform::WindowHost* host = platform::system_window_host();
  if (host == nullptr) return 0;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  static MainWindow main;
  make_credits(std::rand() & 1, main.credits, sizeof main.credits);
  if (build_main_window(main, *host, show_command) != 0) return 0;
  const int code = host->run_message_loop();
  // The main window is gone with its children and owned windows; the
  // groups are freed here once they exist.
  free_background_texture();
  g_main = nullptr;
  return code;
}
