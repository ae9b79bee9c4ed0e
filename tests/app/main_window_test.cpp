#include "app/main_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/settings.h"
#include "core/sender.h"
#include "base/status_line.h"
#include "platform/headless/headless_host.h"
#include "support/built_main_window.h"
#include "ui/artwork.h"
#include "ui/font.h"
#include "ui/texture.h"
#include "ui/tooltip.h"

namespace {

using platform::HeadlessHost;

constexpr Colour kTitle = rgb(208, 208, 255);
constexpr Colour kAddress = rgb(255, 255, 0);

// Every ink pixel of a row of glyph cells from (x, y) has the colour; where
// a shadow was asked for, the pixel one right and down of each ink pixel
// that no ink covers is black.
void expect_line(const Canvas& c, int x, int y, const std::string& text, Colour colour,
                 bool shadow) {
  int ink = 0;
  for (std::size_t n = 0; n < text.size(); ++n) {
    const unsigned char* bits = glyph_bits(static_cast<unsigned char>(text[n]));
    if (bits == nullptr) continue;
    auto on = [&](int i, int j) { return i < 8 && j < 6 && bits[i * 6 + j] != 0; };
    const int cell = x + 6 * static_cast<int>(n);
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 6; ++j) {
        if (!on(i, j)) continue;
        ++ink;
        ASSERT_EQ(c.pixel(cell + j, y + i), colour) << text << " [" << n << "] " << i << "," << j;
        if (shadow && !on(i + 1, j + 1)) {
          ASSERT_EQ(c.pixel(cell + j + 1, y + i + 1), 0u) << text << " [" << n << "] shadow";
        }
      }
    }
  }
  EXPECT_GT(ink, 3 * static_cast<int>(text.size()));
}

// The image's visible pixels at (x, y), normal look.
void expect_image(const Canvas& c, int x, int y, const Image& image) {
  int drawn = 0;
  for (int r = 0; r < image.height; ++r) {
    for (int col = 0; col < image.width; ++col) {
      const Colour v = image.pixels[r * image.width + col];
      if (v == IMAGE_KEY_COLOUR) continue;
      ++drawn;
      ASSERT_EQ(c.pixel(x + col, y + image.height - 1 - r), v) << r << "," << col;
    }
  }
  EXPECT_GT(drawn, 20);
}

class MainWindowTest : public BuiltMainWindow {
 protected:
  void SetUp() override {
    BuiltMainWindow::SetUp();
    build();
  }
  int client_width() const { return host.client_rect(main.window).width(); }
  // A child's window rectangle in the main window's client pixels.
  platform::Rect child_rect(MainChild child) const {
    return in_client(main.window, main_child_window(main, child));
  }
  // A press and release in the middle of a child, as the user makes it.
  void click_child(MainChild child) { click_on_screen(main_child_window(main, child)); }
  std::string address() const { return std::string("http://") + kWebHost; }
};

TEST(Credits, EitherNameComesFirst) {
  char credits[kCreditsSize];
  make_credits(0, credits, sizeof credits);
  EXPECT_EQ(std::string(credits), std::string(kCreditNames[0]) + "  y  " + kCreditNames[1]);
  make_credits(1, credits, sizeof credits);
  EXPECT_EQ(std::string(credits), std::string(kCreditNames[1]) + "  y  " + kCreditNames[0]);
}

TEST_F(MainWindowTest, IsTheVersionWindowAtTheOriginInFront) {
  const platform::WindowSpec& shape = host.spec_of(main.window);
  EXPECT_STREQ(shape.class_name, "Vorlix v2.0");
  EXPECT_STREQ(shape.title, "Vorlix v2.0");
  EXPECT_EQ(shape.kind, platform::WindowKind::top_level);
  EXPECT_EQ(shape.icon_resource, 132);
  const platform::Rect r = host.window_rect(main.window);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.width(), 512);
  EXPECT_EQ(r.height(), 201);
  EXPECT_TRUE(host.is_visible(main.window));
  EXPECT_EQ(settings().help_shown, 1);  // no settings file: help on
  EXPECT_TRUE(program_in_front(host));
}

