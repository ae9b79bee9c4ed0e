#include "app/config_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/main_window.h"
#include "base/settings.h"
#include "platform/headless/headless_host.h"
#include "support/frame_word.h"
#include "ui/artwork.h"
#include "ui/frame.h"
#include "ui/texture.h"

namespace {

using platform::HeadlessHost;

class ConfigDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    free_background_texture();
    ASSERT_EQ(build_main_window(main, host, platform::show::normal), 0);
  }
  void TearDown() override {
    host.destroy_window(main.window);
    destroy_main_controls(main);
    destroy_configuration_dialog(main.config);
    free_background_texture();
    reset_settings();
  }

  ConfigDialog& dialog() { return main.config; }
  Button& toggle() { return main_button(main, kChildConfigure); }
  bool shown() { return host.is_visible(dialog().window); }
  // A press and release in the middle of a window, as the user makes it.
  void click(platform::Window window) {
    const platform::Rect r = host.window_rect(window);
    host.click_screen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Empties a field with a double click and types into it.
  void retype(LcdDisplay& field, const char* text) {
    host.double_click(field.window, 3, 3);
    host.set_focus(field.window);
    host.type_text(text);
  }
  std::string count() { return lcd_text(main_lcd(main, kChildCharCount)); }

  HeadlessHost host;
  MainWindow main;
};

TEST_F(ConfigDialogTest, AFirstStartShowsItCentredWithTheDefaults) {
  ASSERT_TRUE(shown());
  EXPECT_EQ(toggle().state, 1);
  const platform::WindowSpec& shape = host.spec_of(dialog().window);
  EXPECT_STREQ(shape.class_name, "VorlixCfgDlg");
  EXPECT_STREQ(shape.title, "VorlixCfgDlg");
  EXPECT_EQ(shape.kind, platform::WindowKind::tool);
  EXPECT_EQ(host.parent_of(dialog().window), main.window);
  // Centred in the 1024 x 749 full-screen area.
  const platform::Rect r = host.window_rect(dialog().window);
  EXPECT_EQ(r.left, (1024 - 271) / 2);
  EXPECT_EQ(r.top, (749 - 209) / 2);
  EXPECT_EQ(r.width(), 271);
  EXPECT_EQ(r.height(), 209);
  EXPECT_EQ(lcd_text(dialog().fields[kFieldSignature]), "");
  EXPECT_EQ(lcd_text(dialog().fields[kFieldProxyHost]), kDefaultProxyHost);
  EXPECT_EQ(lcd_text(dialog().fields[kFieldProxyPort]), "8080");
  const int on[kConfigSwitchCount] = {0, 1, 1, 0};  // signature, numbering, reversed, proxy
  for (int i = 0; i < kConfigSwitchCount; ++i) EXPECT_EQ(dialog().buttons[i].state, on[i]) << i;
}

TEST_F(ConfigDialogTest, AcceptingTheSignatureRaisesTheCountWithNoKeyTyped) {
  EXPECT_EQ(count(), "005");  // an empty message with its "(1/1)"
  click(dialog().buttons[kSwitchNumbering].window);  // numbering off
  click(dialog().buttons[kConfigAccept].window);
  EXPECT_EQ(count(), "000");
  click(toggle().window);
  retype(dialog().fields[kFieldSignature], "Ana");
  click(dialog().buttons[kSwitchSignature].window);  // signature on
  EXPECT_EQ(count(), "000");  // nothing applied yet
  click(dialog().buttons[kConfigAccept].window);
  EXPECT_EQ(count(), "004");  // " Ana"
  EXPECT_STREQ(settings().signature, "Ana");
  EXPECT_EQ(settings().signature_on, 1);
  EXPECT_EQ(settings().numbering, 0);
  EXPECT_EQ(settings().reversed, 1);
  EXPECT_FALSE(shown());
  EXPECT_EQ(toggle().state, 0);
  EXPECT_TRUE(host.needs_paint(toggle().window));
}

// The blanks around a host name would keep the proxy from connecting, and
// the file would not give them back.
TEST_F(ConfigDialogTest, AcceptTakesTheProxyAsTypedBarTheBlanksAroundTheHost) {
  retype(dialog().fields[kFieldProxyHost], "  127.0.0.1 ");
  retype(dialog().fields[kFieldProxyPort], "3128x");
  click(dialog().buttons[kSwitchProxy].window);
  click(dialog().buttons[kConfigAccept].window);
  EXPECT_STREQ(settings().proxy_host, "127.0.0.1");
  EXPECT_STREQ(settings().proxy_port, "3128x");  // read as a number only when used
  EXPECT_EQ(settings().proxy_on, 1);
}

