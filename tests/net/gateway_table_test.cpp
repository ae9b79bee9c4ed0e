// What must hold of every gateway whatever its values; the whole-request
// tests of the gateway procedures fix the bytes each one sends.
#include "net/gateway_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The rows are made from the names and the descriptors' lengths: names of
// every width line their lengths up at the eleventh cell.
TEST(GatewayTableTest, RowsAreAddressSeparatorNameTabsAndTheDescriptorsLength) {
  const struct {
    int gateway;
    const char* row;
  } cases[] = {
      {0, "www.navegalia.com\x01Navegalia\t\t(140)"},
      {1, "www.lycos.es\x01Lycos\t\t\t\t\t\t(160)"},
      {3, "www.amena.com\x01" "Amena\t\t\t\t\t\t(130)"},
      {9, "www.peoplecall.com\x01Peoplecall\t(160)"},
      {-1, ""},
      {kGatewayCount, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(gateway_row_text(c.gateway), c.row) << c.gateway;
  EXPECT_EQ(gateway_display_text(5), "Latinia\t\t\t\t(134)");
  GatewayDescriptor d;
  EXPECT_EQ(load_descriptor(-1, &d), -1);
  EXPECT_EQ(load_descriptor(kGatewayCount, &d), -1);
}

TEST(GatewayTableTest, EveryFormHasOnePartFieldAndKindsItsBuilderTakes) {
  for (int g = 0; g < kGatewayCount; ++g) {
    SCOPED_TRACE(g);
    const GatewayDescriptor& d = kGatewayDescriptors[g];
    ASSERT_GT(d.fields.count, 0);
    int part_fields = 0;
    for (const FormField& f : d.fields) {
      ASSERT_NE(f.name, nullptr);
      ASSERT_NE(f.fixed_value, nullptr);
      if (f.value != ValueKind::fixed) {
        EXPECT_STREQ(f.fixed_value, "") << f.name;
      }
      if (d.kind == GatewayKind::query) {
        EXPECT_TRUE(f.value != ValueKind::date && f.value != ValueKind::prefix &&
                    f.value != ValueKind::count)
            << f.name << ": a form-only kind in a query";
      }
      part_fields += f.value == ValueKind::part;
    }
    EXPECT_EQ(part_fields, 1);
    if (d.kind == GatewayKind::query) {
      EXPECT_EQ(d.cookie_step, 0);
      EXPECT_STREQ(d.prefetch_page, "");
    }
    // A hidden value read from a page needs the page and its marker.
    if (d.kind == GatewayKind::form && std::strcmp(d.prefetch_page, "") != 0) {
      EXPECT_STRNE(d.hidden_marker, "");
    }
  }
}

TEST(GatewayTableTest, AddressesAreHostNamesNeverNumbers) {
  // A made-up number would hand users' messages to a stranger.
  for (const GatewayDescriptor& d : kGatewayDescriptors) {
    SCOPED_TRACE(d.host);
    EXPECT_STREQ(d.server_address, d.host);
    EXPECT_EQ(std::strspn(d.host, "0123456789."), 0u);
    EXPECT_EQ(std::string(d.referer).compare(0, 7, "http://"), 0);
    EXPECT_EQ(d.form_path[0], '/');
  }
}

}  // namespace