// A window whose painter says it sets every pixel is shown by the Windows
// host without looking for pixels left alone: one it missed would show
// whatever the last paint put there. Each such painter, over a canvas
// holding a colour no painter writes, leaves none of it (twice: the second
// paint draws from what the first kept).
TEST_F(MainWindowTest, PaintersThatClaimTheWholeClientSetEveryPixel) {
  constexpr Colour kNeverPainted = 0xFF000000u;
  int claimed = 0;
  for (platform::Window window : host.windows()) {
    platform::WindowHandler* handler = host.handler_of(window);
    if (handler == nullptr || !handler->paints_whole_client()) continue;
    ++claimed;
    const platform::Rect client = host.client_rect(window);
    for (int paint = 0; paint < 2; ++paint) {
      MemoryCanvas canvas(client.width(), client.height(), kNeverPainted);
      handler->on_paint(canvas);
      for (int i = 0; i < client.width() * client.height(); ++i) {
        ASSERT_NE(canvas.data()[i], kNeverPainted)
            << host.spec_of(window).class_name << " pixel " << i % client.width() << ","
            << i / client.width() << " paint " << paint;
      }
    }
  }
  EXPECT_GT(claimed, 5);  // the main window, its fields, lists and scroll bars at least
}

TEST_F(MainWindowTest, PaintsHelpBandTitleAddressAndCredits) {
  const MemoryCanvas c = host.compose_client(main.window);
  const int w = client_width();
  ASSERT_EQ(w, 506);
  const Canvas& texture = *background_texture();
  // The help band, 22 rows, with its text from grid origin (3, 3).
  EXPECT_EQ(c.pixel(0, 0), kHelpBandColour);
  EXPECT_EQ(c.pixel(w - 1, 0), kHelpBandColour);
  EXPECT_EQ(c.pixel(w - 1, 21), kHelpBandColour);
  EXPECT_EQ(c.pixel(0, 21), kHelpBandColour);
  const char* second_line = std::strchr(kMainHelpText, '\n') + 1;
  expect_line(c, 3, 3, std::string(kMainHelpText, second_line - 1), kHelpTextColour, false);
  expect_line(c, 3, 11, second_line, kHelpTextColour, false);
  // Below it the texture from source row 0.
  for (int x = 240; x < 260; ++x) EXPECT_EQ(c.pixel(x, 22), texture.pixel(x, 22)) << x;
  // Centred lines: x = (W - 6n) / 2 + 50.
  expect_line(c, (w - 66) / 2 + 50, 131, "Vorlix v2.0", kTitle, true);
  expect_line(c, (w - 6 * static_cast<int>(address().size())) / 2 + 50, 143, address(),
              kAddress, true);
  const int n = static_cast<int>(std::strlen(main.credits));
  expect_line(c, (w - 6 * n) / 2 + 50, 155, main.credits, kTitle, true);
  expect_image(c, 374, 34, kLabelCaracteres);
  expect_image(c, 374, 54, kLabelSubmensajes);
  expect_image(c, 392, 81, kLabelEnviar);
  expect_image(c, 10, 105, kLabelNombreContacto);
  expect_image(c, 306, 105, kLabelTelefono);
}

// Left alone, the window asks the system for nothing: no repaint, whatever
// the pointer rests on, and with the pointer away not even a reading of it,
// as no control ticks; over a control, one reading a round. A focused
// message field repaints itself, and only itself, for its caret.
TEST_F(MainWindowTest, LeftAloneItRepaintsNothingAndReadsThePointerOncePerTick) {
  const platform::Window send = main_child_window(main, kChildSend);
  struct Place {
    bool over_send;
    int pointer_reads;
  };
  for (const Place place : {Place{false, 0}, Place{true, 8}}) {
    if (place.over_send) {
      host.mouse_move(send, 10, 5);
    } else {
      host.set_pointer({900, 700});
    }
    host.advance_time(1000);  // the tooltip settles
    host.paint_pending();
    host.reset_call_counts();
    for (int tick = 0; tick < 8; ++tick) {
      host.advance_time(kControlTimerPeriodMs);
      host.paint_pending();
    }
    EXPECT_EQ(host.call_counts().paints, 0);
    EXPECT_EQ(host.call_counts().invalidates, 0);
    EXPECT_EQ(host.call_counts().pointer_reads, place.pointer_reads);
  }
  const platform::Window message = main_child_window(main, kChildMessage);
  host.click(message, 5, 5);
  host.set_pointer({900, 700});
  host.advance_time(1000);
  host.paint_pending();
  host.reset_call_counts();
  for (int tick = 0; tick < 8; ++tick) {
    host.advance_time(kControlTimerPeriodMs);
    for (platform::Window w : host.windows()) {
      // Hidden windows are never painted, whatever they wait for.
      EXPECT_EQ(host.is_visible(w) && host.needs_paint(w), w == message)
          << host.spec_of(w).class_name;
    }
    host.paint_pending();
  }
  EXPECT_EQ(host.call_counts().paints, 8);
}

