// Escaping a part for a web form, and building a gateway's field text.
#pragma once
#include <string>

// Both turn the part's line breaks into spaces in place, then write the
// escaped form into *encoded. 0, or -1 when memory ran out (posted).
int url_encode(std::string& part, std::string* encoded);
int url_encode_twice(std::string& part, std::string* encoded);
