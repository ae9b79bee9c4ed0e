#include "ui/button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/settings.h"
#include "platform/headless/headless_host.h"
#include "support/test_parent.h"
#include "ui/artwork.h"
#include "ui/tooltip.h"

namespace {

std::vector<int> g_clicks;
const ButtonClick record_click{[](void*, int state) { g_clicks.push_back(state); }, nullptr};

// A 4 x 3 face, bottom row first; K marks transparent pixels.
constexpr Colour K = IMAGE_KEY_COLOUR;
constexpr Colour A = rgb(200, 180, 210);
constexpr Colour B = rgb(60, 20, 70);
const Colour kFace[12] = {
    K, A, A, K,  // bottom row
    A, B, B, A,  //
    K, A, A, K,  // top row
};
const Image kFaceImage{4, 3, kFace};

class ButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    g_clicks.clear();
    reset_settings();
    parent_window = parent.open(host, 200, 100);
    ASSERT_NE(parent_window, nullptr);
  }
  void TearDown() override {
    remove_front_window(parent_window);
    reset_settings();
  }

  void make(ButtonKind kind) {
    ASSERT_EQ(create_button(button, host, parent_window, 20, 10, kFaceImage, kind, record_click,
                            "BOTON\n-----\n- Ayuda."),
              0);
  }

  platform::HeadlessHost host;
  TestParent parent;
  platform::Window parent_window = nullptr;
  Button button;
};

// The state machine of the header, walked row by row.
enum class Step { press, release, set0, set1 };
struct Walk {
  const char* name;
  ButtonKind kind;
  std::vector<Step> steps;
  std::vector<int> states;    // state after each step
  std::vector<int> clicks;    // on_click calls in order
  std::vector<int> repaints;  // 1: the step asked for a repaint
};

class ButtonWalk : public ButtonTest, public testing::WithParamInterface<Walk> {};

TEST_P(ButtonWalk, FollowsTheTable) {
  const Walk& walk = GetParam();
  make(walk.kind);
  for (std::size_t i = 0; i < walk.steps.size(); ++i) {
    host.update_window(button.window);
    switch (walk.steps[i]) {
      case Step::press: host.mouse_down(button.window, 2, 2); break;
      case Step::release: host.mouse_up(button.window, 2, 2); break;
      case Step::set0: set_button_state(button, 0); break;
      case Step::set1: set_button_state(button, 1); break;
    }
    EXPECT_EQ(button.state, walk.states[i]) << "after step " << i;
    EXPECT_EQ(host.needs_paint(button.window), walk.repaints[i] != 0) << "after step " << i;
  }
  EXPECT_EQ(g_clicks, walk.clicks);
  EXPECT_EQ(host.capture(), nullptr);
}

// Press and release repaint; set_button_state leaves that to its caller.
const Walk kWalks[] = {
    {"PushReportsZero", ButtonKind::push, {Step::press, Step::release}, {1, 0}, {0}, {1, 1}},
    {"ToggleOn", ButtonKind::toggle, {Step::press, Step::release}, {1, 1}, {1}, {1, 1}},
    {"ToggleOnThenOff", ButtonKind::toggle,
     {Step::press, Step::release, Step::press, Step::release}, {1, 1, 0, 0}, {1, 0},
     {1, 1, 1, 1}},
    {"SetStateCallsEvenWhenUnchanged", ButtonKind::toggle, {Step::set0, Step::set1, Step::set1},
     {0, 1, 1}, {0, 1, 1}, {0, 0, 0}},
    {"SetStateOnPush", ButtonKind::push, {Step::set1, Step::press, Step::release}, {1, 1, 0},
     {1, 0}, {0, 1, 1}},
    // A press that went to another window is no click here.
    {"ReleaseWithoutPress", ButtonKind::push, {Step::release}, {0}, {}, {0}},
};
INSTANTIATE_TEST_SUITE_P(Steps, ButtonWalk, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<Walk>& info) { return info.param.name; });

TEST_F(ButtonTest, ReleaseOutsideStillClicksBecauseTheMouseIsCaptured) {
  make(ButtonKind::push);
  host.mouse_down(button.window, 1, 1);
  EXPECT_EQ(host.capture(), button.window);
  // Released far from the button, over the parent.
  host.mouse_up(parent_window, 150, 80);
  EXPECT_EQ(g_clicks, std::vector<int>{0});
  EXPECT_EQ(button.state, 0);
  EXPECT_EQ(host.capture(), nullptr);
}

TEST_F(ButtonTest, DoubleClickSwitchesAToggleTwice) {
  make(ButtonKind::toggle);
  host.mouse_down(button.window, 1, 1);
  host.mouse_up(button.window, 1, 1);
  host.double_click(button.window, 1, 1);
  host.mouse_up(button.window, 1, 1);
  EXPECT_EQ(g_clicks, (std::vector<int>{1, 0}));
  EXPECT_EQ(button.state, 0);
}

