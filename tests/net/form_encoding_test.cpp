/*
 * Checks the text sent to the message gateways, from single escaped values up to complete field
 * lists. The escaping, counting, date and hidden-value helpers are tested alone first. The gateway
 * tests then load a descriptor by number and pass it, with a phone and an already escaped message,
 * to the query or the post builder. Expected strings are compared whole, so field order and fixed
 * values count as much as the variable parts.
 */
#include "net/form_encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "net/gateway_table.h"
#include "platform/clock.h"
#include "net/part_request.h"

namespace {

struct EscapeCase {
  const char* name;
  std::string part;
  std::string part_after;  // the caller's copy after escaping
  std::string once;
  std::string twice;
};

class EscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, BothEscapingsAndTheChangedPart) {
  const EscapeCase& c = GetParam();
  std::string part = c.part;
  // The old text must be replaced, not appended to. The part is restored before the second call
  // because escaping changes line breaks in the caller's copy, and each function has to do that on
  // its own.
  std::string encoded = "old";
  ASSERT_EQ(url_encode(part, &encoded), 0);
  EXPECT_EQ(encoded, c.once);
  EXPECT_EQ(part, c.part_after);
  part = c.part;
  ASSERT_EQ(url_encode_twice(part, &encoded), 0);
  EXPECT_EQ(encoded, c.twice);
  EXPECT_EQ(part, c.part_after);
}

