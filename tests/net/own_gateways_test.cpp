/*
 * Feeds gateway definitions, as text or as a file, to the parser and checks two outputs together:
 * the list of gateways kept and the lines said about what was refused. Most tests go through
 * parse(), which collects each reported line in a vector through the note callback; the file tests
 * write a real file and call load_own_gateways instead. Entries are built by appending keys to a
 * valid base section, so a refusal can be pinned on the appended part. The last groups check
 * lookups, message length counts, TLS keys, secrets and reply tests on the parsed result.
 */
#include "net/own_gateways.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using Lines = std::vector<std::string>;

// The context must point to a Lines, since the cast is unchecked. push_back builds a std::string,
// so the line is copied and need not outlive the call.
void note(void* context, const char* line) { static_cast<Lines*>(context)->push_back(line); }

struct Parsed {
  OwnGateways gateways;
  Lines refused;
};

// The callback gets the address of p.refused, a member of a local, so it is good only while
// parse_own_gateways runs; the lines travel back to the test inside the returned value.
Parsed parse(const std::string& text) {
  Parsed p;
  parse_own_gateways(text, &p.gateways, {note, &p.refused});
  return p;
}

// A complete sendsms entry that ends in a line end, so a test can append more keys to it or start
// another section right behind it.
const std::string kKannel =
    "[Kannel]\nkind = sendsms\nhost = 127.0.0.1\nport = 13013\nusername = vorlix\npassword = secreto\n";

// One text mixes "\n", "\r\n" and a lone "\r" as line ends. The second section also varies the
// case of the key and value in "KIND = Template" and puts blanks inside the brackets, all of which
// must parse to the same fields as the plain form.
TEST(OwnGatewaysTest, ReadsBothKindsWithTheirDefaultsWhateverTheLineEnds) {
  const std::string text =
      "# comment\n; another\n\n" + kKannel +
      "from = Vorlix\nprefix = 34\n"
      "[ Movil app ]\r\nKIND = Template\r\nhost = localhost\r\nport = 8080\r\nmethod = post\r\n"
      "path = /message?src={from}\r\nheader = Content-Type:application/json\rheader = X-Key: a b\r"
      "body = {\"message\": \"{text}\"}\nbody_format = json\nsuccess = \"state\"\nmax = 70\n";
  const Parsed p = parse(text);
  EXPECT_EQ(p.refused, Lines{});
  ASSERT_EQ(p.gateways.count, 2);
  const OwnGateway& k = p.gateways.items[0];
  EXPECT_STREQ(k.name, "Kannel");
  EXPECT_EQ(k.kind, OwnKind::sendsms);
  // The text sets neither path nor max for this entry, so this value and the 160 below are the
  // sendsms defaults.
  EXPECT_STREQ(k.path, "/cgi-bin/sendsms");
  EXPECT_EQ(k.max_chars, 160);
  EXPECT_STREQ(k.prefix, "34");
  const OwnGateway& m = p.gateways.items[1];
  EXPECT_STREQ(m.name, "Movil app");
  EXPECT_EQ(m.kind, OwnKind::templated);
  EXPECT_TRUE(m.post);
  EXPECT_EQ(m.port, 8080);
  EXPECT_EQ(m.max_chars, 70);
  ASSERT_EQ(m.header_count, 2);
  // The text has no blank after the colon; the stored header gains one, so headers come out in one
  // form however they were typed.
  EXPECT_STREQ(m.headers[0], "Content-Type: application/json");
  EXPECT_STREQ(m.headers[1], "X-Key: a b");
  EXPECT_STREQ(m.success, "\"state\"");  // values are literal
  EXPECT_EQ(m.body_format, BodyFormat::json);

  // Lookup ignores case and takes "_" for a blank, so "movil_APP" finds "Movil app". The whole
  // name must match: "Movil" alone finds nothing.
  EXPECT_EQ(find_own_gateway(p.gateways, "movil_APP"), &m);
  EXPECT_EQ(own_gateway_index(p.gateways, "kannel"), 0);
  EXPECT_EQ(find_own_gateway(p.gateways, "Movil"), nullptr);
}

