// What a list holds, read under its lock, and the tray item text the send
// action writes.
#pragma once
#include <string>
#include <vector>

#include "ui/list_window.h"

inline std::vector<std::string> texts_of(ListWindow& list) {
  ListLock guard(list);
  std::vector<std::string> texts;
  for (int i = 0; i < list.count; ++i) texts.emplace_back(list.texts[i]);
  return texts;
}
inline std::vector<int> states_of(ListWindow& list) {
  ListLock guard(list);
  return std::vector<int>(list.states.get(), list.states.get() + list.count);
}
inline std::vector<int> ids_of(ListWindow& list) {
  ListLock guard(list);
  return std::vector<int>(list.ids.get(), list.ids.get() + list.count);
}
// Bold marker, number, field separator, message.
inline std::string tray_item(const std::string& number, const std::string& message) {
  return "\x02" + number + "\x01" + message;
}