TEST_F(MainWindowTest, WithoutHelpEverythingMovesUp22) {
  set_help_shown(main, 0);
  EXPECT_EQ(settings().help_shown, 0);
  const platform::Rect r = host.window_rect(main.window);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.height(), 179);
  const MemoryCanvas c = host.compose_client(main.window);
  const int w = client_width();
  ASSERT_EQ(c.height(), 154);
  const Canvas& texture = *background_texture();
  // No band: the texture from source row 22, moving with the content.
  for (int x = 0; x < w; x += 7) {
    EXPECT_EQ(c.pixel(x, 0), texture.pixel(x, 22)) << x;
    EXPECT_EQ(c.pixel(x, 8), texture.pixel(x, 30)) << x;  // above every child
  }
  expect_line(c, (w - 66) / 2 + 50, 109, "Vorlix v2.0", kTitle, true);
  expect_line(c, (w - 6 * static_cast<int>(address().size())) / 2 + 50, 121, address(),
              kAddress, true);
  expect_image(c, 374, 12, kLabelCaracteres);
  expect_image(c, 306, 83, kLabelTelefono);
  set_help_shown(main, 1);
  EXPECT_EQ(host.window_rect(main.window).height(), 201);
  EXPECT_EQ(host.compose_client(main.window).pixel(0, 0), kHelpBandColour);
}

TEST_F(MainWindowTest, FrameIsStyleZeroAndFollowsActivation) {
  const InkArt& word = kTitleMainWindow;
  auto letter_colour = [&](const MemoryCanvas& c) {
    for (int i = 0; i < word.height; ++i) {
      for (int j = 0; j < word.width; ++j) {
        if (word.bits[i * word.width + j] != 0) return c.pixel(7 + j, 3 + i);
      }
    }
    return Colour{1};
  };
  MemoryCanvas shot = host.compose(main.window);
  EXPECT_EQ(shot.pixel(200, 0), 0u);
  EXPECT_EQ(shot.pixel(200, 200), 0u);
  EXPECT_EQ(letter_colour(shot), rgb(192, 192, 255));
  EXPECT_EQ(shot.pixel(487, 11), rgb(32, 32, 32));  // the close cross, W - 25 + 12
  host.set_foreground_elsewhere();
  shot = host.compose(main.window);
  EXPECT_EQ(letter_colour(shot), rgb(64, 64, 85));
  // When the program becomes active through another of its windows, the
  // main window comes to the front.
  struct Panel final : platform::WindowHandler {} panel_record;
  platform::WindowSpec shape;
  shape.kind = platform::WindowKind::tool;
  shape.class_name = "StickyWindow1";
  shape.parent = main.window;
  const platform::Window panel = host.create_window(shape, &panel_record);
  host.set_foreground_window(panel);
  EXPECT_EQ(host.foreground_window(), main.window);
  host.destroy_window(panel);  // before its record goes
}

TEST_F(MainWindowTest, FrameSpotsCloseAndMinimise) {
  struct Case {
    int x, y;
    bool minimised;
  };
  // Spots: top + 2 < y < top + 26; close right - 16 < x < right - 4,
  // minimise right - 28 < x < right - 16 (right = 512).
  const Case misses[] = {{496, 10, false}, {508, 10, false}, {502, 2, false}, {484, 10, false},
                         {485, 3, true},   {495, 21, true}};
  for (const Case& k : misses) {
    host.show_window(main.window, platform::show::normal);
    host.click_screen(k.x, k.y);
    EXPECT_TRUE(host.is_window(main.window)) << k.x << "," << k.y;
    EXPECT_EQ(host.is_minimized(main.window), k.minimised) << k.x << "," << k.y;
  }
  EXPECT_FALSE(host.quit_code().has_value());
  host.show_window(main.window, platform::show::normal);
  host.click_screen(497, 3);
  EXPECT_FALSE(host.is_window(main.window));
  EXPECT_EQ(main.window, nullptr);
  EXPECT_EQ(host.quit_code(), 0);
  EXPECT_FALSE(program_in_front(host));
}