// Each bad entry stands between two good ones. The single expected line shows that an entry is
// reported once, and the neighbours show that the parser picks up again at the next "[" header.
TEST(OwnGatewaysTest, EachBadEntryIsNamedOnceAndTheGoodOnesStay) {
  struct Case {
    std::string entry;
    std::string said;
  };
  const Case cases[] = {
      {"[A]\nkind = sendsms\nhost = h\nport = 1\nusername = u\n", "Pasarela A no valida: faltan username y password"},
      {"[A]\nkind = fax\nhost = h\nport = 1\n", "Pasarela A no valida: kind desconocido"},
      {"[A]\nkind = template\nport = 1\n", "Pasarela A no valida: falta host"},
      {"[A]\nkind = template\nhost = h\nport = 70000\n", "Pasarela A no valida: port no valido"},
      {"[A]\nkind = template\nhost = h\nport = 8x\n", "Pasarela A no valida: port no valido"},
      {"[A]\nkind = template\nhost = h\nport = 1\nmax = 0\n", "Pasarela A no valida: max no valido"},
      {"[A]\nkind = template\nhost = h\nport = 1\ncolor = red\n", "Pasarela A no valida: clave desconocida: color"},
      {"[A]\nkind = template\nhost = h\nport = 1\nport = 2\n", "Pasarela A no valida: clave repetida: port"},
      {"[A]\nkind = template\nhost = h\nport = 1\npath = /a b\n", "Pasarela A no valida: path con blancos"},
      {"[A]\nkind = template\nhost = h\nport = 1\nheader = Host: evil\n",
       "Pasarela A no valida: header reservado: Host"},
      {"[A]\nkind = template\nhost = h\nport = 1\nheader = Content-Length: 0\n",
       "Pasarela A no valida: header reservado: Content-Length"},
      {"[A]\nkind = template\nhost = h/x\nport = 1\n", "Pasarela A no valida: host no valido"},
      {"[A]\nkind = sendsms\nhost = h\nport = 1\nusername = u\npassword = p\nbody = x\n",
       "Pasarela A no valida: clave solo de template: body"},
      {"[A]\nkind = template\nhost = h\nport = 1\nsin igual\n", "Pasarela A no valida: linea sin ="},
      {"[]\nkind = template\nhost = h\nport = 1\n", "Pasarela ? no valida: sin nombre"},
      {"[Kannel]\nkind = template\nhost = h\nport = 1\n", "Pasarela Kannel no valida: nombre repetido"},
      {"[WWW.Lycos.es]\nkind = template\nhost = h\nport = 1\n", "Pasarela WWW.Lycos.es no valida: nombre repetido"},
      {"[A]\nkind = template\nport = 1\nhost = " + std::string(64, 'h') + "\n",
       "Pasarela A no valida: host vacio o demasiado largo"},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(kKannel + c.entry + "[Z]\nkind=template\nhost=h\nport=9\n");
    EXPECT_EQ(p.refused, Lines{c.said}) << c.entry;
    // ASSERT and not EXPECT, because items[1] is read next and holds the entry behind the bad one
    // only when both good entries were kept.
    ASSERT_EQ(p.gateways.count, 2) << c.entry;
    EXPECT_STREQ(p.gateways.items[1].name, "Z");
  }
  // Lines before the first entry are said once.
  const Parsed stray = parse("host = h\nport = 2\n" + kKannel);
  EXPECT_EQ(stray.refused, Lines{"Pasarelas: linea 1 fuera de una pasarela"});
  EXPECT_EQ(stray.gateways.count, 1);
}

