// A list item's text, as every list keeps it and every layer writes it: an
// optional bold marker as its first byte, the key, a field separator, the
// value. The key is everything before the first separator (the bold marker
// included); the value everything after it, empty without one. Keys compare
// with A-Z folded to lower case.
#pragma once
#include <cstddef>
#include <string_view>

constexpr char kBoldMarker = '\x02';
constexpr char kFieldSeparator = '\x01';

// Item states; what they mean is the owner's (the tray's outbox).
enum ItemState : int {
  kItemPlain = 0,
  kItemSending = 1,  // drawn with an up arrow
  kItemFailed = 2,   // drawn with a cross, greyed text
  kItemOff = 3,      // switched off: greyed text
};

std::string_view item_key(std::string_view text);
std::string_view item_value(std::string_view text);  // empty without a separator
// Whether two keys are the same with A-Z folded to lower case.
bool same_item_key(std::string_view a, std::string_view b);

// Takes a text apart: the key with A-Z folded to lower case, and the value
// (empty without a separator), each cut to its destination's size.
void split_item(const char* text, char* key, std::size_t key_size, char* value,
                std::size_t value_size);
template <std::size_t K, std::size_t V>
void split_item(const char* text, char (&key)[K], char (&value)[V]) {
  split_item(text, key, K, value, V);
}