TEST_F(ButtonTest, WindowIsOneRowTallerThanTheImageAlsoAfterAMove) {
  make(ButtonKind::push);
  const platform::WindowSpec& shape = host.spec_of(button.window);
  EXPECT_EQ(shape.class_name, std::string(kButtonClassName));
  EXPECT_EQ(shape.title, std::string(kButtonClassName));
  EXPECT_FALSE(shape.double_clicks);
  EXPECT_TRUE(host.is_visible(button.window));
  // Owned by the top-level window that holds the button, as the system does.
  EXPECT_EQ(host.parent_of(button.help.tooltip.window), parent_window);
  const platform::Point origin = host.client_to_screen(parent_window, {0, 0});
  EXPECT_EQ(host.window_rect(button.window).left - origin.x, 20);
  EXPECT_EQ(host.window_rect(button.window).top - origin.y, 10);
  EXPECT_EQ(host.client_rect(button.window).height(), 4);
  EXPECT_EQ(host.timers_of(button.window).at(kControlTimerId), kControlTimerPeriodMs);
  host.update_window(button.window);
  move_button(button, 30, 40);
  EXPECT_EQ(host.window_rect(button.window).left - origin.x, 30);
  EXPECT_EQ(host.window_rect(button.window).top - origin.y, 40);
  EXPECT_EQ(host.client_rect(button.window).width(), 4);
  EXPECT_EQ(host.client_rect(button.window).height(), 4);
  EXPECT_TRUE(host.needs_paint(button.window));
}

TEST(ButtonPaint, LeavesPixelsItDoesNotPaint) {
  constexpr Colour kBefore = rgb(1, 2, 3);
  Button button;
  init_button(button, kFaceImage, ButtonKind::toggle, ButtonClick{});

  MemoryCanvas up(4, 4, kBefore);
  paint_button(button, up);
  EXPECT_EQ(up.pixel(0, 0), kBefore);  // transparent corner
  EXPECT_EQ(up.pixel(1, 0), A);
  EXPECT_EQ(up.pixel(1, 1), B);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(up.pixel(x, 3), kBefore) << x;  // the extra row

  button.state = 1;
  MemoryCanvas down(4, 4, kBefore);
  paint_button(button, down);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(down.pixel(x, 0), kBefore) << x;  // top row
  for (int y = 0; y < 4; ++y) EXPECT_EQ(down.pixel(0, y), kBefore) << y;  // left column
  EXPECT_EQ(down.pixel(1, 1), kBefore);  // the transparent corner, shifted
  EXPECT_EQ(down.pixel(2, 1), pressed_colour(A));
  EXPECT_EQ(down.pixel(2, 2), pressed_colour(B));
  EXPECT_EQ(down.pixel(2, 3), pressed_colour(A));  // the bottom row uses the extra row
}

// A pressed face is drawn from the look worked out when the button is made:
// for every face of the program and for one whose pressed colour would be
// the key colour (drawn the slow way), the same pixels as the pressed look
// worked out at the paint.
TEST(ButtonPaint, PressedFacesKeptAreThePressedLook) {
  constexpr Colour kBefore = rgb(1, 2, 3);
  const Colour to_key = rgb(48, 16, 44);  // pressed: (48, 24, 44), the key colour
  ASSERT_EQ(pressed_colour(to_key), IMAGE_KEY_COLOUR);
  const Colour odd[4] = {A, to_key, K, B};
  std::vector<Image> faces{{2, 2, odd}};
  for (int i = 0; i < kImageCatalogueSize; ++i) faces.push_back(*kImageCatalogue[i].image);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const Image& face = faces[i];
    Button button;
    init_button(button, face, ButtonKind::toggle, ButtonClick{});
    EXPECT_EQ(button.pressed_face != nullptr, i != 0) << i;
    button.state = 1;
    MemoryCanvas kept(face.width + 1, face.height + 1, kBefore);
    paint_button(button, kept);
    MemoryCanvas worked_out(face.width + 1, face.height + 1, kBefore);
    draw_image(worked_out, 0, 0, face, true);
    EXPECT_TRUE(std::equal(kept.data(), kept.data() + (face.width + 1) * (face.height + 1),
                           worked_out.data()))
        << i;
  }
}

TEST_F(ButtonTest, TooltipShowsAfterTheRestAndHidesOnAnyMove) {
  settings().help_shown = 1;
  add_front_window(parent_window);
  host.set_foreground_window(parent_window);
  make(ButtonKind::push);
  const platform::Point inside = host.client_to_screen(button.window, {1, 1});

  host.set_pointer(inside);
  host.advance_time(250);  // the first tick only notes where the pointer is
  EXPECT_FALSE(tooltip_shown(button.help.tooltip));
  host.advance_time(250);
  EXPECT_TRUE(tooltip_shown(button.help.tooltip));
  host.advance_time(1000);  // stays while the pointer rests
  EXPECT_TRUE(tooltip_shown(button.help.tooltip));

  host.set_pointer({inside.x + 1, inside.y});
  host.advance_time(250);
  EXPECT_FALSE(tooltip_shown(button.help.tooltip));
  host.advance_time(250);
  EXPECT_TRUE(tooltip_shown(button.help.tooltip));

  // Resting outside the button shows nothing.
  host.set_pointer({inside.x + 100, inside.y});
  host.advance_time(1000);
  EXPECT_FALSE(tooltip_shown(button.help.tooltip));

  // Nor does resting on a hidden button.
  host.show_window(button.window, platform::show::hide);
  host.set_pointer(inside);
  host.advance_time(1000);
  EXPECT_FALSE(tooltip_shown(button.help.tooltip));
}

TEST_F(ButtonTest, DestroyTakesTheTooltipWithIt) {
  make(ButtonKind::push);
  platform::Window popup = button.help.tooltip.window;
  ASSERT_NE(popup, nullptr);
  destroy_button(button);
  EXPECT_FALSE(host.is_window(popup));
  EXPECT_EQ(button.window, nullptr);
}

}  // namespace
