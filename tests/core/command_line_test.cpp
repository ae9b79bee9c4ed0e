/*
 * Drives the parser that turns a command line into a send job, and the runner above it that also
 * sends the job and sets an exit status. The first tests parse a line against files in a temporary
 * folder, then look at the job and the collected text. Later ones swap in counting services or a
 * loopback server and read the requests that arrive there. The fixtures build on one another: a
 * message file, then a gateways file in the working folder, then a whole send. The replaced
 * allocation functions serve the test that runs out of memory.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "net/own_gateway_request.h"
#include "net/socket_layer.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {
// While set, allocations on this thread fail, as when memory runs out.
thread_local bool t_refuse_allocations = false;

// malloc(0) may return null, which operator new would take for a lack of memory, so an empty
// request asks for one byte.
void* allocate(std::size_t size) noexcept {
  return t_refuse_allocations ? nullptr : std::malloc(size != 0 ? size : 1);
}
// Kept out of line: the compiler would take free() of what operator new
// gave for a mismatch.
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }
}  // namespace

// This test program's allocations, so that the test can make them fail.
void* operator new(std::size_t size) {
  // The throwing form must not return null, so a refused allocation becomes bad_alloc here, while
  // the nothrow forms below hand the null on to their caller.
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
// The plain, array, sized and nothrow forms are replaced together, so that whatever the operators
// above took from malloc goes back through free.
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace {

// The line printed after a usage error; the error tests compare the whole output with it, so a
// change of wording in the program has to be made here too.
const std::string kUsage =
    "Uso: vorlix -t <num_telefono> -m <fichero_de_mensaje.txt> [-d] [-r] [-ph <proxyhost> -pp <proxyport>]\n";

std::string g_out;
// The parser takes a plain function for its output, with no context pointer, so the text gathers
// in a global that SetUp empties before each test.
void collect(const char* text) { g_out += text; }

class CommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    g_out.clear();
    message_ = write("msg.txt", "Hola, ¿qué tal?");
  }

  // Binary mode keeps the bytes as given on every platform: without it Windows would turn each LF
  // into CR LF and the line-end cases would test something else. A file of the same name is
  // overwritten. The stream is a temporary, so the file is closed before its path is returned.
  std::string write(const char* name, const std::string& content) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // Leaves out the two optional outputs, the mark for an unusable proxy name and the gateway name;
  // tests that need them call the builder directly.
  int parse(const std::string& line) { return build_job_from_command_line(line.c_str(), &job_, collect); }

  TempFolder temp_{"vorlix-cmdline"};
  // A reference into temp_, so temp_ has to be declared before it.
  const std::filesystem::path& folder_ = temp_.path();
  std::string message_;
  SendJob job_;
};

TEST_F(CommandLineTest, BuildsTheJobInTableOrder) {
  ASSERT_EQ(parse("-t 612345678 -m " + message_), 0) << g_out;
  EXPECT_EQ(g_out, "");
  for (int i = 0; i < kGatewayCount; ++i) EXPECT_EQ(job_.servers[i], i);
  EXPECT_STREQ(job_.phone, "612345678");
  EXPECT_STREQ(job_.text, "Hola, ¿qué tal?");
  EXPECT_STREQ(job_.sender_address, "");
  EXPECT_EQ(job_.numbering, 0);
  EXPECT_EQ(job_.reversed, 0);
  EXPECT_STREQ(job_.proxy_host, "");
  EXPECT_EQ(job_.outbox_id, 0);
  EXPECT_EQ(job_.console, 1);
}

TEST_F(CommandLineTest, ReadsFlagsProxyAndSkipsStrangers) {
  // Exactly eleven tokens, the most that are read, with -d as the last. The double blank after -r
  // must not count as an empty token, or -d would be the twelfth and numbering would stay 0. The
  // unknown -T is passed over without taking a value.
  ASSERT_EQ(parse("-r  -T -ph 127.0.0.1 -pp 3128 -m " + message_ + " -t 612345678 -d"), 0) << g_out;
  EXPECT_EQ(job_.numbering, 1);
  EXPECT_EQ(job_.reversed, 1);
  EXPECT_STREQ(job_.proxy_host, "127.0.0.1");
  EXPECT_EQ(job_.proxy_port, 3128);
  // The same job_ is filled again, so the 0 expected for numbering below also shows that a parse
  // leaves nothing over from the line before.
  ASSERT_EQ(parse("-t 612345678 xyz -t 698765432 -m " + message_), 0) << g_out;
  EXPECT_STREQ(job_.phone, "698765432");  // the later -t counts
  EXPECT_EQ(job_.numbering, 0);
}

struct ErrorCase {
  const char* name;
  const char* arguments;  // MSG stands for the message file
  const char* text;
};

class CommandLineErrorTest : public CommandLineTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(CommandLineErrorTest, PrintsTheTextAndTheUsageLine) {
  std::string line = GetParam().arguments;
  // The message file's path is known only at run time, so the table holds MSG in its place. Only
  // the first MSG is replaced, and lines without one are parsed as they stand.
  const std::size_t at = line.find("MSG");
  if (at != std::string::npos) line.replace(at, 3, message_);
  EXPECT_EQ(parse(line), -1);
  EXPECT_EQ(g_out, std::string(GetParam().text) + kUsage);
}

// The two kinds of phone error differ: a wrong length is reported as such, while nine characters
// with a letter among them give the longer text. An option that stands where a value is expected
// is a format error, and is not taken as the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineErrorTest,
    testing::Values(
        ErrorCase{"EightDigits", "-t 61234567 -m MSG", "ERROR: El telefono debe ser de 9 dígitos\n"},
        ErrorCase{"TenDigits", "-t 6123456789 -m MSG", "ERROR: El telefono debe ser de 9 dígitos\n"},
        ErrorCase{"Letter", "-t 61234567a -m MSG", "ERROR: El telefono debe ser de 9 dígitos, todo dígitos\n"},
        ErrorCase{"ValueIsAnOption", "-t -m MSG", "ERROR: Formato incorrecto\n"},
        ErrorCase{"LastTokenNeedsValue", "-m MSG -t", "ERROR: Formato incorrecto\n"},
        ErrorCase{"ProxyIsAnOption", "-ph -pp 80 -t 612345678 -m MSG", "ERROR: Formato incorrecto\n"},
        ErrorCase{"NoMessage", "-t 612345678", "ERROR: Al menos se debe especificar un número de teléfono y un mensaje a mandar\n"},
        ErrorCase{"CapitalT", "-T 612345678 -m MSG", "ERROR: Al menos se debe especificar un número de teléfono y un mensaje a mandar\n"},
        ErrorCase{"Empty", "", "ERROR: Al menos se debe especificar un número de teléfono y un mensaje a mandar\n"},
        ErrorCase{"MissingFile", "-t 612345678 -m /no/such/vorlix/file.txt",
                  "ERROR: No se puede abrir el fichero de texto que contiene el mensaje\n"},
        // Scan order: the first bad option decides.
        ErrorCase{"FirstErrorWins", "-t 1234 -m /no/such/file", "ERROR: El telefono debe ser de 9 dígitos\n"},
        // The twelfth token is never looked at.
        ErrorCase{"TwelfthTokenIgnored", "a b c d e f g h i -m MSG -t 612345678",
                  "ERROR: Al menos se debe especificar un número de teléfono y un mensaje a mandar\n"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST_F(CommandLineTest, ReadsAtMost998CharactersOfTheFile) {
  const std::string big = write("big.txt", std::string(2000, 'q'));
  ASSERT_EQ(parse("-t 612345678 -m " + big), 0);
  EXPECT_EQ(std::string(job_.text), std::string(998, 'q'));

  // An empty file is a valid message with an empty text, unlike a missing file, which is an error.
  const std::string empty = write("empty.txt", "");
  ASSERT_EQ(parse("-t 612345678 -m " + empty), 0);
  EXPECT_STREQ(job_.text, "");
}

// Message files as editors save them: Windows-1252, or UTF-8 with or without
// the byte-order mark. The job's text is Windows-1252 either way.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct MessageFileCase {
  const char* name;
  std::string content;
  std::string text;
};

class MessageFileTest : public CommandLineTest, public testing::WithParamInterface<MessageFileCase> {};

TEST_P(MessageFileTest, TextIsWindows1252) {
  const std::string file = write("message.txt", GetParam().content);
  // The expected texts in plain literals count as Windows-1252 bytes, so these cases need a
  // compiler that encodes plain literals that way; the u8 literals are UTF-8 whatever the setting.
  ASSERT_EQ(parse("-t 612345678 -m " + file), 0) << g_out;
  EXPECT_EQ(std::string(job_.text), GetParam().text);
}

const std::string kMark = "\xEF\xBB\xBF";
// A text-mode read on Windows gives a CR LF as LF.
#ifdef _WIN32
constexpr bool kCrLfReadsAsLf = true;
#else
constexpr bool kCrLfReadsAsLf = false;
#endif

// A character with no Windows-1252 form becomes one "?", however many bytes it took: the four-byte
// emoji gives one, and so does a UTF-16 surrogate pair. The limit of 998 counts characters after
// conversion, so 1000 euro signs of three bytes each give 998 bytes of 80. In the invalid case the
// stray F1 makes the whole unmarked file count as Windows-1252, so the two bytes of its "é" stay
// two characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageFileTest,
    testing::Values(
        MessageFileCase{"Windows1252", "Hola, ¿qué tal? Mañana", "Hola, ¿qué tal? Mañana"},
        MessageFileCase{"Utf8", utf8(u8"Hola, ¿qué tal? Mañana"), "Hola, ¿qué tal? Mañana"},
        MessageFileCase{"Utf8WithMark", kMark + utf8(u8"Hola, ¿qué tal? Mañana"), "Hola, ¿qué tal? Mañana"},
        MessageFileCase{"OutsideWindows1252", utf8(u8"Zażółć 5€ 😀!"), "Za?ó?? 5€ ?!"},
        MessageFileCase{"InvalidUtf8", utf8(u8"qué") + "\xF1", "qu\xC3\xA9\xF1"},
        MessageFileCase{"OnlyTheMark", kMark, ""},
        MessageFileCase{"AccentsCountAsOneCharacter", repeated(utf8(u8"ñ"), 1200), std::string(998, '\xF1')},
        MessageFileCase{"MarkIsNotCounted", kMark + repeated(utf8(u8"€"), 1000), std::string(998, '\x80')},
        // The one final line end an editor or echo adds is no part of the text.
        MessageFileCase{"FinalLineFeedDropped", "Hola, llego a las 9.\n", "Hola, llego a las 9."},
        MessageFileCase{"FinalCrLfDropped", "Hola,\r\nhasta luego\r\n", kCrLfReadsAsLf ? "Hola,\nhasta luego"
                                                                                        : "Hola,\r\nhasta luego"},
        MessageFileCase{"OnlyOneLineEndDropped", "Hola\n\n", "Hola\n"},
        MessageFileCase{"CrAloneStays", "Hola\r", "Hola\r"},
        MessageFileCase{"FinalLineEndBeforeTheCut", std::string(998, 'q') + "\n", std::string(998, 'q')},
        MessageFileCase{"Utf8FinalLineFeed", kMark + utf8(u8"¿Qué?\n"), "¿Qué?"},
        // What editors save as "Unicode": UTF-16 with its mark, either order.
        MessageFileCase{"Utf16LittleEndian", std::string("\xFF\xFEH\0o\0l\0\xE1\0 \0\xAC\x20\n\0", 16),
                        "Hol\xE1 \x80"},
        MessageFileCase{"Utf16BigEndian", std::string("\xFE\xFF\0H\0o\0l\0\xE1\x01\x42\xD8\x3D\xDE\x00\0\r\0\n", 20),
                        "Hol\xE1??"},
        MessageFileCase{"Utf16AccentsCountAsOneCharacter",
                        "\xFF\xFE" + repeated(std::string("\xF1\0", 2), 1200), std::string(998, '\xF1')}),
    [](const testing::TestParamInfo<MessageFileCase>& info) { return info.param.name; });

TEST_F(CommandLineTest, RunningOutOfMemoryForTheValuesIsAnError) {
  // The message file's name is too long to be kept without an allocation.
  ASSERT_GT(message_.size(), 30u);
  const std::string line = "-t 612345678 -m " + message_;
  // The error text is longer than a string holds without allocating. The room is taken now,
  // because collect must not allocate while allocations are refused.
  g_out.reserve(100);
  t_refuse_allocations = true;
  const int result = parse(line);
  // Cleared before the first check, since the test framework allocates too. The flag belongs to
  // this thread, so other threads are never affected.
  t_refuse_allocations = false;
  EXPECT_EQ(result, -1);
  EXPECT_EQ(g_out, "ERROR: Memoria Insuficiente");
}

TEST_F(CommandLineTest, LongValuesAreCutToTheirFields) {
  const std::string host(500, 'h');
  // A port too large for an int is held at the largest int and does not wrap round; below, one
  // that is no number gives 0. Neither makes the line an error.
  ASSERT_EQ(parse("-ph " + host + " -pp 99999999999 -t 612345678 -m " + message_), 0);
  EXPECT_EQ(std::string(job_.proxy_host), std::string(sizeof job_.proxy_host - 1, 'h'));
  EXPECT_EQ(job_.proxy_port, 2147483647);
  ASSERT_EQ(parse("-pp abc -t 612345678 -m " + message_), 0);
  EXPECT_EQ(job_.proxy_port, 0);
}

TEST_F(CommandLineTest, AProxyNameTooLongForItsFieldIsMarkedUnusable) {
  // The longest name that still leaves room for the terminator; one more character has to be cut.
  const std::string fits(sizeof job_.proxy_host - 1, 'h');
  const struct {
    std::string proxies;
    bool unusable;
  } cases[] = {
      {"-ph " + fits, false},
      {"-ph " + fits + "x", true},
      {"-ph " + fits + "x -ph proxy.example", false},  // the later one counts
      {"-ph proxy.example -ph " + fits + "x", true},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
    // fails the test in both directions.
    bool unusable = !c.unusable;
    ASSERT_EQ(build_job_from_command_line((c.proxies + " -t 612345678 -m " + message_).c_str(), &job_,
                                          collect, &unusable),
              0);
    EXPECT_EQ(unusable, c.unusable) << c.proxies;
  }
}

// Message files the job cannot take: nothing is built, the file error and the
// usage line are printed.
TEST_F(CommandLineTest, AMessagePathThatIsNoFileOrFailsToReadIsRefused) {
  // A folder exists and has a valid path, but it is no file to read a message from.
  std::vector<std::string> refused = {folder_.string()};
#ifndef _WIN32
  refused.push_back("/dev/zero");       // a device would give bytes for ever
  refused.push_back("/proc/self/mem");  // opens, then every read fails
#endif
  for (const std::string& path : refused) {
    g_out.clear();
    EXPECT_EQ(parse("-t 612345678 -m " + path), -1) << path;
    EXPECT_EQ(g_out, "ERROR: No se puede abrir el fichero de texto que contiene el mensaje\n" + kUsage) << path;
  }
}

// A zero byte says the file is no text (or UTF-16 without its mark): sending
// what comes before it would cut the message in silence.
TEST_F(CommandLineTest, AFileHoldingAZeroByteIsRefused) {
  const std::string refused = "ERROR: El fichero del mensaje contiene bytes nulos: no es un texto "
                              "(un fichero UTF-16 debe empezar con su marca de orden de bytes)\n" + kUsage;
  // The lengths are given because a plain literal would end at its first zero. The third file has
  // its UTF-16 mark but holds the character U+0000 itself. In the last one the zero comes after
  // 2000 letters, far past the 998 that are used, so the whole file counts and not just the part
  // that is sent.
  for (const std::string& content : {std::string("abc\0def", 7), std::string("H\0o\0l\0a\0", 8),
                                     std::string("\xFF\xFEH\0\0\0i\0", 8), std::string(2000, 'q') + '\0'}) {
    g_out.clear();
    EXPECT_EQ(parse("-t 612345678 -m " + write("zeros.txt", content)), -1) << content.size();
    EXPECT_EQ(g_out, refused);
  }
}

TEST_F(CommandLineTest, BinaryBytesAndPipesAreReadToTheirEnd) {
  // FF cannot occur in UTF-8, so these bytes are kept one for one as Windows-1252.
  const std::string bytes("\x01\xff\x7f\x80 ok", 7);
  ASSERT_EQ(parse("-t 612345678 -m " + write("binary.bin", bytes)), 0) << g_out;
  EXPECT_EQ(std::string(job_.text), bytes);
#ifndef _WIN32
  const std::string fifo = (folder_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO waits until the other end is opened too, so the writer needs a thread of its
  // own; on one thread the test would hang.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "por la tuberia\n"; });
  // EXPECT and not ASSERT: the test has to reach join(), because destroying a thread that is still
  // joinable ends the program.
  EXPECT_EQ(parse("-t 612345678 -m " + fifo), 0) << g_out;
  writer.join();
  EXPECT_STREQ(job_.text, "por la tuberia");
#endif
}

// A counting stand-in for the real services: what a send would have done.
struct CountedServices {
  int checks = 0;
  int sends = 0;
  std::string console;
};
SenderServices counted_services(CountedServices& counted) {
  // The services keep a pointer to counted, so it has to outlive them.
  SenderServices s;
  // The comma operator counts the call and then returns 0, the answer for success, so a send
  // through these services gets through at its first attempt.
  s.check_proxy = {[](void* c, const char*, int, const char**, StatusLine) {
                     return ++static_cast<CountedServices*>(c)->checks, 0;
                   },
                   &counted};
  s.check_direct = {[](void* c, const char**, StatusLine) { return ++static_cast<CountedServices*>(c)->checks, 0; },
                    &counted};
  s.send_part = {[](void* c, const RoutePart&, RouteReply*) { return ++static_cast<CountedServices*>(c)->sends, 0; },
                 &counted};
  s.write_console = {[](void* c, const char* data, std::size_t length) {
                       static_cast<CountedServices*>(c)->console.append(data, length);
                     },
                     &counted};
  return s;
}

TEST_F(CommandLineTest, ACutProxyNameFailsTheProxyCheckAndSendsNothing) {
  CountedServices counted;
  int status = -1;
  // The 60 letters do not fit the proxy field. Sending to the cut name could reach some other
  // host, so the line has to end as an unreachable proxy.
  const std::string line = "-ph " + std::string(60, 'h') + " -pp 3128 -t 612345678 -m " + message_;
  parse_command_line(line.c_str(), counted_services(counted), &status);
  EXPECT_EQ(status, kExitNotSent);
  EXPECT_EQ(counted.console, std::string(kProxyUnreachable) + "\n");
  // The failure is settled before a check service is asked: the counter stays at 0, and only the
  // message reaches the console.
  EXPECT_EQ(counted.checks, 0);
  EXPECT_EQ(counted.sends, 0);
  // The same line with a name that fits goes out.
  const std::string short_line = "-ph proxy.example -pp 3128 -t 612345678 -m " + message_;
  parse_command_line(short_line.c_str(), counted_services(counted), &status);
  EXPECT_EQ(status, kExitSent);
  // The counters were not cleared in between, so this one send belongs wholly to the second line.
  EXPECT_EQ(counted.sends, 1);
}

// The user's own gateways on the command line: the gateways file of the
// working folder is read only for "-g", and the job goes through that one.
class OwnGatewayLineTest : public CommandLineTest {
 protected:
  // The base fixture comes first, as it writes the message file. Then the temporary folder becomes
  // the working folder, where the gateways file is looked for by its bare name.
  void SetUp() override {
    CommandLineTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  // The working folder belongs to the whole process. Going back here also means that the temporary
  // folder is no longer in use as such when temp_ is destroyed.
  void TearDown() override { std::filesystem::current_path(previous_); }

  // Real sends over loopback to a Kannel-like server on port.
  SenderServices loopback_services(CountedServices& counted, int port) {
    // The port is known only once the server listens, so a test starts its server before it calls
    // this. The first section has no host and is refused, which shows that one bad section does
    // not keep the good one from being used.
    write(kOwnGatewaysFileName,
          "[Broken]\nkind = sendsms\n[Kannel]\nkind = sendsms\nhost = 127.0.0.1\nport = " + std::to_string(port) +
              "\nusername = u\npassword = secreto\nfrom = Yo\n");
    SenderServices s = counted_services(counted);
    // Takes the place of the counting send, so the parts really go over the socket; the checks and
    // the console are still counted.
    s.send_part = {[](void* c, const RoutePart& part, RouteReply* reply) {
                     return send_route_part_with(part, *static_cast<ProcedureSettings*>(c), reply);
                   },
                   &settings_};
    return s;
  }

  std::filesystem::path previous_;
  // Declared before settings_, whose initializer takes its c_str(): members are initialized in the
  // order of their declaration.
  std::string page_ = (folder_ / "respuesta.html").string();
  ProcedureSettings settings_{{2, 2, 0, 2, 4}, page_.c_str()};
};

TEST_F(OwnGatewayLineTest, AnUnknownNameIsAUsageErrorAndWithoutTheOptionNothingIsRead) {
  CountedServices counted;
  int status = -1;
  const std::string file = (std::filesystem::current_path() / kOwnGatewaysFileName).string();
  // Absent, empty, holding some: the name, the file read and what it holds, the usage line.
  const struct {
    const char* content;  // nullptr: no file
    std::string said;
  } cases[] = {
      {nullptr, "ERROR: Pasarela desconocida: Nadie\nPasarelas de " + file + ": ninguna (no existe)\n" + kUsage},
      {"", "ERROR: Pasarela desconocida: Nadie\nPasarelas de " + file + ": ninguna\n" + kUsage},
      {"[Broken]\nkind = sendsms\n[Movil]\nkind = template\nhost = h\nport = 1\n"
       "[Movil app]\nkind = template\nhost = h\nport = 1\n",
       "Pasarela Broken no valida: falta host\nERROR: Pasarela desconocida: Nadie\nPasarelas de " + file +
           ": Movil, Movil_app\n" + kUsage},
  };
  for (const auto& c : cases) {
    if (c.content != nullptr) write(kOwnGatewaysFileName, c.content);
    counted.console.clear();
    EXPECT_EQ(parse_command_line(("-g Nadie -t 612345678 -m " + message_).c_str(), counted_services(counted), &status),
              -1);
    EXPECT_EQ(status, kExitUsage);
    EXPECT_EQ(counted.console, c.said);
    EXPECT_EQ(counted.checks + counted.sends, 0);
  }

  // Without -g the file is not read and the ten are used, as ever.
  counted.console.clear();
  // The file with the broken section is still in the folder. Had it been read, its warning would
  // be on the console, so the missing word "Pasarela" shows that it was left alone.
  parse_command_line(("-t 612345678 -m " + message_).c_str(), counted_services(counted), &status);
  EXPECT_EQ(status, kExitSent);
  EXPECT_EQ(counted.console.find("Pasarela"), std::string::npos);
  EXPECT_EQ(counted.sends, 1);

  // "-g" takes a value; its two tokens come on top of the eleven.
  EXPECT_EQ(parse("-g"), -1);
  EXPECT_EQ(g_out, "ERROR: Formato incorrecto\n" + kUsage);
  std::string name;
  g_out.clear();
  // Twelve tokens: six -d, then three options with a value each. Under the plain limit of eleven,
  // Movil would be cut off and -g would stand without its value.
  ASSERT_EQ(build_job_from_command_line(("-d -d -d -d -d -d -t 612345678 -m " + message_ + " -g Movil").c_str(),
                                        &job_, collect, nullptr, &name),
            0)
      << g_out;
  EXPECT_EQ(name, "Movil");
}

// A user with gateways of their own learns of "-g" from any refused line.
TEST_F(OwnGatewayLineTest, ARefusedLineNamesTheOptionAndTheFoldersGateways) {
  CountedServices counted;
  int status = -1;
  parse_command_line("-t 612345678", counted_services(counted), &status);
  EXPECT_EQ(status, kExitUsage);
  EXPECT_EQ(counted.console, "");  // no gateways file: as ever
  // The third section has a kind that is refused, so the hint below leaves it out.
  write(kOwnGatewaysFileName, "[Kannel]\nkind = template\nhost = h\nport = 1\n[Mi m\xf3vil]\nkind = template\n"
                              "host = h\nport = 1\n[Roto]\nkind = fax\n");
  // Three ways to fail: no message, a phone number of the wrong length, and a -g without its
  // value. Each gets the same hint.
  for (const std::string& line : {std::string("-t 612345678"), "-t 6123 -m " + message_, std::string("-g")}) {
    counted.console.clear();
    parse_command_line(line.c_str(), counted_services(counted), &status);
    EXPECT_EQ(status, kExitUsage);
    EXPECT_EQ(counted.console, "Con -g <pasarela>, por una pasarela propia de pasarelas.txt: Kannel, Mi_m\xf3vil\n")
        << line;
  }
}

// Typed in a UTF-8 terminal the name comes as UTF-8; the file's are Windows-1252.
TEST_F(OwnGatewayLineTest, ANameTypedInUtf8FindsItsGateway) {
  write(kOwnGatewaysFileName, "[M\xc3\xb3vil]\nkind = template\nhost = 127.0.0.1\nport = 1\n");
  CountedServices counted;
  const SenderServices services = counted_services(counted);  // every part accepted
  int status = -1;
  // The section name stands in the file as UTF-8. It has to be found both by the same bytes and by
  // the one-byte form with other capitals.
  for (const char* name : {"M\xc3\xb3vil", "m\xf3VIL"}) {
    counted.sends = 0;
    parse_command_line(("-g " + std::string(name) + " -t 612345678 -m " + message_).c_str(), services, &status);
    EXPECT_EQ(status, kExitSent) << counted.console;
    EXPECT_EQ(counted.sends, 1) << name;
  }
  counted.console.clear();
  parse_command_line(("-g N\xc3\xa9 -t 612345678 -m " + message_).c_str(), services, &status);
  EXPECT_EQ(status, kExitUsage);
  // rfind with position 0 tests whether the console starts with this text. The name was typed as
  // the two bytes C3 A9 and is printed as the single E9.
  EXPECT_EQ(counted.console.rfind("ERROR: Pasarela desconocida: N\xe9\n", 0), 0u) << counted.console;
}

TEST_F(OwnGatewayLineTest, AccentsGoAsUcs2InPartsOf70ThroughThatGatewayOnly) {
  // The GSM alphabet has é, ñ and ¿ but no í, so this text cannot go in septets. The literal is
  // split before "ana" because the hex escape would take in the a.
  const std::string accented = "\xbfQu\xe9 tal, \xcd\xf1igo? Ma\xf1" "ana aqu\xed";  // 28 characters
  std::string text;
  while (text.size() < 150) text += accented + " ";
  text.resize(150);
  const std::string message = write("largo.txt", text);
  const std::string accepted = "HTTP/1.1 202 Accepted\r\nContent-Length: 24\r\n\r\n0: Accepted for delivery";
  LoopbackServer server;
  // A single script serves all three connections, one for each part. The gateway is typed as
  // KANNEL further down and still finds the section Kannel.
  ASSERT_TRUE(server.start({{await_request_step(), send_step(accepted), close_step()}}));
  CountedServices counted;
  int status = -1;
  parse_command_line(("-t 612345678 -d -m " + message + " -g KANNEL").c_str(),
                     loopback_services(counted, server.port()), &status);
  EXPECT_EQ(status, kExitSent) << counted.console;
  ASSERT_TRUE(server.wait_for_connections(3, 2000));
  // 150 + 3 prefixes of 5 on 70 a part: three parts, each at most 70.
  std::string sent;
  for (int i = 0; i < 3; ++i) {
    const std::string request = server.received(i);
    // charset names the encoding of the text's bytes in the request, and coding=2 asks for UCS-2
    // on the way to the phone. So the text itself is still one byte a character.
    EXPECT_NE(request.find("&charset=windows-1252&coding=2 HTTP/1.1\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("&from=Yo&"), std::string::npos);
    // The value runs from behind "&text=", six characters long, to the next parameter, and is kept
    // here with its percent escapes.
    const std::size_t start = request.find("&text=") + 6;
    sent += request.substr(start, request.find("&from=") - start);
  }
  // "(1/3)" in percent escapes and then the first letters of the text, each a single Windows-1252
  // byte: ¿ is BF and é is E9.
  EXPECT_EQ(sent.find("%281%2F3%29%BFQu%E9"), 0u) << sent;
  EXPECT_NE(sent.find("%283%2F3%29"), std::string::npos);
  EXPECT_EQ(counted.sends, 0);  // none of the ten
  EXPECT_EQ(counted.checks, 0);  // and no Internet check: the gateway may be on this network
  EXPECT_EQ(counted.console.rfind("Pasarela Broken no valida: falta host\nEnviando Mensaje...\n"
                                  "Contactando con Kannel...\nMensaje (1/3) ", 0),
            0u)
      << counted.console;
  // The password from the gateways file must not show up in the output.
  EXPECT_EQ(counted.console.find("secreto"), std::string::npos);
}

// Percent escapes undone.
std::string unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters behind the percent sign; a "%" nearer the end is copied as it
    // stands. "%28" gives "(", and a "+" is left alone. Digits that are not hex would make stoi
    // throw.
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

TEST_F(OwnGatewayLineTest, AGsmPartFitsItsSeptetsWithTheExtensionTakingTwo) {
  std::string text;
  // Each round adds five characters but eight septets: the brackets and the euro take two each,
  // the 5 and the space one. With five septets for the prefix a part holds 155, so 400 need three
  // parts. A count by characters would make do with two.
  for (int i = 0; i < 50; ++i) text += "[5\x80] ";  // 250 characters, 400 septets
  const std::string message = write("llaves.txt", text);
  LoopbackServer server;
  ASSERT_TRUE(server.start({{await_request_step(),
                             send_step("HTTP/1.1 202 Accepted\r\nContent-Length: 24\r\n\r\n0: Accepted for delivery"),
                             close_step()}}));
  CountedServices counted;
  int status = -1;
  parse_command_line(("-d -t 612345678 -m " + message + " -g Kannel").c_str(),
                     loopback_services(counted, server.port()), &status);
  EXPECT_EQ(status, kExitSent) << counted.console;
  ASSERT_EQ(server.connections(), 3);
  std::string joined;
  for (int i = 0; i < 3; ++i) {
    const std::string request = server.received(i);
    EXPECT_EQ(request.find("coding=2"), std::string::npos);
    const std::size_t start = request.find("&text=") + 6;
    const std::string part = unescaped(request.substr(start, request.find("&from=") - start));
    EXPECT_LE(gsm_septets(part), 160) << part;
    EXPECT_EQ(part.compare(0, 5, "(" + std::to_string(i + 1) + "/3)"), 0) << part;
    // Takes off the five characters of the prefix, so the joined text has to match the message
    // exactly: nothing lost, doubled or changed at the cuts.
    joined += part.substr(5);
  }
  EXPECT_EQ(joined, text);
}

// The parts a sendsms gateway on loopback got for the text, in the order
// sent, and whether each went as UCS-2.
struct SentPart {
  std::string text;
  bool ucs2;
};

class OwnPartsTest : public OwnGatewayLineTest {
 protected:
  // Sends one message through a server of its own and gives back what arrived, one entry a
  // connection. Each part is accepted at its first attempt, so connections and parts are equal in
  // number. The services write the gateways file afresh with the new port, so a test can call this
  // many times.
  std::vector<SentPart> send(const std::string& text, const std::string& flags) {
    const std::string message = write("partes.txt", text);
    LoopbackServer server;
    EXPECT_TRUE(server.start({{await_request_step(),
                               send_step("HTTP/1.1 202 Accepted\r\nContent-Length: 24\r\n\r\n0: Accepted for delivery"),
                               close_step()}}));
    CountedServices counted;
    int status = -1;
    parse_command_line(("-t 612345678 " + flags + " -m " + message + " -g Kannel").c_str(),
                       loopback_services(counted, server.port()), &status);
    EXPECT_EQ(status, kExitSent) << counted.console;
    std::vector<SentPart> parts;
    for (int i = 0; i < server.connections(); ++i) {
      const std::string request = server.received(i);
      const std::size_t start = request.find("&text=") + 6;
      // The blank behind the 2 is the one before "HTTP/1.1", so it matches only the whole value at
      // the end of the request line.
      parts.push_back({unescaped(request.substr(start, request.find("&from=") - start)),
                       request.find("&coding=2 ") != std::string::npos});
    }
    return parts;
  }
};

// One message, one coding: an accent in one part alone sends every part as
// UCS-2 in parts of 70, whichever part holds it and in either order.
TEST_F(OwnPartsTest, TheWholeMessageDecidesTheCodingOfEveryPart) {
  // With the accent the text has 151 characters, which would fit one part of 160 septets but needs
  // three of 70. So three parts show that the coding was chosen for the whole message.
  const std::string plain(150, 'a');
  for (const std::string& text : {"\xe1" + plain, plain + "\xe1"}) {
    for (const char* flags : {"", "-r"}) {
      SCOPED_TRACE(std::string(flags) + (text[0] == 'a' ? " accent last" : " accent first"));
      const std::vector<SentPart> parts = send(text, flags);
      ASSERT_EQ(parts.size(), 3u);
      std::string joined;
      for (const SentPart& part : parts) {
        EXPECT_TRUE(part.ucs2);
        EXPECT_LE(part.text.size(), 70u);
        // With -r the last part goes out first, so each part that arrives is put in front of the
        // ones before it.
        joined = flags[0] == '\0' ? joined + part.text : part.text + joined;
      }
      EXPECT_EQ(joined, text);
    }
  }
}

// A text that fills its parts to the last septet or character takes no
// part more; one more character does.
TEST_F(OwnPartsTest, ATextThatFitsExactlyTakesNoPartMore) {
  // Without -d a part is all text. With it, "(1/2)" takes five septets from each part: 2 x 155 =
  // 310 still fits two parts, and 311 needs a third. -r only changes the order and takes no room,
  // so 320 fits two.
  const struct {
    std::string text;
    const char* flags;
    std::size_t parts;
  } cases[] = {
      {std::string(160, 'a'), "", 1},
      {std::string(161, 'a'), "", 2},
      {std::string(158, 'a') + "\x80", "", 1},  // the euro takes two septets
      {std::string(159, 'a') + "\x80", "", 2},
      {std::string(69, 'a') + "\xe1", "", 1},   // UCS-2: 70 characters
      {std::string(70, 'a') + "\xe1", "", 2},
      {std::string(310, 'a'), "-d", 2},         // two prefixes of five
      {std::string(311, 'a'), "-d", 3},
      {std::string(320, 'a'), "-r", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " " + c.flags);
    const std::vector<SentPart> parts = send(c.text, c.flags);
    EXPECT_EQ(parts.size(), c.parts);
    for (const SentPart& part : parts) {
      // UCS-2 parts are measured in characters and the others in septets, where a euro counts
      // twice.
      EXPECT_LE(part.ucs2 ? static_cast<int>(part.text.size()) : gsm_septets(part.text), part.ucs2 ? 70 : 160);
    }
  }
}

TEST_F(OwnGatewayLineTest, ARefusalIsSaidInTheGatewaysOwnWordsAfterEachAttempt) {
  LoopbackServer server;
  ASSERT_TRUE(server.start({{await_request_step(),
                             send_step("HTTP/1.1 403 Forbidden\r\nContent-Length: 32\r\n\r\n"
                                       "Authorization failed for sendsms"),
                             close_step()}}));
  CountedServices counted;
  int status = -1;
  parse_command_line(("-g kannel -t 612345678 -m " + message_).c_str(), loopback_services(counted, server.port()),
                     &status);
  EXPECT_EQ(status, kExitNotSent);
  EXPECT_TRUE(server.wait_for_connections(3, 2000));
  // The message is a single part, so three connections are its three attempts. The wait above only
  // ensures that they have been seen; this check rules out a fourth.
  EXPECT_EQ(server.connections(), 3);
  std::size_t said = 0;
  // Counts the gateway's answer on the console, stepping one past each match. The name appears as
  // the file spells it, Kannel, though it was typed in small letters.
  for (std::size_t at = 0; (at = counted.console.find("Kannel: Authorization failed for sendsms\n", at)) !=
                           std::string::npos;
       ++at) {
    ++said;
  }
  EXPECT_EQ(said, 3u) << counted.console;
  EXPECT_EQ(counted.console.find("secreto"), std::string::npos);
}

// Every attempt of one part carries the part's {uuid}; the next part its own.
TEST_F(OwnGatewayLineTest, EveryAttemptOfAPartCarriesThatPartsUuid) {
  const std::string refused = "HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n";
  const std::string accepted = "HTTP/1.1 202 Accepted\r\nContent-Length: 2\r\n\r\n{}";
  LoopbackServer server;
  // One script a connection: the first part is refused twice and then accepted. The second part's
  // connection, the fourth, is served by the last script again.
  ASSERT_TRUE(server.start({{await_request_step(), send_step(refused), close_step()},
                            {await_request_step(), send_step(refused), close_step()},
                            {await_request_step(), send_step(accepted), close_step()}}));
  CountedServices counted;
  SenderServices services = loopback_services(counted, server.port());
  // Overwrites the gateways file that loopback_services has just written, so it has to come after
  // that call. With max = 20, the 30 letters below make two parts.
  write(kOwnGatewaysFileName, "[App]\nkind = template\nhost = 127.0.0.1\nport = " + std::to_string(server.port()) +
                                  "\nmax = 20\nheader = X-Id: {uuid} {part}/{parts}\n");
  const std::string message = write("dos.txt", std::string(30, 'a'));
  int status = -1;
  parse_command_line(("-g App -t 612345678 -m " + message).c_str(), services, &status);
  EXPECT_EQ(status, kExitSent) << counted.console;
  ASSERT_EQ(server.connections(), 4);
  // The header's value as request i carried it, or an empty string without the header; 6 is the
  // length of "X-Id: ".
  const auto id_of = [&](int i) {
    const std::string request = server.received(i);
    const std::size_t at = request.find("X-Id: ");
    return at == std::string::npos ? std::string() : request.substr(at + 6, request.find("\r\n", at) - at - 6);
  };
  const std::string first = id_of(0);
  // 36 characters of UUID and the four of " 1/2". This is an ASSERT because the substr and index
  // below rely on the length.
  ASSERT_EQ(first.size(), 36u + 4u) << first;
  EXPECT_EQ(first.substr(36), " 1/2");
  // In the groups of 8, 4, 4, 4 and 12 digits, index 14 is the first digit of the third group,
  // which holds the version.
  EXPECT_EQ(first[14], '4');  // a version 4 UUID
  EXPECT_EQ(id_of(1), first);
  EXPECT_EQ(id_of(2), first);
  EXPECT_EQ(id_of(3).substr(36), " 2/2");
  EXPECT_NE(id_of(3).substr(0, 36), first.substr(0, 36));
}

}  // namespace
