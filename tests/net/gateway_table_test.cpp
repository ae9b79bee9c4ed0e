#include "net/gateway_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "net/form_encoding.h"

namespace {

const char* const kNames[kGatewayTableSize] = {"Navegalia", "Lycos",  "Terra", "Amena",  "Movistar",
                                                "Latinia",   "Gsmbox", "Jumpy", "GSMnet", "Peoplecall"};

TEST(GatewayTableTest, EntriesAreAddressSeparatorNameTabsAndMaximum) {
  for (int g = 0; g < kGatewayTableSize; ++g) {
    SCOPED_TRACE(g);
    const std::string entry = gateway_table[g];
    const std::size_t separator = entry.find(kFieldSeparator);
    ASSERT_NE(separator, std::string::npos);
    EXPECT_EQ(entry.find(kFieldSeparator, separator + 1), std::string::npos);
    EXPECT_EQ(entry.compare(0, 4, "www."), 0);
    const std::string display = entry.substr(separator + 1);
    const std::string name = kNames[g];
    ASSERT_EQ(display.compare(0, name.size(), name), 0);
    // Tabs fill the name up to 11 characters so that the numbers line up.
    std::size_t tabs = 0;
    while (display[name.size() + tabs] == '\t') ++tabs;
    EXPECT_EQ(name.size() + tabs, 11u);
    GatewayDescriptor d;
    ASSERT_EQ(load_descriptor(g, &d), 0);
    EXPECT_EQ(display.substr(name.size() + tabs), "(" + std::to_string(d.max_chars) + ")");
  }
}

TEST(GatewayTableTest, MaximumsKindsAndFieldCounts) {
  const int maximums[] = {140, 160, 120, 130, 160, 134, 120, 130, 140, 160};
  const int counts[] = {3, 7, 3, 4, 5, 7, 6, 5, 5, 6};
  for (int g = 0; g < kGatewayTableSize; ++g) {
    SCOPED_TRACE(g);
    GatewayDescriptor d;
    ASSERT_EQ(load_descriptor(g, &d), 0);
    EXPECT_EQ(d.max_chars, maximums[g]);
    EXPECT_EQ(d.field_count, counts[g]);
    EXPECT_EQ(d.kind, (g == 0 || g == 1 || g == 5) ? GatewayKind::query : GatewayKind::form);
    // Every field is complete, uses a kind its builder supports and one of
    // them carries the part.
    const std::set<int> query_kinds = {kValueFixed, kValueNumber, kValuePart, kValueSender,
                                       kValueSubscriber, kValueHidden};
    int part_fields = 0;
    for (int i = 0; i < kMaxFormFields; ++i) {
      ASSERT_NE(d.fields[i].name, nullptr);
      ASSERT_NE(d.fields[i].fixed_value, nullptr);
      if (i >= d.field_count) continue;
      if (d.kind == GatewayKind::query) {
        EXPECT_TRUE(query_kinds.count(d.fields[i].value_kind)) << i;
      }
      if (d.fields[i].value_kind != kValueFixed) {
        EXPECT_STREQ(d.fields[i].fixed_value, "");
      }
      part_fields += d.fields[i].value_kind == kValuePart;
    }
    EXPECT_EQ(part_fields, 1);
  }
  GatewayDescriptor d;
  EXPECT_EQ(load_descriptor(-1, &d), -1);
  EXPECT_EQ(load_descriptor(10, &d), -1);
}

TEST(GatewayTableTest, AddressesAreHostNamesOnTheRightPaths) {
  const char* const referer_paths[] = {"/portal/ofiweb/sms/c_01.htm?SmsNavegalia",
                                       "/service/mensajes/eingabe.html",
                                       "/sms/",
                                       "/websms/page.html",
                                       "/enviar_mensajes.asp",
                                       "/",
                                       "/freesms/preview.gsmbox",
                                       "/comunica/sms/830home.htm",
                                       "/envios/input.plx",
                                       "/enviamovil.pl"};
  const char* const form_paths[] = {"/cgi-bin/cgi-nav",       "/cgi-bin/sms/send_sms3.cgi",
                                    "/sms/entrega_sms.cfm",   "/websms/sendsms.html",
                                    "/confirmacion_envio.asp", "/cgi-bin/unicgi/oracgi",
                                    "/freesms/conf_invio.gsmbox", "/servlet/SMensajes",
                                    "/cgi-envios/encola.pl",  "/perl/encola.pl"};
  for (int g = 0; g < kGatewayTableSize; ++g) {
    SCOPED_TRACE(g);
    GatewayDescriptor d;
    ASSERT_EQ(load_descriptor(g, &d), 0);
    EXPECT_STREQ(d.form_path, form_paths[g]);
    // Never a numeric address: a made-up number would reach a stranger.
    EXPECT_STREQ(d.server_address, d.host);
    EXPECT_EQ(std::strspn(d.host, "0123456789."), 0u);
    const std::string referer = d.referer;
    ASSERT_EQ(referer.compare(0, 7, "http://"), 0);
    const std::size_t path = referer.find('/', 7);
    EXPECT_EQ(referer.substr(path), referer_paths[g]);
    const std::string referer_host = referer.substr(7, path - 7);
    // The form's page is on the portal (0) or main web host (9), else on the gateway's own host.
    if (g == 0 || g == 9) {
      EXPECT_NE(referer_host, d.host);
    } else {
      EXPECT_EQ(referer_host, d.host);
    }
  }
  GatewayDescriptor jumpy;
  load_descriptor(7, &jumpy);
  EXPECT_STREQ(jumpy.fields[4].name, "ip");
  EXPECT_STREQ(jumpy.fields[4].fixed_value, jumpy.host);
}

TEST(GatewayTableTest, FormStepsAndPhrases) {
  struct Steps {
    bool cookies;
    const char* cookie_page;
    const char* fixed_cookie;
    const char* prefetch_page;
    const char* marker;
    const char* phrase;
  };
  const Steps steps[] = {
      {false, "", "", "", "", "correctamente"},
      {false, "", "", "", "", "El tiempo de entrega del mensaje"},
      {true, "/sms/", "HC=y", "", "", "Tu mensaje ha sido enviado correctamente"},
      {true, "/websms/", "WEBSMS_TEST_COOKIE=testcookie", "", "", "\xE9xito"},
      {true, "/enviar_mensajes.asp", "", "/enviar_mensajes.asp", "nocache", "\xE9xito"},
      {false, "", "", "", "", ""},
      {false, "", "", "", "", "\xE9xito"},
      {false, "/comunica/sms/830home.htm", "", "", "", "Ya hemos"},  // named, never fetched
      {false, "", "", "", "", "ha sido puesto"},
      {false, "", "", "", "", "ha sido puesto"},
  };
  for (int g = 0; g < kGatewayTableSize; ++g) {
    SCOPED_TRACE(g);
    GatewayDescriptor d;
    ASSERT_EQ(load_descriptor(g, &d), 0);
    EXPECT_EQ(d.cookie_step != 0, steps[g].cookies);
    EXPECT_STREQ(d.cookie_page, steps[g].cookie_page);
    EXPECT_STREQ(d.fixed_cookie, steps[g].fixed_cookie);
    EXPECT_STREQ(d.prefetch_page, steps[g].prefetch_page);
    EXPECT_STREQ(d.hidden_marker, steps[g].marker);
    EXPECT_STREQ(d.success_phrase, steps[g].phrase);
  }
}

}  // namespace
