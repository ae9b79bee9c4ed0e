// How a message is cut into parts for one gateway: counting, cutting one
// part, and moving on after a part went out.
#pragma once
#include <string>

// The reckoned length of one "(p/n)" prefix when counting parts.
constexpr int kCountedPrefixLength = 5;

// Number of parts for a text of `length` characters on a gateway taking
// `max_chars` per part. Never less than 1.
int count_parts_for(int length, int max_chars, bool numbering);

// Part number `part` of `parts` cut from the remaining text, exactly
// max_chars characters (padded with spaces). *prefix_length gets the length
// of the "(p/n)" prefix written (0 without numbering).
std::string cut_part(const char* remaining, int max_chars, int part, int parts, bool numbering,
                     bool reversed, int* prefix_length);

// After a part went out: returns true when the whole text has been sent;
// otherwise moves *cursor on (forward) or cuts text short (reversed).
// remaining_length is the length of the remaining text before the step.
bool advance_part(char* text, int* cursor, int remaining_length, int max_chars,
                  int prefix_length, bool reversed);