TEST(OwnGatewaysTest, AValueTooLongForItsFieldIsRefusedAndTheListKeptToItsRoom) {
  std::string text;
  // Two entries more than the list holds, named G0 upwards. With room for 16, G0 to G15 are kept
  // and G16 and G17 are refused with a line each.
  for (int i = 0; i < kMaxOwnGateways + 2; ++i) {
    text += "[G" + std::to_string(i) + "]\nkind = template\nhost = h\nport = 1\npassword = " +
            std::string(63, 'p') + "\nusername = u\x01v\n";
  }
  const Parsed p = parse(text);
  ASSERT_EQ(p.gateways.count, kMaxOwnGateways);
  EXPECT_EQ(p.refused.size(), 2u);
  EXPECT_EQ(p.refused[0], "Pasarela G16 no valida: demasiadas pasarelas");
  // 63 characters is the longest password accepted; the table below tries 64 and gets a refusal.
  EXPECT_EQ(std::string(p.gateways.items[0].password), std::string(63, 'p'));
  EXPECT_STREQ(p.gateways.items[0].username, "uv");  // control bytes dropped
  // One byte more than a field holds: a cut value would send something else.
  const std::string base = "[A]\nkind = template\nhost = h\nport = 1\nusername = u\n";
  // Each value is one character over its limit. The header row counts the name as well: "X-A: " is
  // 5 characters, and 5 + 195 = 200 against a limit of 199.
  const struct {
    std::string line;
    std::string said;
  } too_long[] = {
      {"password = " + std::string(64, 'p'), "password demasiado largo (mas de 63)"},
      {"path = /" + std::string(255, 'a'), "path demasiado largo (mas de 255)"},
      {"from = " + std::string(32, 'f'), "from demasiado largo (mas de 31)"},
      {"body = " + std::string(1000, 'b'), "body demasiado largo (mas de 999)"},
      {"success = " + std::string(100, 's'), "success demasiado largo (mas de 99)"},
      {"header = X-A: " + std::string(195, 'h'), "header demasiado largo (mas de 199)"},
  };
  // The base has no password, path, from, body, success or header of its own, so an appended line
  // is refused for its length and not as a repeated key.
  for (const auto& c : too_long) {
    EXPECT_EQ(parse(base + c.line + "\n").refused, Lines{"Pasarela A no valida: " + c.said}) << c.line;
  }
  // The longest header that fits: 5 + 194 = 199 characters, and the entry is kept.
  EXPECT_EQ(parse(base + "header = X-A: " + std::string(194, 'h') + "\n").gateways.count, 1);
  // A header line of 40 opening brackets that is not closed, and then an empty text, must both
  // leave the list empty.
  EXPECT_EQ(parse(std::string(40, '[') + "\n").gateways.count, 0);
  EXPECT_EQ(parse("").gateways.count, 0);
}

// Read whole or refused whole: a value cut where a read stopped
// ("prefix = 34" as "3") would send to another number.
TEST(OwnGatewaysTest, AFileIsReadWholeOrRefusedWithALine) {
  TempFolder folder("vorlix-pasarelas");
  const std::string path = (folder.path() / "pasarelas.txt").string();
  // Writes the text to the file, loads it and answers with the first gateway's prefix, or "-" when
  // no gateway was kept. Binary mode keeps the byte count exact on platforms that translate line
  // ends, which the offsets below depend on.
  const auto load = [&](const std::string& text, Lines* refused) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    OwnGateways gateways;
    load_own_gateways(path.c_str(), &gateways, {note, refused});
    return gateways.count > 0 ? std::string(gateways.items[0].prefix) : std::string("-");
  };
  // Comments push the prefix's last digit past 64 KiB.
  std::string text = kKannel + "#" + std::string(64 * 1024 - kKannel.size() - 12, 'x') + "\nprefix = 34\n";
  Lines refused;
  // The entry, the "#" and the filling take 65525 bytes, so after the line end "prefix = 3" fills
  // bytes 65526 to 65535 and the "4" is byte 65536, the first one past 64 KiB. A loader that
  // stopped there would answer "3".
  EXPECT_EQ(load(text, &refused), "34");
  EXPECT_EQ(refused, Lines{});
  // The filling goes in right behind the "#", so it only lengthens the comment. The text stays
  // well formed and its size alone is the reason for the refusal.
  text.insert(kKannel.size() + 1, std::string(kOwnGatewaysFileLimit, 'x'));
  // The Kannel entry at the very start is not kept either: a file over the limit yields no
  // gateways at all, not those read before the limit.
  EXPECT_EQ(load(text, &refused), "-");
  // refused was still empty after the first load, so this is the second load's only line. The
  // message shows at most the first 80 characters of the path.
  EXPECT_EQ(refused, Lines{"Pasarelas: " + path.substr(0, 80) + " pasa de 1048576 bytes y no se ha leido"});
}

