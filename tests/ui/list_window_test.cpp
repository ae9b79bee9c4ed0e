/*
 * Tests the list window: its store of keyed texts, keys, mouse, dragging, row drawing and
 * painting. An item is one string whose key and value are separated by \x01, with a leading \x02
 * for bold, and it carries an id and a state that stay with it when it moves. Store and key tests
 * work on a list set up by init_list without a window; ListWindowTest creates list and scroll bar
 * in a headless host and sends mouse events. The list's top_row and the bar's position describe
 * the same view, so tests that scroll through the bar call scroll_sync after setting the position.
 */
#include "ui/list_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "support/list_contents.h"
#include "support/test_parent.h"
#include "ui/font.h"
#include "ui/texture.h"

namespace {

namespace key = platform::key;

// What the callbacks were called with.
struct Calls {
  // Kept as string copies, so what was recorded does not depend on how long the list keeps the
  // text it passed.
  std::vector<std::string> activated;
  std::vector<std::string> deleted;
};

void record_activate(Calls& calls, const char* text) { calls.activated.emplace_back(text); }
void record_delete(Calls& calls, const char* text) { calls.deleted.emplace_back(text); }

// Both callbacks are bound to the caller's Calls, which must live as long as the list may call
// them; the tests declare it before the list for that reason.
ListOptions options_for(Calls& calls, int accept_empty, int duplicates) {
  ListOptions options;
  options.on_activate = bind_callback<record_activate>(calls);
  options.on_delete = bind_callback<record_delete>(calls);
  options.delete_enabled = 1;
  options.accept_empty_value = accept_empty;
  options.allow_duplicates = duplicates;
  options.value_column = 20;
  return options;
}

// A list of n items "item<i>\x01<i>" (ids 0..n-1), no window.
void fill(ListWindow& list, int n, int state = kItemPlain) {
  // Ids match the indices when the list is new, because ids are handed out from 0. Key and value
  // both carry the number, so each item can be told apart by its text too.
  for (int i = 0; i < n; ++i) {
    const std::string text = "item" + std::to_string(i) + "\x01" + std::to_string(i);
    list_add(list, text.c_str(), state);
  }
}

// ----------------------------------------------------------------- adding

struct AddCase {
  const char* name;
  int accept_empty;
  int duplicates;
  std::vector<std::string> before;  // added first, in order
  std::string added;
  // An appended item gives its new id. Both a replacement and a refusal give -1, so the texts and
  // ids below are needed to tell the two apart.
  int result;  // list_add's answer for the added text
  std::vector<std::string> after;
  std::vector<int> ids;
};

class ListAdd : public testing::TestWithParam<AddCase> {};

TEST_P(ListAdd, FollowsTheKeyRules) {
  const AddCase& c = GetParam();
  Calls calls;
  ListWindow list;
  ASSERT_EQ(init_list(list, 200, 114, options_for(calls, c.accept_empty, c.duplicates)), 0);
  for (const std::string& text : c.before) list_add(list, text.c_str(), kItemPlain);
  // Added with another state than the items before it.
  EXPECT_EQ(list_add(list, c.added.c_str(), kItemFailed), c.result);
  EXPECT_EQ(texts_of(list), c.after);
  EXPECT_EQ(ids_of(list), c.ids);
}

// The literals are split after \x01 because a hex escape takes every hex digit that follows, so
// digits or letters up to f would become part of it. The empty key rules compare values: against
// Ana 600 and Bea 700, a new 700 is refused since the last item has it, while 600 is appended
// although Ana has it.
const AddCase kAdds[] = {
    // The key compares with A-Z folded: the text is replaced, the id stays.
    {"SameKeyOtherCaseReplacesKeepingTheId", 0, 0, {"Ana\x01" "600"}, "ANA\x01" "700", -1,
     {"ANA\x01" "700"}, {0}},
    {"NewKeyAppends", 0, 0, {"Ana\x01" "600"}, "Bea\x01" "700", 1,
     {"Ana\x01" "600", "Bea\x01" "700"}, {0, 1}},
    // Accented capitals are not folded.
    {"AccentsAreNotFolded", 0, 0, {"Ángel\x01" "1"}, "ángel\x01" "2", 1,
     {"Ángel\x01" "1", "ángel\x01" "2"}, {0, 1}},
    // The bold marker belongs to the key.
    {"BoldMarkerIsPartOfTheKey", 0, 0, {"\x02" "amigos\x01 "}, "amigos\x01" "6", 1,
     {"\x02" "amigos\x01 ", "amigos\x01" "6"}, {0, 1}},
    {"NoSeparatorRefusedWithoutEmptyValues", 0, 0, {}, "hola", -1, {}, {}},
    {"EmptyValueRefusedWithoutEmptyValues", 0, 0, {"Ana\x01" "600"}, "Ana\x01", -1,
     {"Ana\x01" "600"}, {0}},
    // The trays: empty values and duplicates.
    {"NoSeparatorAppendedToATray", 1, 1, {}, "hola", 0, {"hola"}, {0}},
    {"DuplicatesAppended", 1, 1, {"Ana\x01" "600"}, "ana\x01" "600", 1,
     {"Ana\x01" "600", "ana\x01" "600"}, {0, 1}},
    // An empty key: against the value of the first item with an empty key...
    {"EmptyKeySameValueAsAnEmptyKeyItem", 0, 0, {"\x01" "600", "Bea\x01" "700"}, "\x01" "600",
     -1, {"\x01" "600", "Bea\x01" "700"}, {0, 1}},
    {"EmptyKeyOtherValueThanTheEmptyKeyItem", 0, 0, {"\x01" "600", "Bea\x01" "700"},
     "\x01" "700", 2, {"\x01" "600", "Bea\x01" "700", "\x01" "700"}, {0, 1, 2}},
    // ...or, without one, of the last item.
    {"EmptyKeySameValueAsTheLastItem", 0, 0, {"Ana\x01" "600", "Bea\x01" "700"}, "\x01" "700",
     -1, {"Ana\x01" "600", "Bea\x01" "700"}, {0, 1}},
    {"EmptyKeyOtherValueThanTheLastItem", 0, 0, {"Ana\x01" "600", "Bea\x01" "700"},
     "\x01" "600", 2, {"Ana\x01" "600", "Bea\x01" "700", "\x01" "600"}, {0, 1, 2}},
    {"EmptyKeyIntoAnEmptyList", 0, 0, {}, "\x01" "600", 0, {"\x01" "600"}, {0}},
};
INSTANTIATE_TEST_SUITE_P(Rules, ListAdd, testing::ValuesIn(kAdds),
                         [](const testing::TestParamInfo<AddCase>& info) {
                           return info.param.name;
                         });

// Replacing changes the text alone: the failed state passed with the second add is ignored and the
// item goes on as sending. With default options both the same-key rule and the refusal of empty
// values hold.
TEST(ListStore, StateIsKeptOnReplaceAndLongTextsAreCut) {
  ListWindow list;
  ASSERT_EQ(init_list(list, 200, 114, {}), 0);
  EXPECT_EQ(list_add(list, "Ana\x01" "600", kItemSending), 0);
  EXPECT_EQ(list_add(list, "ana\x01" "601", kItemFailed), -1);
  EXPECT_EQ(states_of(list), std::vector<int>{kItemSending});
  const std::string long_text = "Bea\x01" + std::string(3000, 'v');
  EXPECT_EQ(list_add(list, long_text.c_str(), kItemPlain), 1);
  // The cut counts the whole string, key and separator included, not just the value.
  EXPECT_EQ(texts_of(list)[1], long_text.substr(0, kListMaxTextLength));
}

// The limit is on the number of items. A text whose key exists needs no new slot, so it still goes
// in; since that answers -1 as well, the last text is checked.
TEST(ListStore, AFullListRefusesAppendsButStillReplaces) {
  ListWindow list;
  ASSERT_EQ(init_list(list, 200, 114, {}), 0);
  fill(list, kListCapacity);
  EXPECT_EQ(list_add(list, "extra\x01" "1", kItemPlain), -1);
  EXPECT_EQ(list_count(list), kListCapacity);
  EXPECT_EQ(list_add(list, "ITEM1023\x01" "new", kItemPlain), -1);
  EXPECT_EQ(texts_of(list).back(), "ITEM1023\x01" "new");
  // The scroll bar's total follows the item count.
  EXPECT_EQ(list.scroll.total, kListCapacity);
  // Ids are never reused: the next append after a removal gets 1024.
  list_remove_at(list, 0);
  // 1023 items remain after the removal, so an index would be 1023; the answer 1024 shows that it
  // is an id.
  EXPECT_EQ(list_add(list, "extra\x01" "1", kItemPlain), kListCapacity);
}

// ----------------------------------------------------------------- removing

struct RemoveCase {
  const char* name;
  int count;
  int selection;
  int removed;
  // The selection is an index and does not follow its item. With 1 selected, removing item 0
  // leaves it at 1, which is now the next item. It drops when it would point past the end, from 2
  // to 1 or from 0 to -1.
  int want_selection;
};

class ListRemove : public testing::TestWithParam<RemoveCase> {};

TEST_P(ListRemove, KeepsTheSelectionInsideTheItems) {
  const RemoveCase& c = GetParam();
  Calls calls;
  ListWindow list;
  ASSERT_EQ(init_list(list, 200, 114, options_for(calls, 0, 0)), 0);
  fill(list, c.count);
  // Written directly, as these lists have no window to click in.
  list.selection = c.selection;
  list_remove_at(list, c.removed);
  EXPECT_EQ(list.selection, c.want_selection);
  EXPECT_EQ(list.model.count, c.count - 1);
  // The callback must get the text of the item that went, once, and not that of the item that took
  // its place.
  EXPECT_EQ(calls.deleted,
            std::vector<std::string>{"item" + std::to_string(c.removed) + "\x01" +
                                     std::to_string(c.removed)});
}

const RemoveCase kRemoves[] = {
    {"SelectedLastItem", 3, 2, 2, 1},
    {"OnlyItem", 1, 0, 0, -1},
    {"ItemAboveTheSelection", 3, 1, 0, 1},
    {"NoSelection", 3, -1, 1, -1},
};
INSTANTIATE_TEST_SUITE_P(Cases, ListRemove, testing::ValuesIn(kRemoves),
                         [](const testing::TestParamInfo<RemoveCase>& info) {
                           return info.param.name;
                         });

// Taking copies the items out and removes them in list order, and each one is reported to
// on_delete just as a plain removal is.
TEST(ListStore, TakeByIdAndByStateRemoveInListOrder) {
  Calls calls;
  ListWindow list;
  ASSERT_EQ(init_list(list, 200, 114, options_for(calls, 1, 1)), 0);
  fill(list, 6);
  list_set_state(list, 1, kItemFailed);
  list_set_state(list, 2, kItemFailed);
  list_set_state(list, 4, kItemFailed);
  list_set_state(list, 99, kItemFailed);  // no such id: nothing
  EXPECT_EQ(states_of(list), (std::vector<int>{0, 2, 2, 0, 2, 0}));

  // Room for a full list, as the call below passes no limit. It is on the heap because that many
  // slots would be large for the stack.
  const auto taken = std::make_unique<ListSlot[]>(kListCapacity);
  ASSERT_EQ(list_take_by_state(list, kItemFailed, taken.get()), 3);
  EXPECT_STREQ(taken[0], "item1\x01" "1");
  EXPECT_STREQ(taken[1], "item2\x01" "2");
  EXPECT_STREQ(taken[2], "item4\x01" "4");
  EXPECT_EQ(ids_of(list), (std::vector<int>{0, 3, 5}));
  EXPECT_EQ(calls.deleted.size(), 3u);

  char text[kListSlotSize];
  // 1 means found and removed. The second try with the same id gives 0 and leaves the list alone.
  EXPECT_EQ(list_take_by_id(list, 3, text, sizeof text), 1);
  EXPECT_STREQ(text, "item3\x01" "3");
  EXPECT_EQ(list_take_by_id(list, 3, text, sizeof text), 0);
  EXPECT_EQ(ids_of(list), (std::vector<int>{0, 5}));
  // A small destination gets the text cut; an index past the items, nothing.
  char small[4];
  // A cut text still counts as success: four bytes hold "ite" and the closing zero. Index 2 is
  // past the two items left, and the destination is then made empty rather than left with the old
  // text.
  EXPECT_EQ(list_get_text(list, 1, small, sizeof small), 0);
  EXPECT_STREQ(small, "ite");
  EXPECT_EQ(list_get_text(list, 2, small, sizeof small), -1);
  EXPECT_STREQ(small, "");
}

// With room for two, the first two failed items go and the rest stay in the list, so a further
// call could fetch them.
TEST(ListStore, TakeByStateStopsAtTheDestinationsCapacity) {
  ListWindow list;
  ASSERT_EQ(init_list(list, 200, 114, {}), 0);
  fill(list, 5, kItemFailed);
  ListSlot taken[2];
  EXPECT_EQ(list_take_by_state(list, kItemFailed, taken, 2), 2);
  EXPECT_EQ(ids_of(list), (std::vector<int>{2, 3, 4}));
}

// A callback may call back into its own list; an on_delete that removes
// other items still lets the right item go, once.
struct Reentrant {
  ListWindow* list = nullptr;
  int removals = 0;
};
// Removes the first item while item2 is being deleted. That removal calls back here with item0,
// which does not match, so the nesting ends after one level.
void remove_first_too(Reentrant& r, const char* text) {
  ++r.removals;
  if (std::strcmp(text, "item2\x01" "2") == 0) list_remove_at(*r.list, 0);
}

// The nested removal shifts the indices. Were the outer call to use index 2 on the remaining 1, 2,
// 3, item 3 would go in place of item 2; the ids left, 1 and 3, show that it does not.
TEST(ListStore, OnDeleteMayChangeItsOwnList) {
  Reentrant r;
  ListWindow list;
  r.list = &list;
  ListOptions options;
  options.on_delete = bind_callback<remove_first_too>(r);
  ASSERT_EQ(init_list(list, 200, 114, options), 0);
  fill(list, 4);
  list_remove_at(list, 2);
  EXPECT_EQ(ids_of(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(r.removals, 2);
}

// ----------------------------------------------------------------- keys

struct KeyCase {
  const char* name;
  int count;
  int selection;
  int top_row;
  int key;
  int delete_enabled;
  // An index into all items, not a row of the view; -1 means no selection.
  int want_selection;
  int want_top;
  int want_count;
  int activations;
};

class ListKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ListKeys, FollowTheKeyTable) {
  const KeyCase& c = GetParam();
  Calls calls;
  ListOptions options = options_for(calls, 0, 0);
  options.delete_enabled = c.delete_enabled;
  ListWindow list;
  ASSERT_EQ(init_list(list, 200, 114, options), 0);  // 14 rows
  fill(list, c.count);
  list.selection = c.selection;
  // The position is set on the bar and carried to top_row by scroll_sync, after the fill because
  // the range depends on the number of items. Twenty items with 14 visible allow 0 to 6.
  list.scroll.position = c.top_row;
  scroll_sync(list.scroll);
  ASSERT_EQ(list.top_row, c.top_row);
  list_key_down(list, c.key);
  EXPECT_EQ(list.selection, c.want_selection);
  EXPECT_EQ(list.top_row, c.want_top);
  // Keys that scroll must move the bar along with the list.
  EXPECT_EQ(list.scroll.position, c.want_top);
  EXPECT_EQ(list.model.count, c.want_count);
  EXPECT_EQ(static_cast<int>(calls.activated.size()), c.activations);
}

// The view moves just enough to show the selection. From top 0, rows 0 to 13 are visible, so going
// down to 14 makes the top 1. End in 20 items gives 20 - 14 = 6, and in 5 items it stays 0. Down
// without a selection starts at item 0. Delete on the last of five items goes from 4 to 3.
const KeyCase kKeys[] = {
    {"UpInsideTheView", 20, 5, 0, key::up, 1, 4, 0, 20, 0},
    {"UpAboveTheViewScrollsOneRow", 20, 5, 5, key::up, 1, 4, 4, 20, 0},
    {"UpAtTheFirstItem", 20, 0, 0, key::up, 1, 0, 0, 20, 0},
    {"DownBelowTheViewScrollsOneRow", 20, 13, 0, key::down, 1, 14, 1, 20, 0},
    {"DownAtTheLastItem", 20, 19, 6, key::down, 1, 19, 6, 20, 0},
    {"DownWithoutSelectionSelectsTheFirst", 20, -1, 0, key::down, 1, 0, 0, 20, 0},
    {"HomeOnAnEmptyList", 0, -1, 0, key::home, 1, -1, 0, 0, 0},
    {"Home", 20, 15, 6, key::home, 1, 0, 0, 20, 0},
    {"End", 20, 0, 0, key::end, 1, 19, 6, 20, 0},
    {"EndOfAShortList", 5, 0, 0, key::end, 1, 4, 0, 5, 0},
    {"EnterActivates", 5, 2, 0, key::enter, 1, 2, 0, 5, 1},
    {"EnterWithoutSelection", 5, -1, 0, key::enter, 1, -1, 0, 5, 0},
    {"DeleteRemovesTheSelection", 5, 4, 0, key::del, 1, 3, 0, 4, 0},
    {"DeleteWithoutSelection", 5, -1, 0, key::del, 1, -1, 0, 5, 0},
    {"DeleteNotEnabled", 5, 2, 0, key::del, 0, 2, 0, 5, 0},
    {"OtherKey", 5, 2, 0, key::page_down, 1, 2, 0, 5, 0},
};
INSTANTIATE_TEST_SUITE_P(Table, ListKeys, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return info.param.name;
                         });

// ----------------------------------------------------------------- windows

class ListWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    parent_window = parent.open(host);
    ASSERT_NE(parent_window, nullptr);
  }
  // Runs after each test, including the one that has destroyed the list itself, so list_destroy
  // has to accept a list that is already gone.
  void TearDown() override { list_destroy(list); }

  // Creates the list at (10, 20), which puts the bar at x 10 + width. The items are added after
  // creation, so ids start at 0 here too.
  void make(int items, int width = 200, int height = 114) {
    ASSERT_EQ(list_create(list, host, parent_window, 10, 20, width, height,
                          options_for(calls, 0, 0)),
              0);
    fill(list, items);
  }

  platform::HeadlessHost host;
  TestParent parent;
  platform::Window parent_window = nullptr;
  // Declared before the list, so the callbacks' target is destroyed after it.
  Calls calls;
  ListWindow list;
};

