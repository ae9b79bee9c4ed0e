// Reads a decimal integer the way typed port numbers are read: leading
// blanks, an optional sign, then digits up to the first non-digit; no digits
// give 0. Values beyond the int range are held at its ends.
#pragma once

int parse_leading_int(const char* text);
