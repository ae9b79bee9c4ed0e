// A list's items as data: up to 1024 texts (base/list_item.h) with their
// ids and states, in order. The outbox, the sent items, the agenda, the
// servers' order and the groups dialog's lists are such models; a list
// window (ui/list_window.h) shows one, the data files (model/list_file.h)
// read and write them, and tests build them without any window.
//
// A model belongs to one thread: a model shown in a window, the GUI thread
// (workers post their changes there). It counts its changes and tells its
// view of each one.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "base/callback.h"
#include "base/list_item.h"

constexpr int kListCapacity = 1024;                 // items per list
constexpr int kListSlotSize = 2000;                 // bytes per item text, terminator included
constexpr int kListMaxTextLength = kListSlotSize - 1;

using ListSlot = char[kListSlotSize];

// What a list accepts.
struct ListRules {
  int accept_empty_value = 0;  // items whose value is empty may be added
  int allow_duplicates = 0;    // 1: always append; 0: an existing key is replaced
};

struct ListModel {
  // 1024 texts, allocated by init_model; nullptr after free. Each holds
  // only its own bytes: a full list of short items is small.
  std::unique_ptr<std::string[]> texts;
  std::unique_ptr<int[]> ids;         // parallel to texts
  std::unique_ptr<int[]> states;      // parallel to texts
  int count = 0;                      // items, 0..1024
  int next_id = 0;                    // id of the next appended item; never reused
  unsigned changes = 0;               // counts the changes of the texts or their order
  ListRules rules;
  // Told after every change of the items, their states or their order: the
  // view that shows the model.
  Callback<void()> changed;
};

// Allocates the slots (kept when there already), no items, ids from 0.
// 0 success, -1 when the slots could not be allocated (the model then
// holds nothing and takes nothing).
int init_model(ListModel& model, const ListRules& rules);
// Frees the slots; the model holds nothing afterwards.
void free_model(ListModel& model);

// Adds or updates an item (text cut to 1999 bytes). Returns the new id when
// it was appended; -1 when it replaced the item with the same key, was
// refused (empty value where none is accepted, the empty-key rule) or the
// list is full.
int model_add(ListModel& model, const char* text, int state);
// No items; ids go on.
void model_clear(ListModel& model);
// Removes the item (later items move up with their ids and states); an
// index outside the items does nothing.
void model_remove_at(ListModel& model, int index);
// Moves the item at from to the place at to, the items between shifting
// toward from.
void model_move(ListModel& model, int from, int to);
// Copies the item's text (cut to size). 0, or -1 with an empty destination
// when the index is outside the items.
int model_get_text(const ListModel& model, int index, char* destination, std::size_t size);
// The index of the item with the id, -1 for none.
int model_index_of(const ListModel& model, int id);
// The id of the item at the index, -1 when the index is outside the items.
int model_id_at(const ListModel& model, int index);
// Sets the state of the first item with the id; nothing without one.
void model_set_state(ListModel& model, int id, int state);
