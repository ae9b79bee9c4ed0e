// The compact button and the start of the update check, on a whole main
// window in the headless host.
#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "base/settings.h"
#include "base/status_line.h"
#include "platform/headless/headless_host.h"
#include "support/built_main_window.h"
#include "ui/texture.h"

namespace {

using platform::HeadlessHost;

// What the build hands to the update check's starter.
struct StartProbe {
  // Both pointers are borrowed from the fixture and must be set before the build, as capture_start
  // follows them unchecked.
  HeadlessHost* host = nullptr;
  MainWindow* main = nullptr;
  int starts = 0;
  bool window_existed = false;
  bool window_shown = false;
  UpdateRecord record;
};

// Samples the window's state at the moment of the call, because after the build the test could no
// longer tell whether the window was already shown. It copies the record for later checks and
// starts no real check.
int capture_start(StartProbe& probe, const UpdateRecord& record) {
  ++probe.starts;
  probe.window_existed = probe.host->is_window(probe.main->window);
  probe.window_shown = probe.host->is_visible(probe.main->window);
  probe.record = record;
  return 0;
}

class MainWindowActionsTest : public BuiltMainWindow {
 protected:
  void SetUp() override {
    BuiltMainWindow::SetUp();
    probe.host = &host;
    probe.main = &main;
    // This has to come before build(), which makes the call. The probe is bound by reference, so
    // what the call records is read straight from the fixture.
    main.start_update = bind_callback<capture_start>(probe);
  }
  void click_child(MainChild child) { click_on_screen(main_child_window(main, child)); }
  // Clicks just inside the field's corner to give it the focus, then types. It clears nothing
  // itself, so a caller wanting a fresh message empties the field first.
  void type_message(const std::string& text) {
    const platform::Rect r = host.window_rect(main_child_window(main, kChildMessage));
    host.click_screen(r.left + 3, r.top + 3);
    host.type_text(text.c_str());
  }

  StartProbe probe;
};

TEST_F(MainWindowActionsTest, CompactShortensTheMessageAndTheCountersFollow) {
  build();
  struct Case {
    std::string typed;
    std::string compacted;
    const char* chars_before;
    const char* chars_after;
    const char* parts_before;
    const char* parts_after;
  };
  std::string ques;
  std::string qs;
  // Sixty "que " make 240 characters, and two parts add 10, giving 250. Compacted to 120 they fit
  // one part, giving 125.
  for (int i = 0; i < 60; ++i) ques += "que ", qs += "q ";
  // Numbering is on: every part adds its five-character prefix.
  const Case cases[] = {
      {"que te quiero por que no", "q t quiero pq n", "029", "020", "01", "01"},
      {ques, qs, "250", "125", "02", "01"},
      {"hola,que tal", "hola,que tal", "017", "017", "01", "01"},
  };
  // In the last case "que" follows a comma instead of a space, and the text and both counters stay
  // unchanged.
  for (const Case& c : cases) {
    host.double_click(main_child_window(main, kChildMessage), 3, 3);  // a new message
    type_message(c.typed);
    ASSERT_EQ(text_of(kChildMessage), c.typed);
    EXPECT_EQ(text_of(kChildCharCount), c.chars_before);
    EXPECT_EQ(text_of(kChildPartCount), c.parts_before);
    click_child(kChildCompact);
    EXPECT_EQ(text_of(kChildMessage), c.compacted);
    EXPECT_EQ(text_of(kChildCharCount), c.chars_after);
    EXPECT_EQ(text_of(kChildPartCount), c.parts_after);
  }
}

TEST_F(MainWindowActionsTest, StartsTheUpdateCheckOnceWithTheProxyOfTheSettings) {
  // The proxy is set before the build because the record is filled from the settings during it.
  // The port is text here and the number 3128 in the record.
  settings().proxy_on = 1;
  std::snprintf(settings().proxy_host, sizeof settings().proxy_host, "127.0.0.1");
  std::snprintf(settings().proxy_port, sizeof settings().proxy_port, "3128");
  build();
  EXPECT_EQ(probe.starts, 1);
  EXPECT_TRUE(probe.window_existed);
  EXPECT_FALSE(probe.window_shown) << "the check starts before the window is shown";
  EXPECT_EQ(std::string(probe.record.proxy_host), "127.0.0.1");
  EXPECT_EQ(probe.record.proxy_port, 3128);
  EXPECT_EQ(std::string(probe.record.server_host), kWebHost);
  EXPECT_EQ(std::string(probe.record.version_text), kVersionText);
  EXPECT_EQ(probe.record.waits.web_port, 80);
  // Its shell call opens the bare web host, posted from the check's thread.
  probe.record.open_site();
  // Nothing opens until the posted work is run, which shows that open_site only queues the
  // request.
  EXPECT_TRUE(host.shell_open_calls().empty());
  host.run_posted();
  ASSERT_EQ(host.shell_open_calls().size(), 1u);
  EXPECT_EQ(host.shell_open_calls()[0], kWebHost);
}

}  // namespace
