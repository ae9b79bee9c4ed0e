#include "ui/tooltip.h"

#include <gtest/gtest.h>

#include "base/settings.h"
#include "platform/headless/headless_host.h"
#include "ui/font.h"

namespace {

using platform::HeadlessHost;
using platform::Window;

const char* const kRetryHelp =
    "INTENTAR ENVÍO\n--------------\n- Ocasiona el envío de todos los mensajes\n"
    "  presentes en la bandeja de salida.\n- Aquellos mensajes que lleguen con éxito\n"
    "  pasarán a la bandeja de elementos enviados.";

// A top-level window of the program with a child control that owns the
// tooltip; both count the presses they get.
struct Plain final : platform::WindowHandler {
  void on_mouse_down(platform::MouseButton, int, int, platform::KeyModifiers) override { ++presses; }
  int presses = 0;
};

class TooltipTest : public ::testing::Test {
 protected:
  explicit TooltipTest(platform::HeadlessMetrics metrics = {}) : host(metrics) {}
  void SetUp() override {
    reset_settings();
    settings().help_shown = 1;
    platform::WindowSpec shape;
    shape.class_name = "Owner";
    shape.width = 300;
    shape.height = 200;
    shape.visible = true;
    owner = host.create_window(shape, &owner_record);
    shape.kind = platform::WindowKind::child;
    shape.class_name = "Control";
    shape.parent = owner;
    shape.width = 40;
    shape.height = 20;
    control = host.create_window(shape, &control_record);
    add_front_window(owner);
    host.set_foreground_window(owner);
    ASSERT_EQ(create_tooltip(tip, host, control, kRetryHelp), 0);
  }
  void TearDown() override {
    remove_front_window(owner);
    reset_settings();
  }
  platform::Rect shown_at(int x, int y) {
    hide_tooltip(tip);
    show_tooltip(tip, x, y);
    return host.window_rect(tip.window);
  }