TEST(OwnGatewaysTest, AnAbsentFileDefinesNoneAndSaysNothing) {
  Lines refused;
  OwnGateways gateways;
  // A count left over from before: the loader must reset it even when there is no file to read.
  gateways.count = 3;
  EXPECT_EQ(load_own_gateways("/nonexistent/pasarelas.txt", &gateways, {note, &refused}), 0);
  EXPECT_EQ(gateways.count, 0);
  EXPECT_EQ(refused, Lines{});
}

TEST(OwnGatewaysTest, ATextOutsideTheGsmAlphabetIsCutAt70OnSendsmsOnly) {
  // The texts are single-byte ones, with \x80 as the euro sign. The GSM alphabet has \xe9 and
  // \xf1, and its extension table has the euro, brackets, braces, "~", "^", "|" and the backslash,
  // so none of these calls for UCS-2.
  EXPECT_FALSE(needs_ucs2("Hola, \xbfqu\xe9 tal? \xf1 \x80 {}[]~^|\\ @$\r\n"));
  // The GSM alphabet has \xe9 but not the other acute vowels of Spanish, \xe1, \xed, \xf3 and
  // \xfa; the backtick, the tab and \xc1 are missing from it as well.
  for (const char* text : {"Prueba \xe1", "\xed", "\xf3", "\xfa", "`", "\t", "\xc1"}) {
    EXPECT_TRUE(needs_ucs2(text)) << text;
  }
  Parsed p = parse(kKannel + "[T]\nkind = template\nhost = h\nport = 1\n");
  // Both gateways start from the default of 160. One \xe1 brings the sendsms one down to 70, while
  // the template one keeps 160 for the same text.
  EXPECT_EQ(own_max_chars(p.gateways.items[0], "Prueba \xe1"), 70);
  EXPECT_EQ(own_max_chars(p.gateways.items[0], "Prueba a"), 160);
  EXPECT_EQ(own_max_chars(p.gateways.items[1], "Prueba \xe1"), 160);
  // The cut to 70 is an upper bound, not a replacement: a gateway that already allows only 50
  // stays at 50.
  p.gateways.items[0].max_chars = 50;
  EXPECT_EQ(own_max_chars(p.gateways.items[0], "Prueba \xe1"), 50);
  char shown[64];
  own_display_text(p.gateways.items[1], shown, sizeof shown);
  EXPECT_STREQ(shown, "T (160)");
}

TEST(OwnGatewaysTest, TheGsmExtensionTakesTwoSeptets) {
  EXPECT_EQ(gsm_septets("abc"), 3);
  // Counted as 2 for "[", 1 for "5", 2 for the euro, 2 for "]" and 1 for the blank, which makes 8.
  EXPECT_EQ(gsm_septets("[5\x80] "), 8);
  EXPECT_EQ(gsm_septets("{}\\^~|"), 12);
  // The literal is split after \x80 because "b" is a hexadecimal digit and would otherwise be read
  // as part of the escape. Here "a" takes 1 septet and the euro 2, so the two need 3 and a room of
  // 2 holds one character.
  EXPECT_EQ(chars_in_septets("a\x80" "b", 2, false), 1);  // the euro does not fit after "a"
  EXPECT_EQ(chars_in_septets("a\x80" "b", 3, false), 2);
  EXPECT_EQ(chars_in_septets("a\x80" "b", 3, true), 2);   // "b" and the euro, from the end
  EXPECT_EQ(chars_in_septets("\x80", 1, false), 1);       // a part always takes something
  EXPECT_EQ(chars_in_septets("", 5, false), 0);
  const Parsed p = parse(kKannel);
  // Brackets belong to the GSM extension, so the text is still counted in septets; \xe1 is outside
  // the alphabet and the count no longer applies.
  EXPECT_TRUE(counts_septets(p.gateways.items[0], "[ok]"));
  EXPECT_FALSE(counts_septets(p.gateways.items[0], "\xe1"));
}