TEST_F(MainWindowTest, WebAddressClickOpensTheBareHost) {
  const int w = client_width();
  const int m = static_cast<int>(address().size());
  const int lo = (w - 6 * m) / 2 + 43;
  const int hi = (w + 6 * m) / 2 + 45;
  struct Case {
    int help, x, y;
    bool opens;
  };
  const Case cases[] = {
      {1, lo, 141, true},      {1, hi, 151, true},      {1, lo - 1, 145, false},
      {1, hi + 1, 145, false}, {1, 300, 140, false},    {1, 300, 152, false},
      {0, 300, 119, true},     {0, 300, 129, true},     {0, 300, 141, false},
      {0, 300, 118, false},
  };
  for (const Case& k : cases) {
    set_help_shown(main, k.help);
    const std::size_t before = host.shell_open_calls().size();
    host.click(main.window, k.x, k.y);
    const std::size_t after = host.shell_open_calls().size();
    EXPECT_EQ(after - before, k.opens ? 1u : 0u) << k.help << " " << k.x << "," << k.y;
    if (k.opens) {
      EXPECT_EQ(host.shell_open_calls().back(), kWebHost);
    }
  }
  // A right click opens nothing.
  set_help_shown(main, 1);
  host.click(main.window, 300, 145, platform::MouseButton::right);
  EXPECT_EQ(host.shell_open_calls().size(), 4u);
}

bool is_button(int child) { return child >= kChildSend; }

// The toggles a first start switches on.
bool on_at_first_start(int child) {
  return child == kChildServers || child == kChildAgenda || child == kChildTray ||
         child == kChildHelp || child == kChildConfigure;
}

TEST_F(MainWindowTest, HelpToggleMovesEveryChild22AndResizesTheWindow) {
  // Places with the help band shown; buttons are one row taller than
  // their images.
  struct Place {
    MainChild child;
    int x, y, width, height;
  };
  const Place places[] = {
      {kChildMessage, 10, 32, 349, 63},    {kChildName, 160, 104, 127, 15},
      {kChildNumber, 370, 104, 79, 15},    {kChildCharCount, 468, 32, 25, 15},
      {kChildPartCount, 474, 54, 19, 15},  {kChildSend, 452, 75, 42, 23},
      {kChildAddContact, 462, 103, 32, 18}, {kChildServers, 10, 128, 32, 18},
      {kChildAgenda, 10, 149, 32, 18},     {kChildTray, 47, 128, 32, 18},
      {kChildHelp, 47, 149, 32, 18},       {kChildConfigure, 453, 145, 42, 23},
      {kChildCompact, 84, 128, 32, 19},    {kChildConfirmation, 84, 149, 32, 19},
      {kChildLog, 121, 128, 32, 19},       {kChildStatusBar, 121, 149, 32, 19},
  };
  ASSERT_EQ(std::size(places), static_cast<std::size_t>(kMainChildCount));
  auto expect_places = [&](int h) {
    for (const Place& p : places) {
      const platform::Window w = main_child_window(main, p.child);
      ASSERT_NE(w, nullptr) << p.child;
      EXPECT_EQ(host.parent_of(w), main.window) << p.child;
      EXPECT_STREQ(host.spec_of(w).class_name,
                   is_button(p.child) ? "VorlixButtonWindowClass" : "VorlixLiquidCrystalDisplay");
      const platform::Rect r = child_rect(p.child);
      EXPECT_EQ(r.left, p.x) << p.child << " h " << h;
      EXPECT_EQ(r.top, p.y - h) << p.child << " h " << h;
      EXPECT_EQ(r.width(), p.width) << p.child;
      EXPECT_EQ(r.height(), p.height) << p.child;
    }
  };
  expect_places(0);
  click_child(kChildHelp);
  EXPECT_EQ(settings().help_shown, 0);
  EXPECT_EQ(main_button(main, kChildHelp).state, 0);
  EXPECT_EQ(host.window_rect(main.window).height(), 179);
  EXPECT_EQ(host.window_rect(main.window).top, 0);
  expect_places(22);
  click_child(kChildHelp);  // at its new place
  EXPECT_EQ(settings().help_shown, 1);
  EXPECT_EQ(host.window_rect(main.window).height(), 201);
  expect_places(0);
}

