// A small reader of JSON replies: finds the value at a dotted path
// ("messages.0.status") in a reply's bytes. It is pure over the buffer (no
// I/O, no allocation), reads at most kJsonMaxDepth levels of nesting and
// never reads past the view it is given, so any reply is safe to hand it.
#pragma once
#include <cstddef>
#include <string_view>

constexpr int kJsonMaxDepth = 64;

enum class JsonKind { string, number, literal, object, array };

struct JsonValue {
  JsonKind kind = JsonKind::literal;
  std::string_view raw;  // the value as written in the reply (a string with its quotes)
};

enum class JsonFind {
  found,     // *value is the value at the path
  missing,   // the reply is JSON, and nothing stands at the path
  not_json,  // the reply is not one JSON value (blanks around it allowed)
};

// Whether the bytes are one JSON value with nothing but blanks around it.
bool json_valid(std::string_view text);

// The value at the path: its segments are member names, or, on an array,
// an element's index from 0. An empty path names the whole document. A
// member named twice is taken at its first place.
JsonFind json_find(std::string_view text, std::string_view path, JsonValue* value);

// A string value's characters (raw as json_find gives it, quotes included)
// into out as UTF-8, cut to size - 1 bytes and terminated. Returns the whole
// length, or -1 when raw is not a string.
int json_string_utf8(std::string_view raw, char* out, std::size_t size);

// The first string member named one of names (a blank-separated list,
// capitals not minding) found in the object at the path, else anywhere in
// the document, read in order: the words a provider puts beside a refusal.
// Returns false when there is none. *name gets the member's name as written.
bool json_find_words(std::string_view text, std::string_view path, std::string_view names,
                     std::string_view* name, JsonValue* value);
