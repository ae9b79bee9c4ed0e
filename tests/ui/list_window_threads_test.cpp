// A list used as the outbox is: a sender thread appends, marks and takes
// items while the GUI thread paints, types keys and drags in the same list.
// Under ThreadSanitizer this also checks that every access to the items,
// the view and the bar is guarded by the list's mutex.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_host.h"
#include "support/test_parent.h"
#include "ui/list_window.h"

namespace {

namespace key = platform::key;

// Item n's text: its own key and a value of a length and letter of its own,
// so that a text torn by a concurrent write does not pass for another one.
std::string item_text(int n) {
  static const int lengths[3] = {40, 600, kListMaxTextLength};
  std::string text = "k" + std::to_string(n) + "\x01";
  text.append(static_cast<std::size_t>(lengths[n % 3]) - text.size(),
              static_cast<char>('a' + n % 26));
  return text;
}

bool whole(const std::string& text) {
  if (text.size() < 2 || text[0] != 'k') return false;
  const int n = std::atoi(text.c_str() + 1);
  return text == item_text(n);
}

// Items the GUI's list starts with; the sender's are numbered below.
constexpr int kFirstOwn = 1000000;

struct Deletions {
  int count = 0;  // changed under the list's mutex only
};
void count_deletion(Deletions& d, const char*) { ++d.count; }

TEST(ListThreads, SenderAndGuiShareOneListWithoutTearing) {
  platform::HeadlessHost host;
  TestParent parent;
  const platform::Window parent_window = parent.open(host);
  ASSERT_NE(parent_window, nullptr);

  Deletions deletions;
  ListOptions options;
  options.on_delete = bind_callback<count_deletion>(deletions);
  options.delete_enabled = 1;
  options.value_column = 12;
  ListWindow list;
  ASSERT_EQ(list_create(list, host, parent_window, 10, 10, 200, 114, options), 0);
  for (int n = 0; n < 30; ++n) list_add(list, item_text(kFirstOwn + n).c_str(), kItemPlain);

  std::atomic<bool> stop{false};
  std::vector<int> appended;
  std::atomic<int> gui_rounds{0};
  int sender_rounds_during_gui = 0;
  int torn_taken = 0;
  std::thread sender([&] {
    for (int n = 0; n < kFirstOwn && !stop.load(); ++n) {
      if (gui_rounds.load() > 0) ++sender_rounds_during_gui;
      const int id = list_add(list, item_text(n).c_str(), kItemSending);
      if (id < 0) continue;
      appended.push_back(id);
      list_set_state(list, id, kItemFailed);
      if (n % 8 != 0) {  // most are sent; the rest stay failed
        char taken[kListSlotSize];
        if (list_take_by_id(list, id, taken, sizeof taken) == 1 && !whole(taken)) ++torn_taken;
      }
    }
  });

  const platform::Window bar = list.scroll.window;
  for (int i = 0; i < 150; ++i) {
    host.compose_client(list.window);
    host.compose_client(bar);
    host.mouse_down(list.window, 5, 17);
    host.mouse_move(list.window, 5, 3);
    host.mouse_move(list.window, 5, 130);
    host.mouse_move(list.window, 5, -20);
    host.mouse_up(list.window, 5, -20);
    host.key_down(key::down);
    host.key_down(key::end);
    if (i % 5 == 0) host.key_down(key::del);
    host.key_down(key::home);
    host.mouse_down(bar, 8, 20);
    host.mouse_move(bar, 8, 60);
    host.mouse_up(bar, 8, 60);
    host.mouse_down(bar, 8, 110);
    host.mouse_up(bar, 8, 110);
    gui_rounds.fetch_add(1);
  }
  stop.store(true);
  sender.join();

  EXPECT_GT(sender_rounds_during_gui, 0);
  EXPECT_EQ(torn_taken, 0);
  EXPECT_EQ(std::set<int>(appended.begin(), appended.end()).size(), appended.size());
  ListLock guard(list);
  std::set<int> ids;
  for (int i = 0; i < list.count; ++i) {
    EXPECT_TRUE(whole(list.texts[i])) << i;
    EXPECT_TRUE(ids.insert(list.ids[i]).second) << "id " << list.ids[i] << " twice";
    const bool from_sender = std::atoi(list.texts[i] + 1) < kFirstOwn;
    EXPECT_EQ(list.states[i], from_sender ? kItemFailed : kItemPlain) << i;
  }
  EXPECT_GT(deletions.count, 0);
  EXPECT_GE(list.selection, -1);
  EXPECT_LT(list.selection, list.count);
  EXPECT_EQ(list.scroll.total, list.count);
  list_destroy(list);
}

}  // namespace
