#include "net/route.h"

#include <gtest/gtest.h>

#include <string>

namespace {

OwnGateways two_own() {
  OwnGateways own;
  parse_own_gateways("[Kannel]\nkind = sendsms\nhost = 127.0.0.1\nport = 13013\nusername = u\npassword = p\nmax = 150\n"
                     "[Movil]\nkind = template\nhost = 127.0.0.1\nport = 8080\nmax = 100\n",
                     &own, {});
  return own;
}

// Every server index gets its route or none; the same text is cut by each
// kind's own rule.
TEST(RouteTest, EachIndexGetsItsKindsNamesAndPartLengths) {
  const OwnGateways own = two_own();
  ASSERT_EQ(own.count, 2);
  const std::string accented = "caf\xe9 \xe5";  // within the GSM alphabet
  const std::string greek_less = "\x80 \xf5";   // the euro sign (two septets) and a letter outside
  const struct {
    int id;
    const char* name;
    const char* display;
    int length_gsm;   // part length of a GSM text
    int length_ucs2;  // of a text outside the alphabet
    bool septets;     // counted in septets (GSM text)
  } cases[] = {
      {0, "www.navegalia.com", "Navegalia\t\t(140)", 140, 140, false},
      {2, "www.terra.es", "Terra\t\t\t\t\t\t(120)", 120, 120, false},
      {kGatewayCount, "Kannel", "Kannel (150)", 150, kOwnUcs2MaxChars, true},
      {kGatewayCount + 1, "Movil", "Movil (100)", 100, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Route route;
    ASSERT_EQ(route_for(c.id, &own, &route), 0);
    EXPECT_EQ(route.id, c.id);
    EXPECT_STREQ(route.name, c.name);
    EXPECT_STREQ(route.display, c.display);
    EXPECT_EQ(route_part_length(route, accented.c_str()), c.length_gsm);
    EXPECT_EQ(route_part_length(route, greek_less.c_str()), c.length_ucs2);
    EXPECT_EQ(route_counts_septets(route, accented.c_str()), c.septets);
  }
  Route none;
  for (const int id : {-1, kGatewayCount + 2, kMaxOwnGateways + kGatewayCount}) {
    EXPECT_EQ(route_for(id, &own, &none), -1) << id;
  }
  EXPECT_EQ(route_for(kGatewayCount, nullptr, &none), -1);
  EXPECT_EQ(route_row_text(kGatewayCount + 1, &own), "Movil\x01(100)");
  EXPECT_EQ(route_row_text(kGatewayCount + 2, &own), "");
}

// The ten take a padded part with line breaks as blanks, escaped for their
// form; the user's own the text as it is, unpadded, for their builder to
// escape.
TEST(RouteTest, FinishingAPartPadsAndEscapesByKind) {
  const OwnGateways own = two_own();
  Route ten;
  Route kannel;
  ASSERT_EQ(route_for(0, &own, &ten), 0);
  ASSERT_EQ(route_for(kGatewayCount, &own, &kannel), 0);
  const std::string piece = "a\nb&c" + std::string(5, ' ');  // as cut and padded to 10
  std::string text;
  std::string wire;
  ASSERT_EQ(route_finish_part(ten, piece, 0, 10, 5, &text, &wire), 0);
  EXPECT_EQ(text, "a b&c     ");
  EXPECT_EQ(wire, "a+b%26c+++++");
  ASSERT_EQ(route_finish_part(kannel, piece, 0, 10, 5, &text, &wire), 0);
  EXPECT_EQ(text, "a\nb&c");
  EXPECT_EQ(wire, "a\nb&c");
}

}  // namespace