// The bar is not a child of the list but stands beside it in the same parent, so it has to be
// created, placed and destroyed along with its list.
TEST_F(ListWindowTest, ListAndBarAreSiblingsWithTheirClassesAndMutexNames) {
  make(0);
  const platform::WindowSpec& shape = host.spec_of(list.window);
  EXPECT_STREQ(shape.class_name, "PlayListWindow");
  EXPECT_TRUE(shape.double_clicks);
  EXPECT_EQ(host.parent_of(list.window), parent_window);
  EXPECT_STREQ(host.spec_of(list.scroll.window).class_name, "ScrollWindow");
  EXPECT_FALSE(host.spec_of(list.scroll.window).double_clicks);
  EXPECT_EQ(host.parent_of(list.scroll.window), parent_window);
  const platform::Point origin = host.client_to_screen(parent_window, {0, 0});
  const platform::Rect bar = host.window_rect(list.scroll.window);
  EXPECT_EQ(bar.left - origin.x, 210);
  EXPECT_EQ(bar.top - origin.y, 20);
  EXPECT_EQ(bar.width(), 16);
  EXPECT_EQ(bar.height(), 114);
  // 114 / 8 leaves 14 whole rows; the 2 pixels left over do not count as one. The bar's page is
  // the same number.
  EXPECT_EQ(list.visible_rows, 14);
  EXPECT_EQ(list.scroll.page, 14);

  // Every list takes the next serial number.
  int first = -1;
  ASSERT_EQ(std::sscanf(list.mutex_name, "plmutex%d", &first), 1);
  ListWindow other;
  // The serial number is taken in init_list, so a list without a window uses one up as well.
  ASSERT_EQ(init_list(other, 10, 10, {}), 0);
  EXPECT_EQ(std::string(other.mutex_name), "plmutex" + std::to_string(first + 1));

  // The bar goes with its list.
  const platform::Window bar_window = list.scroll.window;
  list_destroy(list);
  EXPECT_FALSE(host.is_window(bar_window));
  // A destroyed list refuses new items with -1.
  EXPECT_EQ(list_add(list, "Ana\x01" "1", 0), -1);
}

