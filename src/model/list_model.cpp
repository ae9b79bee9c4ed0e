#include "model/list_model.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace {

// A text as the list keeps it: at most 1999 bytes.
std::string_view cut_text(const char* text) {
  std::size_t length = 0;
  while (length < static_cast<std::size_t>(kListMaxTextLength) && text[length] != '\0') ++length;
  return {text, length};
}

std::string_view slot_text(const ListModel& model, int index) { return model.texts[index]; }

// The text kept whole when it fits, cut to the list's length otherwise.
void keep(std::string& slot, std::string_view text) {
  slot.assign(text.data(), std::min(text.size(), static_cast<std::size_t>(kListMaxTextLength)));
}

void copy_cut(char* destination, std::size_t size, std::string_view text) {
  if (size == 0) return;
  const std::size_t length = std::min(text.size(), size - 1);
  if (length > 0) std::memcpy(destination, text.data(), length);
  destination[length] = '\0';
}

void note_change(ListModel& model) {
  ++model.changes;
  model.changed();
}

int append(ListModel& model, std::string_view text, int state) {
  if (model.count >= kListCapacity) return -1;
  const int index = model.count;
  keep(model.texts[index], text);
  model.ids[index] = model.next_id++;
  model.states[index] = state;
  ++model.count;
  note_change(model);
  return model.ids[index];
}

}  // namespace

int init_model(ListModel& model, const ListRules& rules) {
  if (!model.texts) model.texts.reset(new (std::nothrow) std::string[kListCapacity]);
  if (!model.ids) model.ids.reset(new (std::nothrow) int[kListCapacity]);
  if (!model.states) model.states.reset(new (std::nothrow) int[kListCapacity]);
  const bool allocated = model.texts && model.ids && model.states;
  if (!allocated) free_model(model);
  model.count = 0;
  model.next_id = 0;
  model.rules = rules;
  return allocated ? 0 : -1;
}

void free_model(ListModel& model) {
  model.count = 0;
  model.texts.reset();
  model.ids.reset();
  model.states.reset();
}

// Adds or updates, in this order:
//   1. the text is split into its folded key and its value;
//   2. an empty value where none is accepted: refused;
//   3. duplicates allowed: appended;
//   4. else the first item with the same folded key is looked for:
//      - a non-empty key found: that item's text is replaced (id, state and
//        place stay), -1; not found: appended;
//      - an empty key: refused when the value equals the value of the first
//        item with an empty key or, without one, of the last item; else
//        appended;
//   5. appending to a full list adds nothing (-1).
// The refusals of 2 and 4 and a full list change nothing at all.
int model_add(ListModel& model, const char* text, int state) {
  if (!model.texts || text == nullptr) return -1;
  const std::string_view added = cut_text(text);
  const std::string_view key = item_key(added);
  const std::string_view value = item_value(added);
  if (!model.rules.accept_empty_value && value.empty()) return -1;
  if (model.rules.allow_duplicates) return append(model, added, state);
  int found = -1;
  for (int i = 0; i < model.count && found < 0; ++i) {
    if (same_item_key(item_key(slot_text(model, i)), key)) found = i;
  }
  if (!key.empty()) {
    if (found < 0) return append(model, added, state);
    keep(model.texts[found], added);
    note_change(model);
    return -1;
  }
  const int against = found >= 0 ? found : model.count - 1;
  if (against >= 0 && item_value(slot_text(model, against)) == value) return -1;
  return append(model, added, state);
}

void model_clear(ListModel& model) {
  model.count = 0;
  note_change(model);
}

void model_move(ListModel& model, int from, int to) {
  if (from < 0 || from >= model.count || to < 0 || to >= model.count || from == to) return;
  const int id = model.ids[from];
  const int state = model.states[from];
  if (to < from) {
    std::rotate(&model.texts[to], &model.texts[from], &model.texts[from + 1]);
  } else {
    std::rotate(&model.texts[from], &model.texts[from + 1], &model.texts[to + 1]);
  }
  const auto shift = [&](int into, int out, int n) {
    std::memmove(&model.ids[into], &model.ids[out], static_cast<std::size_t>(n) * sizeof(int));
    std::memmove(&model.states[into], &model.states[out], static_cast<std::size_t>(n) * sizeof(int));
  };
  if (to < from) {
    shift(to + 1, to, from - to);
  } else {
    shift(from, from + 1, to - from);
  }
  model.ids[to] = id;
  model.states[to] = state;
  note_change(model);
}

void model_remove_at(ListModel& model, int index) {
  if (index < 0 || index >= model.count) return;
  const int after = model.count - index - 1;
  if (after > 0) {
    std::move(&model.texts[index + 1], &model.texts[model.count], &model.texts[index]);
    std::memmove(&model.ids[index], &model.ids[index + 1], static_cast<std::size_t>(after) * sizeof(int));
    std::memmove(&model.states[index], &model.states[index + 1], static_cast<std::size_t>(after) * sizeof(int));
  }
  --model.count;
  note_change(model);
}

int model_get_text(const ListModel& model, int index, char* destination, std::size_t size) {
  if (index < 0 || index >= model.count) {
    copy_cut(destination, size, {});
    return -1;
  }
  copy_cut(destination, size, slot_text(model, index));
  return 0;
}

int model_index_of(const ListModel& model, int id) {
  for (int i = 0; i < model.count; ++i) {
    if (model.ids[i] == id) return i;
  }
  return -1;
}

int model_id_at(const ListModel& model, int index) {
  return index >= 0 && index < model.count ? model.ids[index] : -1;
}

void model_set_state(ListModel& model, int id, int state) {
  const int index = model_index_of(model, id);
  if (index < 0) return;
  model.states[index] = state;
  model.changed();
}
