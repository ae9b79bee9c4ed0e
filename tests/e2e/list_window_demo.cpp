// A test-only Windows program for tests/e2e/list_window_wine.sh: a popup
// at the screen's top-left corner holding one list (items in all three
// states, a bold one, one cut short, the fourth selected) and its scroll
// bar, on real windows. Enter or a double click on an item saves the list
// to "lista.vlx" in the working folder and ends the program.
#include "platform/window_host.h"
#include "model/list_file.h"
#include "ui/list_window.h"
#include "ui/texture.h"

namespace {

struct Backdrop final : platform::WindowHandler {
  void on_paint(Canvas& canvas) override {
    paint_background(canvas, {0, 0, canvas.width(), canvas.height()}, 0, 0);
  }
};

struct Demo {
  platform::WindowHost* host = nullptr;
  ListWindow list;
};

void save_and_quit(Demo& demo, const char*) {
  list_save(demo.list.model, "lista.vlx");
  demo.host->post_quit(0);
}

const char* const kItems[] = {
    "\x02" "Amigos\x01 ",
    "Ana García\x01" "600111222",
    "Bea\x01" "600333444",
    "Carlos\x01" "600555666",
    "Mensaje largo\x01Hola, llego a las nueve; guárdame sitio al fondo",
    "Dani\x01" "600777888",
    "\x02" "Trabajo\x01 ",
    "Elena\x01" "600999000",
    "Fran\x01" "611222333",
    "Gloria\x01" "622333444",
    "Héctor\x01" "633444555",
    "Inés\x01" "644555666",
    "Juan\x01" "655666777",
    "Karina\x01" "666777888",
    "Luis\x01" "677888999",
    "María\x01" "688999000",
    "Nuria\x01" "699000111",
    "Óscar\x01" "600121212",
    "Pablo\x01" "600343434",
    "Quique\x01" "600565656",
};

}  // namespace

int main() {
  platform::WindowHost* host = platform::system_window_host();
  if (host == nullptr) return 1;
  Backdrop backdrop;
  platform::WindowSpec shape;
  shape.kind = platform::WindowKind::popup;
  shape.class_name = "VorlixListDemo";
  shape.title = "Vorlix lista";
  shape.width = 236;
  shape.height = 134;
  shape.visible = true;
  const platform::Window window = host->create_window(shape, &backdrop);
  if (window == nullptr) return 1;

  Demo demo;
  demo.host = host;
  ListOptions options;
  options.on_activate = bind_callback<save_and_quit>(demo);
  options.delete_enabled = 1;
  options.value_column = 14;
  if (list_create(demo.list, *host, window, 10, 10, 200, 114, options) != 0) return 1;
  for (int i = 0; i < static_cast<int>(sizeof kItems / sizeof kItems[0]); ++i) {
    const int state = i == 2 || i == 5 ? kItemSending : i == 3 || i == 8 ? kItemFailed : kItemPlain;
    list_add(demo.list, kItems[i], state);
  }
  {
    demo.list.selection = 3;
  }
  host->invalidate(demo.list.window);
  host->set_focus(demo.list.window);

  const int code = host->run_message_loop();
  list_destroy(demo.list);
  host->destroy_window(window);
  free_background_texture();
  return code;
}