TEST(OwnGatewaysTest, AUtf8OrUtf16FileIsReadAsTheMessageFileIs) {
  // The byte order mark of little-endian UTF-16. The loop then adds a zero high byte to each
  // character, which is enough because the Latin-1 codes used here equal the first 256 Unicode
  // code points.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[M\xf3vil]\r\nkind = template\r\nhost = h\r\nport = 1\r\nfrom = \xd1u\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  // std::string objects and not C strings, since the UTF-16 text is full of zero bytes and would
  // end at the first one.
  for (const std::string& text : {std::string("[M\xc3\xb3vil]\nkind = template\nhost = h\nport = 1\nfrom = \xc3\x91u\n"),
                                  utf16}) {
    const Parsed p = parse(text);
    ASSERT_EQ(p.gateways.count, 1);
    // Both encodings end up as the same single-byte text, so the rest of the program sees one byte
    // per character whichever way the file was saved.
    EXPECT_STREQ(p.gateways.items[0].name, "M\xf3vil");
    EXPECT_STREQ(p.gateways.items[0].from, "\xd1u");
  }
}

}  // namespace

TEST(OwnGatewaysTest, HttpsKeysTakeOneWayOfTrustAndPort443) {
  // Two digits, a colon and 62 more digits: the colon is skipped, which leaves 64 hexadecimal
  // digits, or 32 bytes. Upper and lower case are mixed on purpose of the check on bytes 0 and 31
  // below.
  const std::string pin = "AB:" + std::string(62, 'c');
  const Parsed p = parse(
      "[A]\nkind = sendsms\nhost = sms.example\ntls = yes\nusername = u\npassword = clave\n"
      "[B]\nkind = template\nhost = 127.0.0.20\nport = 8443\ntls = yes\npin = " + pin + "\n"
      "[C]\nkind = template\nhost = h\ntls = yes\ninsecure = yes\n"
      "[D]\nkind = template\nhost = h\ntls = yes\nca = /etc/mi-ca.pem\n");
  EXPECT_EQ(p.refused, Lines{});
  ASSERT_EQ(p.gateways.count, 4);
  EXPECT_TRUE(p.gateways.items[0].tls);
  // Section A gives no port, and with tls = yes that means 443; section B shows that a written
  // port wins.
  EXPECT_EQ(p.gateways.items[0].port, 443);
  // With tls = yes and none of ca, pin and insecure given, the system's check applies.
  EXPECT_EQ(p.gateways.items[0].check, TlsCheck::system);
  EXPECT_EQ(p.gateways.items[1].port, 8443);
  EXPECT_EQ(p.gateways.items[1].check, TlsCheck::pin);
  EXPECT_EQ(p.gateways.items[1].pin[0], 0xAB);
  EXPECT_EQ(p.gateways.items[1].pin[31], 0xCC);
  EXPECT_EQ(p.gateways.items[2].check, TlsCheck::insecure);
  EXPECT_EQ(p.gateways.items[3].check, TlsCheck::ca);
  EXPECT_STREQ(p.gateways.items[3].ca, "/etc/mi-ca.pem");

  // Each refused whole, never sent with a weaker check than written.
  const struct {
    const char* lines;
    const char* why;
  } refusals[] = {
      {"port = 1\nca = x.pem\n", "ca, pin e insecure piden tls = yes"},
      {"port = 1\ninsecure = yes\n", "ca, pin e insecure piden tls = yes"},
      {"tls = yes\nca = x.pem\ninsecure = yes\n", "solo una de ca, pin e insecure"},
      {"tls = yes\npin = abcd\n", "pin debe ser la huella SHA-256 en hexadecimal"},
      {"tls = quizas\n", "tls debe ser yes o no"},
      {"tls = no\n", "falta port"},
  };
  // The base section leaves out port because tls = yes supplies one. That is why "tls = no" alone
  // fails with "falta port", and why the rows without tls bring their own port.
  for (const auto& r : refusals) {
    const Parsed bad = parse(std::string("[X]\nkind = template\nhost = h\n") + r.lines);
    EXPECT_EQ(bad.gateways.count, 0) << r.lines;
    EXPECT_EQ(bad.refused, Lines{std::string("Pasarela X no valida: ") + r.why}) << r.lines;
  }
}

