#include "app/main_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/settings.h"
#include "platform/headless/headless_host.h"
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

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    free_background_texture();
    make_credits(0, main.credits, sizeof main.credits);
    ASSERT_EQ(build_main_window(main, host, platform::show::normal), 0);
    ASSERT_NE(main.window, nullptr);
  }
  void TearDown() override {
    host.destroy_window(main.window);
    free_background_texture();
    reset_settings();
  }
  int client_width() const { return host.client_rect(main.window).width(); }
  std::string address() const { return std::string("http://") + kWebHost; }

  HeadlessHost host;
  MainWindow main;
};

TEST(Credits, EitherNameComesFirst) {
  char credits[kCreditsSize];
  make_credits(0, credits, sizeof credits);
  EXPECT_EQ(std::string(credits), std::string(kCreditNames[0]) + "  y  " + kCreditNames[1]);
  make_credits(1, credits, sizeof credits);
  EXPECT_EQ(std::string(credits), std::string(kCreditNames[1]) + "  y  " + kCreditNames[0]);
}

TEST_F(MainWindowTest, IsTheVersionWindowAtTheOriginInFront) {
  const platform::WindowSpec& spec = host.spec_of(main.window);
  EXPECT_STREQ(spec.class_name, "Vorlix v2.0");
  EXPECT_STREQ(spec.title, "Vorlix v2.0");
  EXPECT_EQ(spec.kind, platform::WindowKind::top_level);
  EXPECT_EQ(spec.icon_resource, 132);
  const platform::Rect r = host.window_rect(main.window);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.width(), 512);
  EXPECT_EQ(r.height(), 201);
  EXPECT_TRUE(host.is_visible(main.window));
  EXPECT_EQ(settings().help_shown, 1);  // no settings file: help on
  EXPECT_EQ(main_window(), &main);
  EXPECT_TRUE(program_in_front(host));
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

TEST_F(MainWindowTest, WithoutHelpEverythingMovesUp22) {
  set_help_shown(0);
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
    EXPECT_EQ(c.pixel(x, 10), texture.pixel(x, 32)) << x;
  }
  expect_line(c, (w - 66) / 2 + 50, 109, "Vorlix v2.0", kTitle, true);
  expect_line(c, (w - 6 * static_cast<int>(address().size())) / 2 + 50, 121, address(),
              kAddress, true);
  expect_image(c, 374, 12, kLabelCaracteres);
  expect_image(c, 306, 83, kLabelTelefono);
  set_help_shown(1);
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
  platform::WindowSpec spec;
  spec.kind = platform::WindowKind::tool;
  spec.class_name = "StickyWindow1";
  spec.parent = main.window;
  const platform::Window panel = host.create_window(spec, &panel_record);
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
  EXPECT_EQ(main_window(), nullptr);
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
    set_help_shown(k.help);
    const std::size_t before = host.shell_open_calls().size();
    host.click(main.window, k.x, k.y);
    const std::size_t after = host.shell_open_calls().size();
    EXPECT_EQ(after - before, k.opens ? 1u : 0u) << k.help << " " << k.x << "," << k.y;
    if (k.opens) {
      EXPECT_EQ(host.shell_open_calls().back(), kWebHost);
    }
  }
  // A right click opens nothing.
  set_help_shown(1);
  host.click(main.window, 300, 145, platform::MouseButton::right);
  EXPECT_EQ(host.shell_open_calls().size(), 4u);
}

}  // namespace