TEST_F(MainWindowTest, ButtonFacesShowAndTheFirstStartTogglesAreOn) {
  const MemoryCanvas c = host.compose_client(main.window);
  const struct {
    MainChild child;
    const Image* face;
  } faces[] = {
      {kChildSend, &kButtonSend},       {kChildAddContact, &kButtonAddContact},
      {kChildServers, &kButtonServers}, {kChildAgenda, &kButtonAgenda},
      {kChildTray, &kButtonTray},       {kChildHelp, &kButtonHelp},
      {kChildConfigure, &kButtonConfigure}, {kChildCompact, &kButtonCompact},
      {kChildConfirmation, &kButtonConfirmation}, {kChildLog, &kButtonLog},
      {kChildStatusBar, &kButtonStatusBar},
  };
  const Canvas& texture = *background_texture();
  for (const auto& f : faces) {
    const bool on = on_at_first_start(f.child);
    EXPECT_EQ(main_button(main, f.child).state, on ? 1 : 0) << f.child;
    const platform::Rect r = child_rect(f.child);
    const Image& image = *f.face;
    ASSERT_EQ(r.height(), image.height + 1);
    std::vector<char> drawn(static_cast<std::size_t>(r.width()) * r.height(), 0);
    int seen = 0;
    for (int row = 0; row < image.height; ++row) {
      for (int col = 0; col < image.width; ++col) {
        const Colour v = image.pixels[row * image.width + col];
        if (v == IMAGE_KEY_COLOUR) continue;
        // The pressed look sits one pixel right and down, in its colours.
        const int x = on ? col + 1 : col;
        const int y = on ? image.height - row : image.height - 1 - row;
        if (x >= image.width) continue;
        ++seen;
        drawn[y * r.width() + x] = 1;
        ASSERT_EQ(c.pixel(r.left + x, r.top + y), on ? pressed_colour(v) : v)
            << f.child << " " << row << "," << col;
      }
    }
    EXPECT_GT(seen, 100) << f.child;
    // Where the look draws nothing, the window's background shows.
    for (int y = 0; y < r.height(); ++y) {
      for (int x = 0; x < r.width(); ++x) {
        if (drawn[y * r.width() + x]) continue;
        ASSERT_EQ(c.pixel(r.left + x, r.top + y), texture.pixel(r.left + x, r.top + y))
            << f.child << " " << x << "," << y;
      }
    }
  }
}

// Counters for gateway 0 (140 characters per part), reckoned by hand:
// n = ceil(L / 140); with numbering n = ceil((L + 5n) / 140) once; shown
// length L + 5n with numbering; L counts " " + signature when it is on.
TEST_F(MainWindowTest, TypingIntoTheMessageUpdatesBothCounters) {
  struct Case {
    int length;
    int numbering;
    const char* signature;  // nullptr: signature off
    const char* chars;
    const char* parts;
  };
  const Case cases[] = {
      {0, 1, nullptr, "005", "01"},    // empty: one part, one prefix
      {0, 0, nullptr, "000", "01"},
      {135, 1, nullptr, "140", "01"},  // 135 + 5 fits
      {136, 1, nullptr, "146", "02"},  // 141 > 140: two parts, two prefixes
      {140, 0, nullptr, "140", "01"},
      {141, 0, nullptr, "141", "02"},
      {134, 1, "Ana", "148", "02"},    // L = 138, 138 + 5 > 140
      {130, 0, "", "131", "01"},       // an empty signature still adds its space
      {300, 1, nullptr, "315", "03"},  // ceil(300/140) = 3; ceil(315/140) = 3
  };
  for (const Case& k : cases) {
    settings().numbering = k.numbering;
    settings().signature_on = k.signature != nullptr ? 1 : 0;
    std::snprintf(settings().signature, sizeof settings().signature, "%s",
                  k.signature != nullptr ? k.signature : "");
    std::string text;
    for (int i = 0; i < k.length; ++i) text += "hola mundo"[i % 10];
    retype(kChildMessage, text);
    ASSERT_EQ(text_of(kChildMessage), text);
    EXPECT_EQ(text_of(kChildCharCount), k.chars) << k.length << " " << k.numbering;
    EXPECT_EQ(text_of(kChildPartCount), k.parts) << k.length << " " << k.numbering;
  }
  // Backspace counts too: 136 -> 135 characters, back to one part.
  settings().numbering = 1;
  settings().signature_on = 0;
  retype(kChildMessage, std::string(136, 'x'));
  EXPECT_EQ(text_of(kChildPartCount), "02");
  host.key_down(platform::key::back);
  EXPECT_EQ(text_of(kChildCharCount), "140");
  EXPECT_EQ(text_of(kChildPartCount), "01");
}

