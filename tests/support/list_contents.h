// What a list holds, and the tray item text the send action writes.
#pragma once
#include <string>
#include <vector>

#include "model/list_model.h"
#include "ui/list_window.h"

// Each text is copied into a string of its own, so the result keeps its values when the list
// changes later.
inline std::vector<std::string> texts_of(const ListModel& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count; ++i) texts.emplace_back(list.texts[i]);
  return texts;
}
// Copies entries 0 to count - 1; whatever the array holds past count is left out.
inline std::vector<int> states_of(const ListModel& list) {
  return std::vector<int>(list.states.get(), list.states.get() + list.count);
}
inline std::vector<int> ids_of(const ListModel& list) {
  return std::vector<int>(list.ids.get(), list.ids.get() + list.count);
}
inline std::vector<std::string> texts_of(const ListWindow& list) { return texts_of(list.model); }
inline std::vector<int> states_of(const ListWindow& list) { return states_of(list.model); }
inline std::vector<int> ids_of(const ListWindow& list) { return ids_of(list.model); }
// Bold marker, number, field separator, message.
inline std::string tray_item(const std::string& number, const std::string& message) {
  // For example, number "612" and message "Hola" give nine bytes: 0x02, the three digits, 0x01 and
  // the four letters.
  return "\x02" + number + "\x01" + message;
}
