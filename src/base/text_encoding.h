// Windows-1252, the program's own text, and UTF-8, what today's editors and
// terminals speak. Bytes are Windows-1252 unless a name says UTF-8.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Stands for a character that has no Windows-1252 form.
constexpr char kNoCp1252Form = '?';

// The code point of a Windows-1252 byte; -1 for the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
long cp1252_code_point(unsigned char byte);
// The Windows-1252 byte of a code point; -1 when it has none. The C1 controls
// U+0080-U+009F have none (their byte values mean other characters).
int cp1252_byte(char32_t code_point);

// Writes the UTF-8 form of a code point (U+0000-U+10FFFF, no surrogate) to
// out, which has room for 4 bytes; returns its length.
int encode_utf8(char32_t code_point, char* out);
// Writes the UTF-8 form of a Windows-1252 byte to out (room for 3 bytes) and
// returns its length; an undefined byte becomes kNoCp1252Form.
int cp1252_to_utf8(unsigned char byte, char* out);

// Turns the bytes of a text file into Windows-1252 text in out (out_size
// bytes: at most out_size - 1 characters, then a NUL) and returns the number
// of characters written. The bytes are taken as UTF-8 when they start with
// the UTF-8 byte-order mark (dropped) or when the characters that fit are
// valid UTF-8 with at least one multi-byte sequence; otherwise they already
// are Windows-1252 and are copied as they are. In UTF-8, a character without
// a Windows-1252 form and each malformed sequence become kNoCp1252Form.
std::size_t text_file_to_cp1252(std::string_view bytes, char* out, std::size_t out_size);

// When the bytes start with a UTF-16 byte-order mark (FF FE little-endian,
// FE FF big-endian: what editors save as "Unicode"), writes their text to
// *out as UTF-8 behind the UTF-8 byte-order mark, so that
// text_file_to_cp1252 reads it as UTF-8, and returns true. An unpaired
// surrogate or a last odd byte becomes U+FFFD. Otherwise returns false and
// leaves *out alone.
bool utf16_file_to_utf8(std::string_view bytes, std::string* out);