TEST_F(MainWindowTest, CountersStartFromTheEmptyMessage) {
  // Refreshed once at the build: numbering is on before any settings file.
  EXPECT_EQ(text_of(kChildCharCount), "005");
  EXPECT_EQ(text_of(kChildPartCount), "01");
}

TEST_F(MainWindowTest, FieldsTakeWhatTheirKindAllows) {
  const std::string long_text(1100, 'b');
  struct Case {
    MainChild child;
    std::string typed;
    std::string kept;
  };
  const Case cases[] = {
      {kChildMessage, long_text, std::string(996, 'b')},
      {kChildName, "Maria Jose de la Fuente Olmedo y Garcia", "Maria Jose de la Fuente Olme"},
      {kChildNumber, "6a1b2-345 678 9012345", "612345678901234"},
  };
  for (const Case& k : cases) {
    retype(k.child, k.typed);
    EXPECT_EQ(text_of(k.child), k.kept) << k.child;
  }
  // The counters only show: a click gives them the focus, typing changes
  // nothing and a double click does not clear them.
  retype(kChildMessage, "hola");
  for (MainChild counter : {kChildCharCount, kChildPartCount}) {
    const std::string shown = text_of(counter);
    click_child(counter);
    host.type_text("77");
    host.key_down(platform::key::back);
    host.double_click(main_child_window(main, counter), 3, 3);
    EXPECT_EQ(text_of(counter), shown) << counter;
  }
  EXPECT_EQ(text_of(kChildMessage), "hola");
}

TEST_F(MainWindowTest, ButtonsPressAndReleaseAndOnlyTheLogAndReplyPageOpen) {
  reset_status_line();
  retype(kChildMessage, "hola");
  retype(kChildNumber, "612345678");
  struct Case {
    MainChild child;
    const char* opens;  // nullptr: nothing
  };
  // The send button sends (main_window_send_test.cpp).
  const Case cases[] = {
      {kChildAddContact, nullptr},
      {kChildServers, nullptr},    {kChildAgenda, nullptr},
      {kChildTray, nullptr},       {kChildConfigure, nullptr},
      {kChildCompact, nullptr},    {kChildConfirmation, "respuesta.html"},
      {kChildLog, "log.html"},     {kChildStatusBar, nullptr},
  };
  for (const Case& k : cases) {
    Button& button = main_button(main, k.child);
    const int before = button.state;
    const std::size_t opened = host.shell_open_calls().size();
    click_child(k.child);
    EXPECT_EQ(button.state, button.toggle ? 1 - before : 0) << k.child;
    ASSERT_EQ(host.shell_open_calls().size(), opened + (k.opens != nullptr ? 1 : 0)) << k.child;
    if (k.opens != nullptr) {
      EXPECT_EQ(host.shell_open_calls().back(), k.opens);
    }
    // Nothing was sent, reported or cleared, and the layout stayed.
    EXPECT_EQ(text_of(kChildMessage), "hola") << k.child;
    EXPECT_EQ(text_of(kChildNumber), "612345678") << k.child;
    EXPECT_EQ(status_snapshot().count, 0) << k.child;
    EXPECT_EQ(host.window_rect(main.window).height(), 201) << k.child;
  }
}

