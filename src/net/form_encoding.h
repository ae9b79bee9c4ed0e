// Escaping a part for a web form, and building a gateway's field text.
#pragma once
#include <string>

struct PartRequest;

// Both turn the part's line breaks into spaces in place, then write the
// escaped form into *encoded. 0, or -1 when memory ran out (posted).
int url_encode(std::string& part, std::string* encoded);
int url_encode_twice(std::string& part, std::string* encoded);

// The fields of the request's query gateway in descriptor order, joined by
// "&", into *fields. 0, or -1 when memory ran out (posted).
int build_query_fields(const PartRequest& request, std::string* fields);
// The same for a form gateway's body. prefetch_page is the body of the page
// read before the post (nullptr when there was none); it feeds the hidden value.
int build_post_fields(const PartRequest& request, const char* prefetch_page, std::string* fields);

// Room for the hidden value, terminator included: longer runs are cut.
constexpr int kHiddenValueSize = 50;
// The hidden value that follows the second occurrence of marker in page
// (see form_encoding.cpp); empty when the page does not hold one.
std::string hidden_value(const char* page, const char* marker);
// "fecha=%7Bts+%27YYYY-MM-DD+HH%3AMM%3ASS%27%7D" for the given local time.
std::string date_text(int year, int month, int day, int hour, int minute, int second);
// Characters of an encoded part with every "%XX" counted as one.
int encoded_char_count(const char* encoded_part);