TEST_F(ListWindowTest, MoveResizesListAndBar) {
  make(30);
  // 16 is the last start with 14 of 30 rows visible. At 80 pixels 10 rows fit, and the last start
  // becomes 20, so the view can stay at 16.
  list.scroll.position = 16;
  scroll_sync(list.scroll);
  list_move(list, 40, 30, 150, 80);
  EXPECT_EQ(list.visible_rows, 10);
  EXPECT_EQ(list.scroll.page, 10);
  EXPECT_EQ(list.scroll.height, 80);
  // track 48, 20 hidden rows: the least thumb; the view re-clamped.
  EXPECT_EQ(list.scroll.thumb_length, 8);
  EXPECT_EQ(list.top_row, 16);
  const platform::Point origin = host.client_to_screen(parent_window, {0, 0});
  EXPECT_EQ(host.window_rect(list.window).left - origin.x, 40);
  // The bar keeps to the list's right edge: 40 + 150.
  EXPECT_EQ(host.window_rect(list.scroll.window).left - origin.x, 190);
  EXPECT_EQ(host.client_rect(list.window).height(), 80);
}

TEST_F(ListWindowTest, PressSelectsCapturesAndTakesTheFocus) {
  make(3);
  // y 60 is row 7 of a list of three. The press still takes the focus, but selects nothing and
  // starts no drag, so there is no capture.
  host.mouse_down(list.window, 5, 60);  // below the items
  EXPECT_EQ(host.focus(), list.window);
  EXPECT_EQ(list.selection, -1);
  EXPECT_EQ(host.capture(), nullptr);
  host.mouse_down(list.window, 5, 9);
  EXPECT_EQ(list.selection, 1);
  EXPECT_EQ(host.capture(), list.window);
  host.mouse_up(list.window, 5, 9);
  EXPECT_EQ(host.capture(), nullptr);
  EXPECT_EQ(list.dragging, 0);
  // The double click activates the item once and Enter activates the selected item again, hence
  // two equal entries.
  host.double_click(list.window, 5, 9);
  host.key_down(key::enter);
  EXPECT_EQ(calls.activated,
            (std::vector<std::string>{"item1\x01" "1", "item1\x01" "1"}));
}

