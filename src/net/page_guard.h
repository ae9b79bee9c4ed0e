// What makes a kept reply page harmless to open from the disk: a
// Content-Security-Policy ahead of it (kReplyPageGuard) stops every fetch,
// script, plug-in and frame, and each meta element that would navigate
// away ("refresh", which no policy stops) has that attribute renamed.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string_view>

// The attribute name a disarmed meta element gets instead of "http-equiv":
// as long, so that the page keeps its length.
constexpr std::string_view kDisarmedAttribute = "data-equiv";

// The offset of the next "http-equiv" attribute name, at or after `from`, of
// a meta element whose value is "refresh" (capitals and blanks not minding,
// or spelt with a character reference); std::string_view::npos when none.
std::size_t next_refresh_attribute(std::string_view page, std::size_t from = 0);

// Writes the page to the file with each such attribute renamed. False when
// a write fails.
bool write_disarmed_page(std::FILE* file, std::string_view page);