// Typing stops at 16 characters, but a longer host from the settings file
// is shown and accepted whole: accepting other changes never cuts it.
TEST_F(ConfigDialogTest, AcceptKeepsALongerStoredHost) {
  const char* host_name = "proxy.oficina-central.example.com";
  std::strcpy(settings().proxy_host, host_name);
  click(dialog().buttons[kConfigDiscard].window);
  click(toggle().window);
  ASSERT_TRUE(shown());
  EXPECT_EQ(lcd_text(dialog().fields[kFieldProxyHost]), host_name);
  retype(dialog().fields[kFieldSignature], "Ana");
  click(dialog().buttons[kConfigAccept].window);
  EXPECT_STREQ(settings().proxy_host, host_name);
  EXPECT_STREQ(settings().signature, "Ana");
}

TEST_F(ConfigDialogTest, DiscardOrTheToggleOffAppliesNothing) {
  retype(dialog().fields[kFieldProxyHost], "otro.example");
  click(dialog().buttons[kConfigDiscard].window);
  EXPECT_FALSE(shown());
  EXPECT_EQ(toggle().state, 0);
  EXPECT_STREQ(settings().proxy_host, kDefaultProxyHost);
  // Shown again, it shows the stored host.
  click(toggle().window);
  EXPECT_TRUE(shown());
  EXPECT_EQ(lcd_text(dialog().fields[kFieldProxyHost]), kDefaultProxyHost);
  // Switched off by its toggle, it hides and applies nothing.
  retype(dialog().fields[kFieldSignature], "nada");
  click(dialog().buttons[kSwitchSignature].window);
  click(toggle().window);
  EXPECT_FALSE(shown());
  EXPECT_STREQ(settings().signature, "");
  EXPECT_EQ(settings().signature_on, 0);
}

TEST_F(ConfigDialogTest, PaintsItsFrameLabelsAndControlsInPlace) {
  const MemoryCanvas whole = host.compose(dialog().window);
  // The frame's title word "Configuración" of style 4 in the active or the
  // inactive look, at (7, 3) with its shadow at (8, 4).
  const FrameWordInk ink = frame_word_ink(whole, kFrameConfig);
  EXPECT_GT(ink.letters, 60);
  EXPECT_EQ(ink.wrong, 0);
  // Each label's drawn pixels at x = 14 in the client area.
  const MemoryCanvas client = host.compose_client(dialog().window);
  struct Label {
    const Image* image;
    int y;
  };
  for (const Label& label : {Label{&kLabelFirma, 16}, Label{&kLabelNumerar, 38},
                             Label{&kLabelInvertir, 60}, Label{&kLabelProxySwitch, 82},
                             Label{&kLabelProxyHost, 104}, Label{&kLabelProxyPort, 126}}) {
    int drawn = 0;
    for (int r = 0; r < label.image->height; ++r) {
      for (int col = 0; col < label.image->width; ++col) {
        const Colour v = label.image->pixels[r * label.image->width + col];
        if (v == IMAGE_KEY_COLOUR) continue;
        ++drawn;
        // The label is drawn bottom row first.
        ASSERT_EQ(client.pixel(14 + col, label.y + label.image->height - 1 - r), v) << label.y;
      }
    }
    EXPECT_GT(drawn, 20) << label.y;
  }
  // The controls at their places in the client area.
  const platform::Point o = host.client_to_screen(dialog().window, {0, 0});
  const int h = host.client_rect(dialog().window).height();
  auto at = [&](platform::Window w) {
    const platform::Rect r = host.window_rect(w);
    return platform::Point{r.left - o.x, r.top - o.y};
  };
  EXPECT_EQ(at(dialog().fields[kFieldSignature].window).x, 62);
  EXPECT_EQ(at(dialog().fields[kFieldSignature].window).y, 13);
  EXPECT_EQ(at(dialog().fields[kFieldProxyHost].window).y, 104);
  EXPECT_EQ(at(dialog().fields[kFieldProxyPort].window).y, 126);
  EXPECT_EQ(at(dialog().buttons[kSwitchProxy].window).x, 218);
  EXPECT_EQ(at(dialog().buttons[kSwitchProxy].window).y, 80);
  EXPECT_EQ(at(dialog().buttons[kConfigDiscard].window).x, 271 - 115);
  EXPECT_EQ(at(dialog().buttons[kConfigAccept].window).x, 271 - 65);
  EXPECT_EQ(at(dialog().buttons[kConfigAccept].window).y, 209 - 55);
  // Below the port field and inside the client area.
  EXPECT_GT(at(dialog().buttons[kConfigAccept].window).y, 126 + 15);
  EXPECT_LE(at(dialog().buttons[kConfigAccept].window).y + 23, h);
}

TEST_F(ConfigDialogTest, TheSignatureFieldTakes24Characters) {
  retype(dialog().fields[kFieldSignature], std::string(30, 'x').c_str());
  EXPECT_EQ(lcd_text(dialog().fields[kFieldSignature]).size(), 24u);
  retype(dialog().fields[kFieldProxyPort], "1234567890");
  EXPECT_EQ(lcd_text(dialog().fields[kFieldProxyPort]), "12345678");
}

}  // namespace