// Dragging moves the item at once with each mouse move, not on release. Text, id and state travel
// together, and the selection follows the dragged item.
TEST_F(ListWindowTest, DraggingTheThirdItemToTheFirstRow) {
  make(3);
  list_set_state(list, 2, kItemFailed);
  host.mouse_down(list.window, 5, 17);
  host.mouse_move(list.window, 5, 12);  // row 1
  // -7 / 8 is 0 in integer division, so this is still the first row; the edge above begins at -8.
  host.mouse_move(list.window, 5, -7);  // still row 0 of the view
  host.mouse_up(list.window, 5, -7);
  EXPECT_EQ(texts_of(list), (std::vector<std::string>{"item2\x01" "2", "item0\x01" "0",
                                                      "item1\x01" "1"}));
  EXPECT_EQ(ids_of(list), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(states_of(list), (std::vector<int>{kItemFailed, 0, 0}));
  EXPECT_EQ(list.selection, 0);
  // And back down to the last row.
  host.mouse_down(list.window, 5, 0);
  // Goes from row 0 straight to row 2. The items between move up by one, giving 0, 1, 2; a swap of
  // the two ends would have given 1, 0, 2.
  host.mouse_move(list.window, 5, 23);
  host.mouse_move(list.window, 5, 40);  // no item there: ignored
  host.mouse_up(list.window, 5, 40);
  EXPECT_EQ(ids_of(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list.selection, 2);
}

// The drag hangs on the capture, not on the mouse button message: no mouse_up comes here, yet
// losing the capture must end it, or the item would follow the pointer to row 0.
TEST_F(ListWindowTest, ADragEndsWhenAnotherWindowTakesTheCapture) {
  make(3);
  host.mouse_down(list.window, 5, 17);
  host.set_capture(list.scroll.window);
  host.release_capture();
  host.mouse_move(list.window, 5, 1);  // the pointer only passes by
  EXPECT_EQ(ids_of(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list.dragging, 0);
}

struct DragCase {
  const char* name;
  // With the top row at 10, row 13 of the view is item 23.
  int pressed_row;  // in the view, at the start (top row 10)
  int mouse_y;      // every move at this y
  int moves;
  int want_selection;
  int want_top;
};

class ListDragPastTheEdge : public ListWindowTest, public testing::WithParamInterface<DragCase> {};

// Outside the window the item moves one row per mouse message toward that
// end and the view scrolls along.
TEST_P(ListDragPastTheEdge, MovesOneRowPerMessage) {
  const DragCase& c = GetParam();
  make(40);
  list.scroll.position = 10;
  scroll_sync(list.scroll);
  const int pressed = 10 + c.pressed_row;
  // Row times 8 plus 3 aims inside the row, clear of its edges.
  host.mouse_down(list.window, 5, c.pressed_row * 8 + 3);
  for (int i = 0; i < c.moves; ++i) host.mouse_move(list.window, 5, c.mouse_y);
  EXPECT_EQ(list.selection, c.want_selection);
  EXPECT_EQ(list.top_row, c.want_top);
  EXPECT_EQ(list.scroll.position, c.want_top);
  // The ids started equal to the indices, so the item now at the selection must carry the index it
  // was pressed at.
  EXPECT_EQ(ids_of(list)[c.want_selection], pressed);
  host.mouse_up(list.window, 5, c.mouse_y);
}

// Below: 23 plus five moves is 28, and the top goes from 10 to 15, keeping the item in the last
// visible row. Above: four moves take item 10 to 6 with the top beside it. In BelowToTheEnd 16 of
// the 30 moves reach item 39 and top 40 - 14 = 26; the remaining 14 change nothing.
const DragCase kDrags[] = {
    // 114 pixels: y 115 is row 14 of the view, one below the last.
    {"Below", 13, 115, 5, 28, 15},
    {"Above", 0, -8, 4, 6, 6},
    // At the end of the items the rows past it are ignored.
    {"BelowToTheEnd", 13, 115, 30, 39, 26},
};
INSTANTIATE_TEST_SUITE_P(Edges, ListDragPastTheEdge, testing::ValuesIn(kDrags),
                         [](const testing::TestParamInfo<DragCase>& info) {
                           return info.param.name;
                         });

// ----------------------------------------------------------------- painting

constexpr Colour kMarker = rgb(1, 2, 3);

// Whether text cell (column) of a row at y shows exactly the glyph's ink
// in ink (and its shadow one pixel down and right in shadow), nothing else
// among the marker background. The cell's first row and column are left
// out: the previous cell's shadow may fall there.
bool cell_shows(const Canvas& canvas, int y, int column, unsigned char code, Colour ink,
                Colour shadow = kListTextShadow) {
  const unsigned char* bits = glyph_bits(code);
  for (int i = 1; i < kGlyphHeight; ++i) {
    for (int j = 1; j < kGlyphWidth; ++j) {
      const bool on = bits != nullptr && bits[i * kGlyphWidth + j] != 0;
      // The shadow falls one down and one right, so it is looked up at the pixel above and to the
      // left. Starting both loops at 1 keeps that lookup inside the glyph.
      const bool shadow_on = bits != nullptr && bits[(i - 1) * kGlyphWidth + (j - 1)] != 0;
      // Ink wins over shadow where both fall, and whatever neither covers must still be the
      // marker. A code without a glyph therefore asks for a blank cell.
      const Colour want = on ? ink : shadow_on ? shadow : kMarker;
      if (canvas.pixel(6 * column + j, y + i) != want) return false;
    }
  }
  return true;
}

MemoryCanvas row_canvas(int width) { return MemoryCanvas(width, 16, kMarker); }

// 200 / 6 gives 33 whole columns. A text of 33 is shown in full; one of 40 keeps its first 30
// characters, the last being the 'b' at index 29, and ends in three dots.
TEST(ListRow, TwoHundredPixelsShowThirtyThreeColumnsThenDots) {
  const Colour white = kListRowEven;
  MemoryCanvas fits = row_canvas(200);
  const std::string thirty_three(33, 'a');
  draw_list_row(fits, 0, 200, 0, thirty_three.c_str(), white, kItemPlain);
  EXPECT_TRUE(cell_shows(fits, 0, 32, 'a', white));

  MemoryCanvas cut = row_canvas(200);
  const std::string forty = std::string(29, 'a') + "bcdefghijk1";
  ASSERT_EQ(forty.size(), 40u);
  draw_list_row(cut, 0, 200, 0, forty.c_str(), white, kItemPlain);
  EXPECT_TRUE(cell_shows(cut, 0, 29, 'b', white));
  for (int column = 30; column <= 32; ++column) {
    EXPECT_TRUE(cell_shows(cut, 0, column, '.', white)) << column;
  }
  // 33 columns end at pixel 197, so 198 lies beyond the last cell and must stay untouched.
  EXPECT_EQ(cut.pixel(198, 6), kMarker);
}

// The value starts at column 10 however short the key is, and the cells between stay empty. The
// separator takes no cell, unlike the tab, which takes one.
TEST(ListRow, SeparatorJumpsToTheValueColumnAndTabsAreBlankCells) {
  MemoryCanvas canvas = row_canvas(200);
  draw_list_row(canvas, 0, 200, 10, "a\tb\x01" "c", kListRowOdd, kItemPlain);
  EXPECT_TRUE(cell_shows(canvas, 0, 0, 'a', kListRowOdd));
  EXPECT_TRUE(cell_shows(canvas, 0, 1, '\t', kListRowOdd));
  EXPECT_TRUE(cell_shows(canvas, 0, 2, 'b', kListRowOdd));
  EXPECT_TRUE(cell_shows(canvas, 0, 3, ' ', kListRowOdd));
  EXPECT_TRUE(cell_shows(canvas, 0, 10, 'c', kListRowOdd));
}

// Fourteen characters in ten columns are cut, so the last three cells are dots. The dots are
// compared exactly: a second copy one pixel to the right would fail them.
TEST(ListRow, BoldRowsDrawEachGlyphTwiceButTheDotsOnce) {
  MemoryCanvas canvas = row_canvas(60);  // 10 columns
  draw_list_row(canvas, 0, 60, 0, "\x02" "Iabcdefghijklm", kListRowEven, kItemPlain);
  // 'I' (the marker takes no cell): its ink and the same ink one pixel right.
  const unsigned char* bits = glyph_bits('I');
  for (int i = 0; i < kGlyphHeight; ++i) {
    for (int j = 0; j < kGlyphWidth; ++j) {
      if (bits[i * kGlyphWidth + j]) {
        EXPECT_EQ(canvas.pixel(j, i), kListRowEven);
        EXPECT_EQ(canvas.pixel(j + 1, i), kListRowEven);
      }
    }
  }
  for (int column = 7; column <= 9; ++column) {
    EXPECT_TRUE(cell_shows(canvas, 0, column, '.', kListRowEven)) << column;
  }
}

// A value column before the key's end draws the value over the key: both
// inks show, each cell as if drawn on its own after the ones before it.
TEST(ListRow, AValueOverTheKeyDrawsOverItsCells) {
  MemoryCanvas canvas = row_canvas(60);
  draw_list_row(canvas, 0, 60, 1, "\x02" "ab\x01" "cd", kListRowEven, kItemPlain);
  MemoryCanvas expected = row_canvas(60);
  // Column 1 appears twice, first with the key's 'b' and then with the value's 'c' over it. The
  // value is bold as well.
  const std::pair<int, unsigned char> cells[] = {{0, 'a'}, {1, 'b'}, {1, 'c'}, {2, 'd'}};
  for (const auto& [column, code] : cells) {
    // The order matters: shadow, then the glyph, then its copy one pixel right, finishing one cell
    // before the next. Drawing all shadows first would differ where a later shadow falls on
    // earlier ink.
    draw_glyph(expected, 1, 1, column, 0, code, kListTextShadow);
    draw_glyph(expected, 0, 0, column, 0, code, kListRowEven);
    draw_glyph(expected, 1, 0, column, 0, code, kListRowEven);
  }
  for (int y = 0; y < 16; ++y) {
    // ASSERT stops at the first wrong pixel, where EXPECT could report hundreds.
    for (int x = 0; x < 60; ++x) ASSERT_EQ(canvas.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
  }
}

TEST(ListRow, StateIconsAndTheGreyOfFailedItems) {
  // The grey of a failed item overrides each of the row colours, the selected one included. The
  // icon takes cell 0 and the text starts at cell 2. A sending item has its text shifted in the
  // same way but keeps its row colour.
  for (const Colour row : {kListRowSelected, kListRowOdd, kListRowEven}) {
    MemoryCanvas canvas = row_canvas(120);
    draw_list_row(canvas, 0, 120, 0, "xy", row, kItemFailed);
    EXPECT_TRUE(cell_shows(canvas, 0, 0, GLYPH_CROSS, kListIcon, kListIconShadow));
    EXPECT_TRUE(cell_shows(canvas, 0, 2, 'x', rgb(165, 165, 165)));
    EXPECT_TRUE(cell_shows(canvas, 0, 3, 'y', rgb(165, 165, 165)));
  }
  MemoryCanvas sending = row_canvas(120);
  draw_list_row(sending, 0, 120, 0, "xy", kListRowOdd, kItemSending);
  EXPECT_TRUE(cell_shows(sending, 0, 0, GLYPH_ARROW_UP, kListIcon, kListIconShadow));
  EXPECT_TRUE(cell_shows(sending, 0, 2, 'x', kListRowOdd));
  // Switched off: as grey, with no icon before it.
  MemoryCanvas off = row_canvas(120);
  draw_list_row(off, 0, 120, 0, "xy", kListRowEven, kItemOff);
  EXPECT_TRUE(cell_shows(off, 0, 0, 'x', rgb(165, 165, 165)));
  EXPECT_TRUE(cell_shows(off, 0, 1, 'y', rgb(165, 165, 165)));
}

TEST_F(ListWindowTest, PaintsFrameSelectionBarAndRowColours) {
  // The texture is shared by all lists, so one left by another test is dropped before the pixels
  // are compared.
  free_background_texture();
  make(20);
  list_set_state(list, 3, kItemFailed);
  list.selection = 3;
  const MemoryCanvas canvas = host.compose_client(list.window);
  ASSERT_EQ(canvas.width(), 200);
  // Top, left and bottom edges black; no right edge.
  EXPECT_EQ(canvas.pixel(100, 0), kListFrame);
  EXPECT_EQ(canvas.pixel(0, 60), kListFrame);
  EXPECT_EQ(canvas.pixel(100, 113), kListFrame);
  EXPECT_NE(canvas.pixel(199, 60), kListFrame);
  // The selection bar: rows 24 to 32, up to two pixels short of the edge.
  EXPECT_EQ(canvas.pixel(197, 24), kListSelectionBar);
  EXPECT_EQ(canvas.pixel(197, 32), kListSelectionBar);
  EXPECT_NE(canvas.pixel(198, 28), kListSelectionBar);
  EXPECT_NE(canvas.pixel(197, 33), kListSelectionBar);
  // Row colours: even, odd, and the selected failed item grey (its text
  // from column 2, after the cross).
  const unsigned char* i_bits = glyph_bits('i');
  int x = -1;
  int y = -1;
  // Searches the font for the first ink pixel of 'i', the letter each item begins with, rather
  // than fixing the glyph's shape here. The check on x ends the outer loop once the inner one has
  // found it.
  for (int r = 0; r < kGlyphHeight && x < 0; ++r) {
    for (int c = 0; c < kGlyphWidth; ++c) {
      if (i_bits[r * kGlyphWidth + c]) {
        x = c;
        y = r;
        break;
      }
    }
  }
  ASSERT_GE(x, 0);
  EXPECT_EQ(canvas.pixel(x, y), kListRowEven);
  EXPECT_EQ(canvas.pixel(x, 8 + y), kListRowOdd);
  // The cross and the gap after it take two cells, 12 pixels, so the text's first ink is that much
  // further right.
  EXPECT_EQ(canvas.pixel(12 + x, 24 + y), rgb(165, 165, 165));
  EXPECT_EQ(canvas.pixel(x, 32 + y), kListRowEven);
  // Unselected, the failed row is just as grey.
  list.selection = 5;
  const MemoryCanvas again = host.compose_client(list.window);
  EXPECT_EQ(again.pixel(12 + x, 24 + y), rgb(165, 165, 165));
  EXPECT_EQ(again.pixel(x, 40 + y), kListRowSelected);
}

// A paint redraws only the rows that changed: after each step below, what
// it shows is what a whole paint of the list shows.
TEST(ListPaint, KeptRowsShowWhatAWholePaintShows) {
  // Two paths are compared: paint_list draws everything, while on_paint may reuse what it kept
  // from its last call. Each step changes the same list, so what is kept from one step is put to
  // the test by the next.
  ListWindow list;
  ListOptions options;
  options.value_column = 12;
  ASSERT_EQ(init_list(list, 200, 114, options), 0);
  fill(list, 20);
  list_add(list, "\x02grupo\x01uno", kItemPlain);
  MemoryCanvas shown(200, 114);
  // A texture makes the background depend on the place of each pixel, so a row kept from another
  // place would show.
  make_background_texture(shown, 640, 480, 3);
  struct Step {
    const char* name;
    void (*change)(ListWindow&);
  };
  const Step steps[] = {
      {"first paint", [](ListWindow&) {}},
      {"nothing changed", [](ListWindow&) {}},
      {"a selection", [](ListWindow& l) { l.selection = 3; }},
      {"the selection one row down", [](ListWindow& l) { l.selection = 4; }},
      {"the selection on the last row", [](ListWindow& l) { l.selection = 13; }},
      {"no selection", [](ListWindow& l) { l.selection = -1; }},
      {"an item sending", [](ListWindow& l) { list_set_state(l, 2, kItemSending); }},
      {"an item failed", [](ListWindow& l) { list_set_state(l, 2, kItemFailed); }},
      {"a value replaced", [](ListWindow& l) { list_add(l, "item5\x01cinco mil", kItemPlain); }},
      {"an item removed", [](ListWindow& l) { list_remove_at(l, 0); }},
      {"scrolled", [](ListWindow& l) { l.top_row = 7; }},
      {"scrolled to the end, rows left empty", [](ListWindow& l) { l.top_row = 15; }},
      {"another place, so another piece of the texture", [](ListWindow& l) { list_move(l, 30, 40, 200, 114); }},
      {"another texture", [](ListWindow&) { make_background_texture(MemoryCanvas(1, 1), 640, 480, 9); }},
      {"narrower", [](ListWindow& l) { list_move(l, 30, 40, 150, 114); }},
      {"cleared", [](ListWindow& l) { list_clear(l); }},
  };
  // The steps build on each other and their order is part of the test; the ASSERT below ends the
  // run at the first one that differs.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(list);
    // Both canvases are made after the change, because a step may resize the list. They are new
    // each time, so rows that on_paint does not redraw have to come from what the list keeps, not
    // from the canvas.
    MemoryCanvas whole(list.width, list.height);
    paint_list(list, whole);
    MemoryCanvas kept(list.width, list.height);
    list.on_paint(kept);
    ASSERT_EQ(std::memcmp(kept.data(), whole.data(), sizeof(Colour) * list.width * list.height), 0);
  }
  // Puts the shared texture away so that later tests paint without it.
  free_background_texture();
}

}  // namespace
