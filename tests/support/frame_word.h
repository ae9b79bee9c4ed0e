// A frame's title word as drawn: each letter pixel at (7, 3) onwards in the
// active or the inactive title colour.
#pragma once
#include "base/canvas.h"
#include "ui/artwork.h"
#include "ui/frame.h"

struct FrameWordInk {
  int letters = 0;  // pixels the word's artwork inks
  int wrong = 0;    // of those, drawn in neither title colour
};

inline FrameWordInk frame_word_ink(const MemoryCanvas& whole, int style) {
  FrameWordInk ink;
  const InkArt* word = frame_title_artwork(style);
  if (word == nullptr) return ink;
  for (int i = 0; i < word->height; ++i) {
    for (int j = 0; j < word->width; ++j) {
      if (word->bits[i * word->width + j] == 0) continue;
      const Colour c = whole.pixel(7 + j, 3 + i);
      if (c != rgb(192, 192, 255) && c != rgb(64, 64, 85)) ++ink.wrong;
      ++ink.letters;
    }
  }
  return ink;
}