// A host whose n-th child window of a window of one kind (the main
// window, or a panel) cannot be created.
class FailingChildHost final : public platform::WindowHost {
 public:
  FailingChildHost(HeadlessHost& inner, platform::WindowKind parent_kind, int failing_child)
      : inner_(inner), parent_kind_(parent_kind), failing_(failing_child) {}
  platform::Window create_window(const platform::WindowSpec& shape,
                                 platform::WindowHandler* handler) override {
    if (shape.kind == platform::WindowKind::child &&
        inner_.spec_of(shape.parent).kind == parent_kind_ && ++children_ == failing_) {
      return nullptr;
    }
    return inner_.create_window(shape, handler);
  }
  void destroy_window(platform::Window w) override { inner_.destroy_window(w); }
  bool is_window(platform::Window w) const override { return inner_.is_window(w); }
  platform::WindowHandler* handler_of(platform::Window w) const override {
    return inner_.handler_of(w);
  }
  platform::Window parent_of(platform::Window w) const override { return inner_.parent_of(w); }
  void move_window(platform::Window w, int x, int y, int width, int height,
                   bool repaint) override {
    inner_.move_window(w, x, y, width, height, repaint);
  }
  void show_window(platform::Window w, int command) override { inner_.show_window(w, command); }
  void show_popup(platform::Window w, int x, int y, int width, int height) override {
    inner_.show_popup(w, x, y, width, height);
  }
  bool is_visible(platform::Window w) const override { return inner_.is_visible(w); }
  bool is_minimized(platform::Window w) const override { return inner_.is_minimized(w); }
  void invalidate(platform::Window w) override { inner_.invalidate(w); }
  void update_window(platform::Window w) override { inner_.update_window(w); }
  void redraw_frame(platform::Window w) override { inner_.redraw_frame(w); }
  platform::Rect window_rect(platform::Window w) const override { return inner_.window_rect(w); }
  platform::Rect client_rect(platform::Window w) const override { return inner_.client_rect(w); }
  platform::Point client_to_screen(platform::Window w, platform::Point p) const override {
    return inner_.client_to_screen(w, p);
  }
  void set_timer(platform::Window w, int id, int period) override {
    inner_.set_timer(w, id, period);
  }
  void kill_timer(platform::Window w, int id) override { inner_.kill_timer(w, id); }
  void restart_timers(int id) override { inner_.restart_timers(id); }
  void set_capture(platform::Window w) override { inner_.set_capture(w); }
  void release_capture() override { inner_.release_capture(); }
  platform::Window capture() const override { return inner_.capture(); }
  void set_focus(platform::Window w) override { inner_.set_focus(w); }
  platform::Window focus() const override { return inner_.focus(); }
  bool key_pressed(int key) const override { return inner_.key_pressed(key); }
  platform::Point pointer_position() const override { return inner_.pointer_position(); }
  std::uint32_t tick_ms() const override { return inner_.tick_ms(); }
  platform::Window foreground_window() const override { return inner_.foreground_window(); }
  void set_foreground_window(platform::Window w) override { inner_.set_foreground_window(w); }
  int metric(platform::Metric m) const override { return inner_.metric(m); }
  platform::Rect work_area(platform::Window w) const override { return inner_.work_area(w); }
  void fit_interface(int width, int height) override { inner_.fit_interface(width, height); }
  int shell_open(platform::Window owner, const char* target) override {
    return inner_.shell_open(owner, target);
  }
  std::string clipboard_text() override { return inner_.clipboard_text(); }
  bool ask_retry(const char* title, const char* text) override { return inner_.ask_retry(title, text); }
  int run_message_loop() override { return inner_.run_message_loop(); }
  void post_quit(int code) override { inner_.post_quit(code); }
  void post(platform::PostedWork work) override { inner_.post(work); }

 private:
  HeadlessHost& inner_;
  platform::WindowKind parent_kind_;
  int failing_;
  int children_ = 0;
};

TEST(MainWindowBuild, AControlThatCannotBeCreatedFailsTheBuildAndLeavesNothing) {
  // The main window's children in creation order: 1 message field ... 5
  // part count, 6 send ... 16 status bar; a panel's first control.
  using platform::WindowKind;
  const struct {
    WindowKind parent;
    int child;
  } cases[] = {{WindowKind::top_level, 1},  {WindowKind::top_level, 3},
               {WindowKind::top_level, 5},  {WindowKind::top_level, 6},
               {WindowKind::top_level, 11}, {WindowKind::top_level, 16},
               {WindowKind::tool, 1}};
  for (const auto& k : cases) {
    const int failing = k.child + (k.parent == WindowKind::tool ? 100 : 0);
    reset_settings();
    HeadlessHost inner;
    FailingChildHost host(inner, k.parent, k.child);
    MainWindow main;
    EXPECT_EQ(build_main_window(main, host, platform::show::normal), -1) << failing;
    for (platform::Window w : inner.windows()) {
      ADD_FAILURE() << failing << ": " << inner.spec_of(w).class_name << " is left";
    }
    EXPECT_EQ(main.window, nullptr);
      EXPECT_FALSE(inner.quit_code().has_value()) << failing;
    EXPECT_FALSE(program_in_front(inner));
    for (LcdDisplay& lcd : main.lcds) EXPECT_EQ(lcd.mutex, nullptr) << failing;
  }
  reset_settings();
}

}  // namespace
