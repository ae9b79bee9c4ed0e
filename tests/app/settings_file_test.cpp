/*
 * Exercises the settings text format in both directions: formatting a settings value into lines
 * and parsing bytes back over the start values. The lines come in a fixed order: signature, flags
 * word, ten server positions, proxy host, proxy port. Parsing fills two results, the settings
 * themselves and the raw flags and server order, and formatting needs both again to give back the
 * same bytes. The start values come from shared settings that are reset before each copy is taken,
 * so a test changes only its own copy.
 */
#include "app/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

Settings start_values() {
  reset_settings();
  return settings();
}

struct Parsed {
  Settings settings;
  SettingsFileContents contents;
};

// The bytes are laid over the start values, so a field the file doesn't reach keeps its default,
// which the short-file cases compare against.
Parsed parse(const std::string& bytes) {
  Parsed p{start_values(), {}};
  parse_settings_file(bytes.data(), bytes.size(), &p.settings, &p.contents);
  return p;
}

std::vector<int> servers_of(const Parsed& p) {
  return std::vector<int>(p.contents.servers, p.contents.servers + kServerPositions);
}

// Both the order for a file that lists no servers and the order in which unlisted servers are
// appended.
const std::vector<int> kTableOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST(SettingsFileTest, AFirstStartWritesTheDefaults) {
  const Settings s = start_values();
  // Numbering, the four panels but the status bar, helps, reversed, reserved.
  const int flags = settings_flags(s, kFlagServersShown | kFlagAgendaShown | kFlagTrayShown | kFlagHelpShown);
  // 382 is 2+4+8+16+32+64+256: seven bits, for the four panel flags passed in and the three
  // settings that start on.
  EXPECT_EQ(flags, 382);
  const int order[kServerPositions] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The empty signature still takes a line of its own, which keeps the flags on the second line.
  EXPECT_EQ(format_settings_file(s, flags, order),
            "\r\n382\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n" +
                std::string(s.proxy_host) + "\r\n8080\r\n");
}

TEST(SettingsFileTest, ReadsWhatItWritesWithEitherLineEnd) {
  Settings s = start_values();
  std::strcpy(s.signature, "-- Ana, ¿vale?");
  s.signature_on = 1;
  s.numbering = 0;
  s.reversed = 0;
  s.proxy_on = 1;
  s.reserved = 0;
  std::strcpy(s.proxy_host, "127.0.0.1");
  std::strcpy(s.proxy_port, "3128");
  // Each index appears once: parsing drops repeats, so only a full permutation can come back
  // unchanged.
  const int order[kServerPositions] = {4, 0, 9, 1, 2, 3, 5, 6, 7, 8};
  const int flags = settings_flags(s, kFlagAgendaShown | kFlagHelpShown | kFlagStatusBarShown);
  const std::string crlf = format_settings_file(s, flags, order);
  std::string lf = crlf;
  // Erasing one character at the match removes the carriage return and leaves the line feed, so
  // each pass uses up one pair and the loop ends.
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  for (const std::string& bytes : {crlf, lf}) {
    const Parsed p = parse(bytes);
    EXPECT_STREQ(p.settings.signature, s.signature);
    EXPECT_EQ(p.settings.signature_on, 1);
    EXPECT_EQ(p.settings.numbering, 0);
    EXPECT_EQ(p.settings.reversed, 0);
    EXPECT_EQ(p.settings.proxy_on, 1);
    EXPECT_EQ(p.settings.reserved, 0);
    EXPECT_STREQ(p.settings.proxy_host, "127.0.0.1");
    EXPECT_STREQ(p.settings.proxy_port, "3128");
    EXPECT_TRUE(p.contents.has_flags);
    EXPECT_EQ(p.contents.flags, flags);
    EXPECT_EQ(servers_of(p), std::vector<int>(order, order + kServerPositions));
    // Written again, the file is the same bytes.
    EXPECT_EQ(format_settings_file(p.settings, p.contents.flags, p.contents.servers), crlf);
  }
}

