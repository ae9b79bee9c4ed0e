/*
 * Cuts item texts at their first separator: item_key and item_value return views into the caller's
 * text, while split_item copies both out, terminated, with the key folded.
 */
#include "base/list_item.h"

#include <algorithm>
#include <cstring>

namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void copy_cut(char* destination, std::size_t size, std::string_view text) {
  if (size == 0) return;
  // One byte is kept for the terminator: size 4 turns "hello" into "hel".
  const std::size_t length = std::min(text.size(), size - 1);
  if (length > 0) std::memcpy(destination, text.data(), length);
  destination[length] = '\0';
}

}  // namespace

std::string_view item_key(std::string_view text) {
  // Without a separator find gives npos, which min lowers to the size: the whole text is the key.
  return text.substr(0, std::min(text.find(kFieldSeparator), text.size()));
}

std::string_view item_value(std::string_view text) {
  const std::size_t separator = text.find(kFieldSeparator);
  return separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
}

bool same_item_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

void split_item(const char* text, char* key, std::size_t key_size, char* value,
                std::size_t value_size) {
  const std::string_view whole(text);
  const std::string_view k = item_key(whole);
  copy_cut(key, key_size, k);
  // Folds just the bytes copy_cut wrote; key_size is tested first because key_size - 1 wraps at 0.
  for (std::size_t i = 0; key_size > 0 && i < std::min(k.size(), key_size - 1); ++i) {
    key[i] = fold(key[i]);
  }
  copy_cut(value, value_size, item_value(whole));
}