// parse_own_gateways is given no path, so resolving a bare file name against the gateways file's
// folder takes load_own_gateways and a real file. A name that already has a folder is kept as
// written.
TEST(OwnGatewaysTest, ACaFileWithoutAFolderIsTheGatewaysFilesNeighbour) {
  TempFolder folder;
  const std::string path = folder.file("pasarelas.txt");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("[A]\nkind = template\nhost = h\ntls = yes\nca = mi-ca.pem\n"
             "[B]\nkind = template\nhost = h\ntls = yes\nca = /etc/otra.pem\n", f);
  // fputs may only have filled a buffer; flushing makes a failed write stop the test here instead
  // of showing up later as a wrong count.
  ASSERT_EQ(std::fflush(f), 0);
  std::fclose(f);
  OwnGateways gateways;
  Lines refused;
  load_own_gateways(path.c_str(), &gateways, {note, &refused});
  ASSERT_EQ(gateways.count, 2);
  EXPECT_EQ(gateways.items[0].ca, folder.file("mi-ca.pem"));
  EXPECT_STREQ(gateways.items[1].ca, "/etc/otra.pem");
}

namespace {

// Incomplete by design: the header uses {token} but no token is given, so the section is refused
// until a test appends one. {Plan} is answered by secret.plan, which shows that markers and
// secrets match without regard to case.
const std::string kProvider =
    "[P]\nkind = template\nhost = h\nport = 1\nmethod = post\n"
    "header = Authorization: Bearer {token}\npath = /x/{Plan}/b\nsecret.plan = pl4n\n";

// The body's {e164}, {msisdn}, {uuid}, {part} and {parts} have no secret behind them and are still
// accepted, unlike {api_key}, which needs the Secret.API_key line. success_json may be repeated,
// and each line adds one test.
TEST(OwnGatewaysTest, ReadsSecretsAndTheReplyTests) {
  const Parsed p = parse(kProvider +
                         "token = t0k-en\nSecret.API_key = k\xe9y1\n"
                         "body = {\"k\":\"{api_key}\",\"to\":[\"{e164}\"],\"n\":\"{msisdn}\",\"id\":\"{uuid}\","
                         "\"p\":\"{part}/{parts}\"}\n"
                         "success_status = 200, 201,202\nsuccess_json = messages.0.status = \"0\"\n"
                         "success_json = state != \"Fa\\u00efled\"\nsuccess_json = ok = true\n"
                         "id_json = messages.0.message-id\n");
  EXPECT_EQ(p.refused, Lines{});
  ASSERT_EQ(p.gateways.count, 1);
  const OwnGateway& g = p.gateways.items[0];
  ASSERT_EQ(g.secret_count, 3);
  EXPECT_STREQ(own_secret(g, "TOKEN")->value, "t0k-en");
  EXPECT_STREQ(own_secret(g, "Plan")->value, "pl4n");
  EXPECT_STREQ(own_secret(g, "api_key")->value, "k\xe9y1");
  // A secret is found by its whole name: "api" is only the start of "api_key".
  EXPECT_EQ(own_secret(g, "api"), nullptr);
  ASSERT_EQ(g.success_status_count, 3);
  EXPECT_EQ(g.success_statuses[2], 202);
  ASSERT_EQ(g.json_test_count, 3);
  EXPECT_STREQ(g.json_tests[0].path, "messages.0.status");
  EXPECT_FALSE(g.json_tests[0].negated);
  // quoted keeps the JSON string "0" apart from the number 0; the bare true further down has it
  // unset.
  EXPECT_TRUE(g.json_tests[0].quoted);
  EXPECT_STREQ(g.json_tests[0].value, "0");
  EXPECT_TRUE(g.json_tests[1].negated);
  EXPECT_STREQ(g.json_tests[1].value, "Fa\xc3\xafled");  // the reply's UTF-8
  EXPECT_FALSE(g.json_tests[2].quoted);
  EXPECT_STREQ(g.json_tests[2].value, "true");
  EXPECT_STREQ(g.id_json, "messages.0.message-id");
}

// Rows mostly carry "token = a" to complete the base section, so the line after it is what gets
// refused. That token is short enough for the warning tested further down, yet a refused section
// reports only its reason. {Phone} cannot be answered by a secret, because phone is a reserved
// name.
TEST(OwnGatewaysTest, ASectionMisusingTheProviderKeysIsRefusedWhole) {
  const struct {
    std::string lines;
    std::string why;
  } cases[] = {
      {"", "marcador sin secret: {token}"},
      {"token = a\nbody = {api_key}\n", "marcador sin secret: {api_key}"},
      {"token = a\nheader = X: {Phone}\n", "marcador sin secret: {Phone}"},
      {"token = a\nsecret.key = \n", "key vacio o demasiado largo"},
      {"token = " + std::string(200, 't') + "\n", "token vacio o demasiado largo"},
      {"token = a\nsecret.token = b\n", "secret repetido: token"},
      {"token = a\nsecret.phone = b\n", "secret con nombre reservado: phone"},
      {"token = a\nsecret.a/b = c\n", "secret con nombre no valido"},
      {"token = a\nsecret. = c\n", "secret sin nombre o demasiado largo"},
      {"token = a\nsuccess_status = 2xx\n", "success_status no valido"},
      {"token = a\nsuccess_status = 200,\n", "success_status no valido"},
      {"token = a\nsuccess_status = 99\n", "success_status no valido"},
      {"token = a\nsuccess_json = state\n", "success_json sin = ni !="},
      {"token = a\nsuccess_json = a..b = 1\n", "success_json: camino no valido"},
      {"token = a\nsuccess_json = a b = 1\n", "success_json: camino no valido"},
      {"token = a\nsuccess_json = = 1\n", "success_json: camino no valido"},
      {"token = a\nsuccess_json = state = Pending\n",
       "success_json: valor no valido (\"texto\", numero, true, false o null)"},
      {"token = a\nsuccess_json = state = \"open\n",
       "success_json: valor no valido (\"texto\", numero, true, false o null)"},
      {"token = a\nsuccess_json = state = {}\n",
       "success_json: valor no valido (\"texto\", numero, true, false o null)"},
      {"token = a\nsuccess_json = a = \"\\u0000\"\n", "success_json: valor no valido"},
      {"token = a\nid_json = \n", "id_json: camino no valido"},
      {"token = a\nid_json = a b\n", "id_json: camino no valido"},
      {"token = a\nid_json = a\nid_json = b\n", "clave repetida: id_json"},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(kProvider + c.lines + "[Z]\nkind=template\nhost=h\nport=9\n");
    EXPECT_EQ(p.refused, Lines{"Pasarela P no valida: " + c.why}) << c.lines;
    // The provider section is gone and Z, behind it, is the only one kept.
    ASSERT_EQ(p.gateways.count, 1) << c.lines;
    EXPECT_STREQ(p.gateways.items[0].name, "Z");
  }
  // The keys are a template's: a sendsms section with one is refused.
  for (const char* key : {"token = abcd\n", "secret.x = abcd\n", "success_status = 200\n", "id_json = id\n",
                          "success_json = a = 1\n"}) {
    const Parsed p = parse("[K]\nkind = sendsms\nhost = h\nport = 1\nusername = u\npassword = pass\n" +
                           std::string(key));
    // The five keys share one message that lists them all, so it does not tell which one was used.
    EXPECT_EQ(p.refused,
              Lines{"Pasarela K no valida: clave solo de template: token, secret, success_status, success_json o id_json"})
        << key;
  }
}

// The warning starts below 4 characters: "p" and "abc" are told, while the base section's "pl4n"
// has exactly 4 and is not. The one-letter username draws no line, as it is not treated as a
// secret.
TEST(OwnGatewaysTest, ASecretTooShortToTellFromTextIsToldAtLoad) {
  const Parsed p = parse(kProvider + "token = abc\nusername = u\npassword = p\n");
  ASSERT_EQ(p.gateways.count, 1);  // still used
  // password comes first although token is written first, so the order is not that of the text.
  // The outer parentheses are needed because the macro would otherwise take the comma between the
  // braces as one between its own arguments.
  EXPECT_EQ(p.refused, (Lines{"Pasarela P: password de menos de 4 caracteres, solo se oculta como palabra suelta",
                              "Pasarela P: token de menos de 4 caracteres, solo se oculta como palabra suelta"}));
}

}  // namespace
