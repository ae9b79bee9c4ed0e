// A small HTML tag reader: enough of the tokenizer's attribute rules
// (blanks, quotes, unquoted values) to find a meta element's http-equiv as a
// browser finds it. Anything that only looks like a tag (in a comment, a
// script) may be renamed too: harmless, as such a page runs no script.
#include "net/page_guard.h"

namespace {

constexpr std::string_view kHttpEquiv = "http-equiv";
static_assert(kHttpEquiv.size() == kDisarmedAttribute.size(), "the page keeps its length");

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool navigates(std::string_view value) {
  while (!value.empty() && is_space(value.front())) value.remove_prefix(1);
  while (!value.empty() && is_space(value.back())) value.remove_suffix(1);
  // A character reference is decoded by the browser: "&#114;efresh".
  return same_letters(value, "refresh") || value.find('&') != std::string_view::npos;
}

}  // namespace

std::size_t next_refresh_attribute(std::string_view page, std::size_t from) {
  const std::size_t n = page.size();
  for (std::size_t at = page.find('<', from); at != std::string_view::npos; at = page.find('<', at + 1)) {
    std::size_t p = at + 1;
    if (p + 4 > n || !same_letters(page.substr(p, 4), "meta")) continue;
    p += 4;
    if (p < n && !is_space(page[p]) && page[p] != '/' && page[p] != '>') continue;
    while (p < n && page[p] != '>') {
      if (is_space(page[p]) || page[p] == '/') {
        ++p;
        continue;
      }
      const std::size_t name_at = p;
      ++p;  // a first "=" belongs to the name
      while (p < n && !is_space(page[p]) && page[p] != '/' && page[p] != '>' && page[p] != '=') ++p;
      const std::string_view name = page.substr(name_at, p - name_at);
      while (p < n && is_space(page[p])) ++p;
      std::string_view value;
      if (p < n && page[p] == '=') {
        ++p;
        while (p < n && is_space(page[p])) ++p;
        if (p < n && (page[p] == '"' || page[p] == '\'')) {
          const char quote = page[p++];
          const std::size_t end = page.find(quote, p);
          value = page.substr(p, (end == std::string_view::npos ? n : end) - p);
          p = end == std::string_view::npos ? n : end + 1;
        } else {
          const std::size_t value_at = p;
          while (p < n && !is_space(page[p]) && page[p] != '>') ++p;
          value = page.substr(value_at, p - value_at);
        }
      }
      if (same_letters(name, kHttpEquiv) && navigates(value)) return name_at;
    }
    if (p >= n) break;
    at = p;
  }
  return std::string_view::npos;
}

bool write_disarmed_page(std::FILE* file, std::string_view page) {
  std::size_t at = 0;
  for (std::size_t found = next_refresh_attribute(page); found != std::string_view::npos;
       found = next_refresh_attribute(page, at)) {
    if (std::fwrite(page.data() + at, 1, found - at, file) != found - at ||
        std::fwrite(kDisarmedAttribute.data(), 1, kDisarmedAttribute.size(), file) != kDisarmedAttribute.size()) {
      return false;
    }
    at = found + kHttpEquiv.size();
  }
  return std::fwrite(page.data() + at, 1, page.size() - at, file) == page.size() - at;
}
