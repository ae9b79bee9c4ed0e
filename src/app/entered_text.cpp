/*
 * Trims blanks by searching for the first and last other byte.
 */
#include "app/entered_text.h"

namespace {

constexpr const char* kBlanks = " \t\n\v\f\r";

}  // namespace

std::string without_leading_blanks(const std::string& text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  return start == std::string::npos ? std::string() : text.substr(start);
}

std::string without_blanks_around(const std::string& text) {
  const std::string start = without_leading_blanks(text);
  // With nothing left, npos + 1 wraps to 0: empty text.
  return start.substr(0, start.find_last_not_of(kBlanks) + 1);
}