  HeadlessHost host;
  Plain owner_record, control_record;
  Window owner = nullptr;
  Window control = nullptr;
  Tooltip tip;
};

TEST(TooltipSize, ComesFromTheLongestLineAndTheLineCount) {
  struct Case {
    const char* text;
    int width, height;
  };
  const Case cases[] = {
      {kRetryHelp, 275, 53},  // the last line, 45 characters, is the longest
      {"", 5, 13},
      {"AB", 17, 13},
      {"A\n", 11, 21},
      {"\n\nXYZ\nQ", 23, 37},
  };
  for (const Case& k : cases) {
    int width = 0;
    int height = 0;
    measure_tooltip_text(k.text, &width, &height);
    EXPECT_EQ(width, k.width) << k.text;
    EXPECT_EQ(height, k.height) << k.text;
  }
}

TEST_F(TooltipTest, IsAHiddenPopupOfTheControlsTopLevelWindow) {
  EXPECT_EQ(tip.width, 275);
  EXPECT_EQ(tip.height, 53);
  EXPECT_STREQ(tip.text, kRetryHelp);
  EXPECT_EQ(host.spec_of(tip.window).kind, platform::WindowKind::popup);
  EXPECT_STREQ(host.spec_of(tip.window).class_name, "TinyTooltip");
  EXPECT_STREQ(host.spec_of(tip.window).title, "TinyTooltip");
  EXPECT_TRUE(host.spec_of(tip.window).thin_border);
  EXPECT_EQ(host.parent_of(tip.window), owner);
  EXPECT_FALSE(host.is_visible(tip.window));
  EXPECT_FALSE(tooltip_shown(tip));
}

// Shown, the popup lies above the program's windows and lets clicks
// through to them; shown or hidden, it never takes the activation, so the
// owner keeps its active look and tooltips keep showing.
TEST_F(TooltipTest, ShowsAboveTheProgramAndNeverTakesTheActivation) {
  // The program shows its window once the controls and their tooltips exist.
  host.show_window(owner, platform::show::normal);
  show_tooltip(tip, 10, 5);  // over the control (3, 22)-(43, 42) and the owner
  ASSERT_TRUE(tooltip_shown(tip));
  EXPECT_EQ(host.window_at(20, 30), tip.window);
  EXPECT_EQ(host.window_at(60, 70), tip.window);
  host.click_screen(20, 30);
  host.click_screen(60, 70);
  EXPECT_EQ(control_record.presses, 1);
  EXPECT_EQ(owner_record.presses, 1);
  host.set_foreground_window(tip.window);         // refused
  EXPECT_EQ(host.foreground_window(), owner);
  EXPECT_TRUE(host.is_active(owner));
  EXPECT_FALSE(host.is_active(tip.window));
  hide_tooltip(tip);
  EXPECT_FALSE(host.is_visible(tip.window));
  EXPECT_EQ(host.window_at(60, 80), owner);

  // Another program comes in front and goes away again: the owner, not a
  // popup, gets the foreground back, and the tooltip shows again.
  host.set_foreground_elsewhere();
  show_tooltip(tip, 50, 50);
  EXPECT_FALSE(tooltip_shown(tip));
  host.close_window_elsewhere();
  EXPECT_EQ(host.foreground_window(), owner);
  EXPECT_FALSE(host.is_active(tip.window));
  show_tooltip(tip, 50, 50);
  EXPECT_TRUE(tooltip_shown(tip));
  EXPECT_EQ(host.foreground_window(), owner);
}

TEST_F(TooltipTest, HangsBelowThePointerAndKeepsOnScreen) {
  struct Case {
    int x, y, left, top;
  };
  const Case cases[] = {
      {100, 300, 100, 320},
      {1000, 300, 741, 320},  // 1000 - (275 - 16)
      {748, 10, 748, 30},     // 748 + 275 = 1023 still fits
      {749, 10, 490, 30},     // 749 + 275 = 1024 does not
  };
  for (const Case& k : cases) {
    const platform::Rect r = shown_at(k.x, k.y);
    EXPECT_EQ(r.left, k.left) << k.x;
    EXPECT_EQ(r.top, k.top) << k.x;
    EXPECT_EQ(r.width(), 275);
    EXPECT_EQ(r.height(), 53);
  }
}

class NarrowScreenTooltip : public TooltipTest {
 protected:
  static platform::HeadlessMetrics narrow() {
    platform::HeadlessMetrics m;
    m.full_screen_width = 200;
    return m;
  }
  NarrowScreenTooltip() : TooltipTest(narrow()) {}
};

TEST_F(NarrowScreenTooltip, ShiftsBackByHalfWhenItWouldLeaveTheLeftEdge) {
  // shift 259 would put it at -109; reduced by 137 to 122.
  EXPECT_EQ(shown_at(150, 0).left, 28);
}

TEST_F(TooltipTest, ShowsOnlyWithHelpOnAndTheProgramInFront) {
  settings().help_shown = 0;
  show_tooltip(tip, 100, 100);
  EXPECT_FALSE(tooltip_shown(tip));
  settings().help_shown = 1;
  host.set_foreground_elsewhere();
  show_tooltip(tip, 100, 100);
  EXPECT_FALSE(tooltip_shown(tip));
  host.set_foreground_window(owner);
  show_tooltip(tip, 100, 100);
  EXPECT_TRUE(tooltip_shown(tip));
  // Already shown: it stays where it is, also when help goes off.
  show_tooltip(tip, 400, 400);
  EXPECT_EQ(host.window_rect(tip.window).left, 100);
  settings().help_shown = 0;
  EXPECT_TRUE(tooltip_shown(tip));
  hide_tooltip(tip);
  EXPECT_FALSE(tooltip_shown(tip));
  EXPECT_FALSE(host.is_visible(tip.window));
  // A control without a help text shows no empty box.
  Tooltip silent;
  ASSERT_EQ(create_tooltip(silent, host, control, ""), 0);
  show_tooltip(silent, 100, 100);
  EXPECT_FALSE(tooltip_shown(silent));
  EXPECT_FALSE(host.is_visible(silent.window));
}

TEST_F(TooltipTest, PaintsTheTextInBlackOnPaleYellow) {
  show_tooltip(tip, 10, 10);
  const MemoryCanvas client = host.compose_client(tip.window);
  ASSERT_EQ(client.width(), 273);  // inside the one-pixel border
  ASSERT_EQ(client.height(), 51);
  const Colour fill = rgb(255, 255, 128);
  EXPECT_EQ(client.pixel(0, 0), fill);
  EXPECT_EQ(client.pixel(272, 50), fill);
  // Every cell of the text at grid origin (1, 1): ink black, the rest fill.
  int column = 0;
  int row = 0;
  int ink = 0;
  for (const char* p = kRetryHelp; *p != '\0'; ++p) {
    if (*p == '\n') {
      ++row;
      column = 0;
      continue;
    }
    const unsigned char* bits = glyph_bits(static_cast<unsigned char>(*p));
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 6; ++j) {
        const bool on = bits != nullptr && bits[i * 6 + j] != 0;
        const int x = 1 + 6 * column + j;
        const int y = 1 + 8 * row + i;
        if (x >= 273 || y >= 51) continue;
        EXPECT_EQ(client.pixel(x, y), on ? rgb(0, 0, 0) : fill) << *p << " " << i << "," << j;
        ink += on ? 1 : 0;
      }
    }
    ++column;
  }
  EXPECT_GT(ink, 500);
}

TEST_F(TooltipTest, ALongHelpTextIsCut) {
  std::string longer(3000, 'x');
  Tooltip other;
  ASSERT_EQ(create_tooltip(other, host, control, longer.c_str()), 0);
  EXPECT_EQ(std::string(other.text), std::string(kTooltipTextSize - 1, 'x'));
  EXPECT_EQ(other.width, 6 * (kTooltipTextSize - 1) + 5);
}

}  // namespace