TEST(SettingsFileTest, ShortAndStrangeFiles) {
  const Settings start = start_values();
  struct Case {
    const char* name;
    std::string bytes;
    bool has_flags;
    std::vector<int> servers;
    const char* proxy_host;  // nullptr: the start value
  };
  // Server lines that are out of range, not numeric or repeated are dropped, then the missing
  // indices follow in ascending order. With 12, -1, x, 3, 3 only the first 3 counts, giving 3, 0,
  // 1, 2, 4 and so on; with 9, 8 the rest runs 0 to 7.
  const Case cases[] = {
      {"Empty", "", false, kTableOrder, nullptr},
      {"OnlyTheSignature", "firma\n", false, kTableOrder, nullptr},
      // The lines after a flags word that is no number are read all the same.
      {"FlagsNotANumber", "firma\nmucho\n3\n", false, {3, 0, 1, 2, 4, 5, 6, 7, 8, 9}, nullptr},
      {"EndsInTheServers", "\n510\n9\n8\n", true, {9, 8, 0, 1, 2, 3, 4, 5, 6, 7}, nullptr},
      {"IndicesOutsideTheTableAndRepeats", "\n510\n12\n-1\nx\n3\n3\n", true,
       {3, 0, 1, 2, 4, 5, 6, 7, 8, 9}, nullptr},
      {"CarriageReturnsAlone", "\r510\r9\r8\r7\r6\r5\r4\r3\r2\r1\r0\r proxy.lan \r3128\r", true,
       {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, "proxy.lan"},
      {"NoProxyPort", "\n510\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\nproxy.example\n", true, kTableOrder,
       "proxy.example"},
      // An empty proxy host stays empty: the port line is not taken for it.
      {"EmptyProxyHost", "\n510\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n\n9\n", true, kTableOrder, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Parsed p = parse(k.bytes);
    EXPECT_EQ(p.contents.has_flags, k.has_flags);
    EXPECT_EQ(servers_of(p), k.servers);
    EXPECT_STREQ(p.settings.proxy_host, k.proxy_host != nullptr ? k.proxy_host : start.proxy_host);
    // Without a readable flags word the switches must keep their start values instead of all being
    // cleared.
    if (!k.has_flags) {
      EXPECT_EQ(p.settings.numbering, start.numbering);
      EXPECT_EQ(p.settings.reserved, start.reserved);
    }
  }
  // The empty host line still counts as a line, so the 9 lands in the port and replaces the
  // default 8080.
  EXPECT_STREQ(parse("\n510\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n\n9\n").settings.proxy_port, "9");
}

TEST(SettingsFileTest, LongLinesAreCutAndLineBreaksInFieldsBecomeSpaces) {
  const std::string signature(1500, 's');
  const std::string bytes = signature + "\n3\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n" + std::string(1200, 'h') +
                            "\n" + std::string(2000, '7') + "\n";
  const Parsed p = parse(bytes);
  EXPECT_EQ(std::string(p.settings.signature), signature.substr(0, 999));
  EXPECT_EQ(p.contents.flags, 3);  // the rest of the long line was skipped, not read as flags
  EXPECT_EQ(std::strlen(p.settings.proxy_host), 999u);
  // The port is held as text, so 2000 digits are cut like any other line.
  EXPECT_EQ(std::strlen(p.settings.proxy_port), 999u);

  Settings s = start_values();
  std::strcpy(s.signature, "uno\r\ndos\nfin");
  const int order[kServerPositions] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::string written = format_settings_file(s, 382, order);
  // Each break character becomes one space, so the pair after "uno" gives two: 12 characters plus
  // the line end make 14. A surviving break would push "dos" onto the flags line.
  EXPECT_EQ(written.substr(0, 14), "uno  dos fin\r\n");
  EXPECT_EQ(parse(written).contents.flags, 382);
}

}  // namespace