// A space is "+" when escaped once but "%2520" when escaped twice: the double form starts from
// "%20", then turns its "%" into "%25". The accented cases need literals with one byte per letter;
// in UTF-8 "¿" would give %C2%BF instead of %BF.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTest,
    testing::Values(
        EscapeCase{"AccentsAndPunctuation", "Hola, ¿qué tal?", "Hola, ¿qué tal?", "Hola%2C+%BFqu%E9+tal%3F",
                   "Hola%252C%2520%25BFqu%25E9%2520tal%253F"},
        EscapeCase{"LineBreaksBecomeSpaces", "a\r\nb\nc\rd", "a  b c d", "a++b+c+d",
                   "a%2520%2520b%2520c%2520d"},
        EscapeCase{"PlusAmpersandPercent", "1+1&2%", "1+1&2%", "1%2B1%262%25", "1%252B1%25262%2525"},
        EscapeCase{"Empty", "", "", "", ""},
        EscapeCase{"ZeroByteAndHighBytes", std::string("\0\xFF\x80", 3), std::string("\0\xFF\x80", 3),
                   "%00%FF%80", "%2500%25FF%2580"},
        EscapeCase{"PaddingSpaces", "ok   ", "ok   ", "ok+++", "ok%2520%2520%2520"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

TEST(EscapeBytesTest, EveryByteValue) {
  for (int b = 0; b < 256; ++b) {
    std::string part(1, static_cast<char>(b));
    std::string once;
    std::string twice;
    ASSERT_EQ(url_encode(part, &once), 0);
    part = std::string(1, static_cast<char>(b));
    ASSERT_EQ(url_encode_twice(part, &twice), 0);
    const bool alnum = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    // Line breaks are expected as spaces: byte 10 gives "+" once and "%2520" twice. Only ASCII
    // letters and digits pass unchanged, so even "." becomes "%2E" and "%252E".
    const int shown = (b == '\n' || b == '\r') ? ' ' : b;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%%%02X", shown);
    const std::string expected_once = alnum ? std::string(1, static_cast<char>(b)) : shown == ' ' ? "+" : hex;
    std::snprintf(hex, sizeof hex, "%%25%02X", shown);
    const std::string expected_twice = alnum ? std::string(1, static_cast<char>(b)) : std::string(hex);
    EXPECT_EQ(once, expected_once) << "byte " << b;
    EXPECT_EQ(twice, expected_twice) << "byte " << b;
  }
}

TEST(CharacterCountTest, CountsEscapesAsOneCharacter) {
  // A padded part of any bytes counts as long as it was before escaping.
  std::string part = "(1/2)Año 2003: 50% + IVA & más\n";
  // Fixes the length at 140 bytes whatever the literal holds. The escaped text is longer, since
  // "(" alone takes three characters, but the count must return to 140.
  part.resize(140, ' ');
  std::string encoded;
  ASSERT_EQ(url_encode(part, &encoded), 0);
  EXPECT_EQ(encoded_char_count(encoded.c_str()), 140);
  EXPECT_EQ(encoded_char_count(""), 0);
  // A "%" too close to the end still ends the count.
  EXPECT_EQ(encoded_char_count("ab%4"), 3);
}

// Unescaped, the text reads fecha={ts '2003-01-05 09:07:03'}. Single digits are padded with a
// zero, which keeps the length at 44; the Terra test below cuts its fields by that length.
TEST(DateTextTest, IsTheEscapedTimestampOf44Characters) {
  const std::string text = date_text(2003, 1, 5, 9, 7, 3);
  EXPECT_EQ(text, "fecha=%7Bts+%272003-01-05+09%3A07%3A03%27%7D");
  EXPECT_EQ(text.size(), 44u);
  EXPECT_EQ(date_text(1999, 12, 31, 23, 59, 59), "fecha=%7Bts+%271999-12-31+23%3A59%3A59%27%7D");
}

struct HiddenCase {
  const char* name;
  const char* page;  // nullptr: no pre-fetch page
  std::string value;
};

class HiddenValueTest : public testing::TestWithParam<HiddenCase> {};

// The value is the quoted text after the second marker, less six characters at each end. From
// "token=NC100001;exp=0" the cuts remove "token=" and ";exp=0" and leave NC100001. A missing
// second marker, value or closing quote gives an empty string.
TEST_P(HiddenValueTest, FollowsTheSecondMarker) {
  EXPECT_EQ(hidden_value(GetParam().page, "nocache"), GetParam().value);
}

// HiddenCase stores only a pointer to its page, so this text has to outlive the case and cannot be
// a temporary.
const std::string kLongRun = "x=\"nocache\" nocache value=\"token=" + std::string(200, 'v') + "ZZZZZZ\"";

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenValueTest,
    testing::Values(
        HiddenCase{"NoPage", nullptr, ""}, HiddenCase{"EmptyPage", "", ""},
        HiddenCase{"MarkerOnce", "<input name=\"nocache\" value=\"token=NC1;exp=0\">", ""},
        HiddenCase{"NoValueAfterSecond", "nocache nocache <input name=x>", ""},
        HiddenCase{"Normal", "var nocache;<input name=\"nocache\" value=\"token=NC100001;exp=0\">", "NC100001"},
        HiddenCase{"AdjacentMarkers", "nocachenocache value=\"123456abc123456\"", "abc"},
        HiddenCase{"RunOfSixIsEmpty", "nocache nocache value=\"token=ABCDEF\"", ""},
        HiddenCase{"RunOfSevenKeepsOne", "nocache nocache value=\"token=QABCDEF\"", "Q"},
        HiddenCase{"PageEndsBeforeStart", "nocache nocache value=\"tok", ""},
        HiddenCase{"NoClosingQuote", "nocache nocache value=\"token=NC100001;exp=0", ""},
        // Room for 49 characters: a longer value keeps its first 49.
        HiddenCase{"LongRunIsCut", kLongRun.c_str(), std::string(49, 'v')}),
    [](const testing::TestParamInfo<HiddenCase>& info) { return info.param.name; });

struct FieldsCase {
  int gateway;
  const char* phone;
  const char* prefetch_page;
  std::string fields;
};

class FieldsTest : public testing::TestWithParam<FieldsCase> {};

TEST_P(FieldsTest, InDescriptorOrderJoinedByAmpersands) {
  const FieldsCase& c = GetParam();
  GatewayDescriptor d;
  ASSERT_EQ(load_descriptor(c.gateway, &d), 0);
  std::string fields = "old";
  // The descriptor's kind picks the builder; only the post builder takes a pre-fetch page.
  if (d.kind == GatewayKind::query) {
    ASSERT_EQ(build_query_fields({d, c.phone, "Hola+mundo", "", "", 0}, &fields), 0);
  } else {
    ASSERT_EQ(build_post_fields({d, c.phone, "Hola+mundo", "", "", 0}, c.prefetch_page, &fields), 0);
  }
  EXPECT_EQ(fields, c.fields);
}

const char* const kMovistarPage = "var nocache;<input name=\"nocache\" value=\"token=NC7;exp=0\">";

// Split numbers break after three digits: 612345678 becomes 612 and 345678, and gateway 6 sends
// the second half first. CharCount is 10 for "Hola+mundo", with the "+" counted as one character.
// Gateway 4 takes NC7 from its page, but sends an empty nocache when the marker appears once.
// Gateway 2 has its own test because its text depends on the clock.
INSTANTIATE_TEST_SUITE_P(
    Gateways, FieldsTest,
    testing::Values(
        FieldsCase{0, "612345678", nullptr, "tNumber=612345678&nAddress=&mBody=Hola+mundo"},
        FieldsCase{1, "612345678", nullptr,
                   "Len=-30&res=ES-0612&ren=345678&msg=Hola+mundo&prg=1&SUBMIT.x=34&SUBMIT.y=21"},
        FieldsCase{3, "612345678", nullptr, "from=&cook=true&numero=612345678&msg=Hola+mundo"},
        FieldsCase{4, "612345678", kMovistarPage,
                   "nocache=NC7&confirmacion=1&telefono=612345678&email=&mensaje_texto=Hola+mundo"},
        FieldsCase{4, "612345678", "<p>nocache</p>",
                   "nocache=&confirmacion=1&telefono=612345678&email=&mensaje_texto=Hola+mundo"},
        FieldsCase{5, "612345678", nullptr,
                   "app=static&entity=latinia&division=home&flx=sendmovil&q=&gsm=612345678&message=Hola+mundo"},
        FieldsCase{6, "612345678", nullptr,
                   "messaggio=Hola+mundo&telefono=345678&prefisso=612&pluto=pippo&imageField3.x=20&imageField3.y=9"},
        FieldsCase{7, "612345678", nullptr,
                   "dirSalida=JspResultadoSMS.jsp&prefisso=612&numero=345678&messaggio=Hola+mundo&ip=www.jumpy.es"},
        FieldsCase{8, "612345678", nullptr, "pref=612&tel=345678&CharCount=10&mensaje=Hola+mundo&B1=Enviar+Mensaje"},
        FieldsCase{9, "612345678", nullptr,
                   "prefijo=612&telefono=345678&CharCount=10&tipo=sms&mensaje=Hola+mundo&enviar=Enviar+Mensaje"},
        // A short number: the prefix is what there is, the rest is empty.
        FieldsCase{1, "61", nullptr, "Len=-30&res=ES-061&ren=&msg=Hola+mundo&prg=1&SUBMIT.x=34&SUBMIT.y=21"},
        FieldsCase{9, "", nullptr, "prefijo=&telefono=&CharCount=10&tipo=sms&mensaje=Hola+mundo&enviar=Enviar+Mensaje"}),
    [](const testing::TestParamInfo<FieldsCase>& info) {
      // Gateways 1, 4 and 9 appear twice, so the index is needed to keep the test names unique.
      return "Gateway" + std::to_string(info.param.gateway) + "_" + std::to_string(info.index);
    });

// The date text of the local time now.
std::string date_text_now() {
  const platform::LocalTime t = platform::local_time(platform::now_seconds());
  return date_text(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

TEST(FieldTextTest, TerraPutsTheDateTextOfNowInPlaceOfNameAndValue) {
  GatewayDescriptor d;
  ASSERT_EQ(load_descriptor(2, &d), 0);
  std::string fields;
  // The clock may pass to the next second during the build, so the date is read before and after
  // it and either text is accepted.
  const std::string before = date_text_now();
  ASSERT_EQ(build_post_fields({d, "612345678", "Hola+mundo", "", "", 0}, nullptr, &fields), 0);
  const std::string after = date_text_now();
  const std::string prefix = "telefono=612345678&";
  const std::string suffix = "&mensaje=Hola+mundo";
  // Stops the test on a wrong length, since the cuts below rely on these positions.
  ASSERT_EQ(fields.size(), prefix.size() + 44 + suffix.size()) << fields;
  EXPECT_EQ(fields.substr(0, prefix.size()), prefix);
  EXPECT_EQ(fields.substr(prefix.size() + 44), suffix);
  const std::string date = fields.substr(prefix.size(), 44);
  EXPECT_TRUE(date == before || date == after) << date;
}

// The builder does no escaping: "x&y=z" goes in raw and reads as an extra field, while "a%26b" is
// not escaped again. Callers must pass values already escaped.
TEST(FieldTextTest, ValuesGoInUnescaped) {
  GatewayDescriptor d;
  ASSERT_EQ(load_descriptor(0, &d), 0);
  std::string fields;
  ASSERT_EQ(build_query_fields({d, "612345678", "a%26b", "x&y=z", "", 0}, &fields), 0);
  EXPECT_EQ(fields, "tNumber=612345678&nAddress=x&y=z&mBody=a%26b");
}

}  // namespace
