/*
 * Runs whole send jobs through run_send_job with the network, log, outbox, console and clock
 * swapped for callbacks that work on one Script. A test sets the script's answers, builds a job,
 * runs it, and then compares what the callbacks recorded: attempts, log entries, item states and
 * exact console text. Each attempt goes through the scripted send, which asks the test's answer
 * function for the result and moves the clock on. The status line is the one real service, shared
 * by the whole process, so it is reset before each test.
 */
#include "core/sender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/status_line.h"
#include "net/form_encoding.h"
#include "net/gateway_table.h"

namespace {

// One attempt as the gateway side saw it.
struct Attempt {
  int gateway;
  // The part as it goes on the wire, already escaped; the own-gateway test at the end stores the
  // plain part text here instead.
  std::string encoded;
};

// Holds copies of the text arguments, since the callback gets bare pointers and the entries are
// compared after the job has ended.
struct LogCall {
  int success;
  int outbox_id;
  std::string phone;
  std::string server;
  std::string part;
  double seconds;
};

// Both the input and the record of a run. An answer must be set before any job that reaches an
// attempt, because calling an empty std::function throws; a job stopped by its network check gets
// by without one.
struct Script {
  // 0 accepts the part and the other values used here, 1 and -1, refuse it. The call number starts
  // at 0 and runs on across gateways and parts, so it does not restart when the sender falls back.
  std::function<int(int gateway, int call)> answer;  // result of each send
  std::vector<Attempt> attempts;
  std::vector<LogCall> logs;
  std::string console;
  std::vector<std::pair<int, int>> states;  // (id, state)
  std::vector<int> moved;
  // Taken inside move_to_sent, because the final size of logs could not show whether the item
  // moved before or after the last entry was written.
  std::size_t logged_at_move = 0;  // the log entries made when the item moved
  int check_direct_result = 0;
  int check_proxy_result = 0;
  // Handed to the sender only when the check's result is not 0; null stands for a check that
  // failed without posting a line.
  const char* check_line = nullptr;  // the line a failed check says it posted
  std::string proxy_checked;
  // In seconds. Only scripted_send moves it, so the duration of an attempt is exact and does not
  // depend on the machine.
  long long clock = 1000;
};
// The cast is unchecked: a callback that uses this must be registered with the address of a Script
// as its context.
Script& script_of(void* context) { return *static_cast<Script*>(context); }

int scripted_send(void* context, const RoutePart& r, RouteReply*) {
  Script& script = script_of(context);
  EXPECT_STREQ(r.phone, "612345678");
  const int gateway = r.route.id;
  // Read before the push below, so the first attempt is call 0.
  const int call = static_cast<int>(script.attempts.size());
  script.attempts.push_back({gateway, r.wire_text});
  script.clock += 2;  // every attempt takes two seconds
  return script.answer(gateway, call);
}

// The callbacks keep the address of the script, which must outlive the services. Assigning a fresh
// Script to the same object is fine, as the address stays the same.
SenderServices scripted_services(Script& script) {
  SenderServices s;
  s.check_proxy = {[](void* c, const char* host, int port, const char** line, StatusLine) {
                     script_of(c).proxy_checked = std::string(host) + ":" + std::to_string(port);
                     if (script_of(c).check_proxy_result != 0) *line = script_of(c).check_line;
                     return script_of(c).check_proxy_result;
                   },
                   &script};
  s.check_direct = {[](void* c, const char** line, StatusLine) {
                      if (script_of(c).check_direct_result != 0) *line = script_of(c).check_line;
                      return script_of(c).check_direct_result;
                    },
                    &script};
  s.send_part = {scripted_send, &script};
  // The real function, so that tests can read a job's lines back through status_snapshot.
  s.post_status = plain_callback<post_status>();
  s.log_attempt = {[](void* c, int success, int id, const char* phone, const char* server,
                      const char* part, double seconds) {
                     script_of(c).logs.push_back({success, id, phone, server, part, seconds});
                     // 0 tells the sender the entry was written; a test below returns -1 to get
                     // the other path.
                     return 0;
                   },
                   &script};
  s.set_outbox_state = {[](void* c, int id, int state) { script_of(c).states.emplace_back(id, state); },
                        &script};
  s.move_to_sent = {[](void* c, int id) {
                      script_of(c).moved.push_back(id);
                      script_of(c).logged_at_move = script_of(c).logs.size();
                    },
                    &script};
  s.now_seconds = {[](void* c) { return script_of(c).clock; }, &script};
  s.write_console = {[](void* c, const char* data, std::size_t length) {
                       script_of(c).console.append(data, length);
                     },
                     &script};
  return s;
}

std::string address_line(int gateway) {
  std::string entry = kGatewayNames[gateway].web_address;
  // The cast to unsigned char matters: tolower is undefined for a negative char, which a byte
  // above 127 can be.
  for (char& c : entry) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "Contactando con " + entry + "...\n";
}

std::string display_name(int gateway) { return std::string(gateway_display_text(gateway)); }

// Taken from the loaded descriptor, so the padding that tests expect follows the gateway table
// instead of repeating its numbers.
int max_of(int gateway) {
  GatewayDescriptor d;
  load_descriptor(gateway, &d);
  return d.max_chars;
}

std::string encoded(std::string part) {
  std::string out;
  url_encode(part, &out);
  return out;
}

// Builds the console line for one attempt. Only the first 20 characters of the piece are quoted,
// padding included: "abc" padded to 140 shows as "abc" and 17 spaces before the dots. Any kind
// other than "ok" and "retry" gives the line for the last failure on a gateway.
std::string line(const char* kind, int part, int parts, const std::string& piece) {
  const std::string head = "Mensaje (" + std::to_string(part) + "/" + std::to_string(parts) + ") \"" +
                           piece.substr(0, 20) + "......\" ";
  if (std::strcmp(kind, "ok") == 0) return head + "enviado correctamente\n";
  if (std::strcmp(kind, "retry") == 0) return head + "no se ha podico enviar.Reintentando\n";
  return head + "no se ha podico enviar\n";
}

class SenderTest : public testing::Test {
 protected:
  void SetUp() override {
    reset_status_line();
  }

  // The job is used up by the run: it is released there, so a test must not touch or delete it
  // afterwards and needs a new one for each run.
  int run(SendJob* j, SendOutcome* outcome = nullptr) { return run_send_job(j, services_, outcome); }

  // A console job to 612345678 with outbox id 7 over servers 0-9.
  SendJob* job(const std::string& text, bool numbering = false, bool reversed = false) {
    // No proxy is set, so the job goes through check_direct unless a test fills in proxy_host.
    auto* j = new SendJob{};
    for (int i = 0; i < kGatewayCount; ++i) j->servers[i] = i;
    j->server_count = kGatewayCount;
    copy_field(j->phone, "612345678");
    copy_field(j->text, text.c_str());
    j->numbering = numbering;
    j->reversed = reversed;
    j->outbox_id = 7;
    j->console = 1;
    return j;
  }

  Script script_;
  SenderServices services_ = scripted_services(script_);
};

TEST_F(SenderTest, OnePartAcceptedAtOnce) {
  script_.answer = [](int, int) { return 0; };
  SendOutcome outcome{};
  EXPECT_EQ(run(job("Hola\r\nque tal"), &outcome), 0);

  // The carriage return and the line feed each become one space, which makes 13 characters; the
  // rest pads the part to the gateway's full length.
  const std::string piece = "Hola  que tal" + std::string(max_of(0) - 13, ' ');
  EXPECT_EQ(script_.console, "Enviando Mensaje...\n" + address_line(0) + line("ok", 1, 1, piece));
  ASSERT_EQ(script_.attempts.size(), 1u);
  EXPECT_EQ(script_.attempts[0].gateway, 0);
  EXPECT_EQ(script_.attempts[0].encoded, encoded(piece));
  ASSERT_EQ(script_.logs.size(), 1u);
  const LogCall& log = script_.logs[0];
  EXPECT_EQ(log.success, 1);
  EXPECT_EQ(log.outbox_id, 7);
  EXPECT_EQ(log.phone, "612345678");
  EXPECT_EQ(log.server, display_name(0));
  EXPECT_EQ(log.part, piece);  // line breaks already spaces
  // One attempt moves the scripted clock by two, and nothing else does.
  EXPECT_EQ(log.seconds, 2.0);
  EXPECT_EQ(script_.moved, std::vector<int>{7});
  EXPECT_TRUE(script_.states.empty());
  EXPECT_EQ(outcome.parts_sent, 1);
  EXPECT_EQ(outcome.whole_sent, 1);
}

TEST_F(SenderTest, RetriesThenFallsBackToTheNextGateway) {
  script_.answer = [](int gateway, int) { return gateway == 0 ? 1 : 0; };
  EXPECT_EQ(run(job("abc")), 0);
  const std::string on_first = "abc" + std::string(max_of(0) - 3, ' ');
  // The part is cut and padded afresh for the gateway it falls back to, so the same text can have
  // another length there.
  const std::string on_second = "abc" + std::string(max_of(1) - 3, ' ');
  // Three tries on gateway 0: the first two failures announce a retry, the third does not, and
  // then the next gateway is announced.
  EXPECT_EQ(script_.console, "Enviando Mensaje...\n" + address_line(0) + line("retry", 1, 1, on_first) +
                                 line("retry", 1, 1, on_first) + line("final", 1, 1, on_first) +
                                 address_line(1) + line("ok", 1, 1, on_second));
  ASSERT_EQ(script_.logs.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(script_.logs[i].success, 0);
    EXPECT_EQ(script_.logs[i].server, display_name(0));
  }
  EXPECT_EQ(script_.logs[3].success, 1);
  EXPECT_EQ(script_.logs[3].server, display_name(1));
  EXPECT_EQ(script_.logs[3].part, on_second);
}

TEST_F(SenderTest, AcceptsAfterSomeFailuresOnTheSameGateway) {
  // Calls 0 and 1 fail and call 2 succeeds, just within the three tries of one gateway. The
  // negative result must count as a failure just as 1 does.
  script_.answer = [](int, int call) { return call < 2 ? -1 : 0; };
  SendOutcome outcome{};
  run(job("x"), &outcome);
  EXPECT_EQ(script_.attempts.size(), 3u);
  EXPECT_EQ(script_.logs.size(), 3u);
  EXPECT_EQ(script_.logs[2].success, 1);
  // The line break in the searched text tells the last-failure line from the retry line, which
  // goes on with ".Reintentando".
  EXPECT_EQ(script_.console.find("no se ha podico enviar\n"), std::string::npos);
  EXPECT_EQ(outcome.whole_sent, 1);
}

TEST_F(SenderTest, FailsEverywhereAfterThirtyAttempts) {
  script_.answer = [](int, int) { return 1; };
  SendJob* j = job("nada");
  SendOutcome outcome{};
  EXPECT_EQ(run(j, &outcome), 0);
  EXPECT_EQ(script_.attempts.size(), 30u);
  EXPECT_EQ(script_.logs.size(), 30u);
  int gateway_lines = 0;
  // Stepping one past each match keeps find from returning the same one again.
  for (std::size_t at = 0; (at = script_.console.find("Contactando con ", at)) != std::string::npos; ++at) {
    ++gateway_lines;
  }
  EXPECT_EQ(gateway_lines, 10);
  // Three tries at each of ten positions: attempts 0 to 2 go to gateway 0, and 27 to 29 to gateway
  // 9.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(script_.attempts[i].gateway, i / 3);
  // State 2 marks the item as failed, and it is set once for the job, not once per attempt.
  EXPECT_EQ(script_.states, (std::vector<std::pair<int, int>>{{7, 2}}));
  EXPECT_TRUE(script_.moved.empty());
  EXPECT_EQ(outcome.parts_sent, 0);
  EXPECT_EQ(outcome.whole_sent, 0);
}

TEST_F(SenderTest, TheSameGatewayTwiceInARowIsAnnouncedOnce) {
  script_.answer = [](int, int) { return 1; };
  SendJob* j = job("nada");
  const int order[kGatewayCount] = {3, 3, 0, 1, 2, 4, 5, 6, 7, 8};
  std::memcpy(j->servers, order, sizeof order);
  run(j);
  int gateway_lines = 0;
  for (std::size_t at = 0; (at = script_.console.find("Contactando con ", at)) != std::string::npos; ++at) {
    ++gateway_lines;
  }
  // Ten positions give nine lines because the second 3 is not announced again, yet it still gets
  // its own three tries, hence 30 attempts.
  EXPECT_EQ(gateway_lines, 9);
  EXPECT_EQ(script_.attempts.size(), 30u);
}

TEST_F(SenderTest, LaterPartsStartWhereTheFallBackLanded) {
  // Gateway 0 (140) takes part 1 and refuses part 2; gateway 2 (120) takes
  // parts 2 and 3 without a new gateway line.
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  // Call 0 is part 1, the only one gateway 0 accepts; gateway 2 accepts whatever reaches it.
  script_.answer = [](int gateway, int call) { return gateway == 0 && call > 0 ? 1 : 0; };
  SendJob* j = job(text);
  const int order[kGatewayCount] = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9};
  std::memcpy(j->servers, order, sizeof order);
  SendOutcome outcome{};
  run(j, &outcome);

  ASSERT_EQ(max_of(0), 140);
  ASSERT_EQ(max_of(2), 120);
  const std::string part1 = text.substr(0, 140);
  // Part 2 starts at 140 on both gateways, but its end moves from 280 to 260 when it is cut again
  // for 120 characters. That leaves 40 characters for part 3, padded with 80 spaces, and the total
  // stays at three.
  const std::string part2_first = text.substr(140, 140);
  const std::string part2 = text.substr(140, 120);
  const std::string part3 = text.substr(260) + std::string(80, ' ');
  EXPECT_EQ(script_.console, "Enviando Mensaje...\n" + address_line(0) + line("ok", 1, 3, part1) +
                                 line("retry", 2, 3, part2_first) + line("retry", 2, 3, part2_first) +
                                 line("final", 2, 3, part2_first) + address_line(2) +
                                 line("ok", 2, 3, part2) + line("ok", 3, 3, part3));
  ASSERT_EQ(script_.attempts.size(), 6u);
  // Attempt 0 is part 1, attempts 1 to 3 are part 2 refused by gateway 0, and attempt 4 is part 2
  // cut again for gateway 2.
  EXPECT_EQ(script_.attempts[4].encoded, encoded(part2));
  EXPECT_EQ(script_.attempts[5].gateway, 2);
  EXPECT_EQ(script_.logs[5].part, part3);
  EXPECT_EQ(outcome.parts_sent, 3);
  EXPECT_EQ(script_.moved, std::vector<int>{7});
  // As soon as the last part is accepted: its entry may wait for the log.
  EXPECT_EQ(script_.logged_at_move, 5u);
}

TEST_F(SenderTest, ReversedWithNumberingSendsTheEndFirst) {
  // The marker "(1/2)" takes 5 of the 140 characters, leaving 135 for text. Of the 200 characters
  // the last 135 fill one part and the first 65 go in the other, padded with 70 spaces.
  const std::string text = std::string(65, 'a') + std::string(135, 'z');
  script_.answer = [](int, int) { return 0; };
  run(job(text, true, true));
  const std::string first = "(2/2)" + std::string(135, 'z');
  const std::string second = "(1/2)" + std::string(65, 'a') + std::string(70, ' ');
  // Two counts run in opposite directions: the console counts parts in the order they are sent,
  // while the marker inside the part gives its place in the text.
  EXPECT_EQ(script_.console,
            "Enviando Mensaje...\n" + address_line(0) + line("ok", 1, 2, first) + line("ok", 2, 2, second));
  ASSERT_EQ(script_.logs.size(), 2u);
  EXPECT_EQ(script_.logs[0].part, first);
  EXPECT_EQ(script_.logs[1].part, second);
}

TEST_F(SenderTest, PartlySentWhenALaterPartFailsEverywhere) {
  script_.answer = [](int, int call) { return call == 0 ? 0 : 1; };
  SendOutcome outcome{};
  EXPECT_EQ(run(job(std::string(200, 'x')), &outcome), 0);
  EXPECT_EQ(outcome.parts_sent, 1);
  EXPECT_EQ(outcome.whole_sent, 0);
  // One accepted attempt for part 1, then 30 refused ones for part 2. The item is still marked
  // failed, though one part went out.
  EXPECT_EQ(script_.attempts.size(), 31u);
  EXPECT_EQ(script_.states, (std::vector<std::pair<int, int>>{{7, 2}}));
}

// A failed check ends the job before any attempt. Its line was posted by the
// check; a console job, which has no status line, prints it as well.
TEST_F(SenderTest, NetworkCheckFailureEndsTheJobAndAConsoleJobPrintsTheCheckLine) {
  // Would accept any part, so the empty attempts list below shows that the failed check stopped
  // the job, not a refusal.
  script_.answer = [](int, int) { return 0; };
  script_.check_direct_result = -1;
  script_.check_line = "Conexion rechazada";
  EXPECT_EQ(run(job("x")), -1);
  EXPECT_EQ(script_.console, "Conexion rechazada\n");
  EXPECT_TRUE(script_.attempts.empty());
  EXPECT_EQ(script_.states, (std::vector<std::pair<int, int>>{{7, 2}}));

  // With a proxy the proxy is checked instead.
  script_ = Script{};
  script_.check_proxy_result = -1;
  script_.check_line = "Proxy no accesible, revise la configuración proxy o desactivelo";
  SendJob* j = job("x");
  // A non-empty proxy_host is what makes the job check the proxy instead of the direct connection.
  copy_field(j->proxy_host, "127.0.0.1");
  j->proxy_port = 3128;
  EXPECT_EQ(run(j), -1);
  EXPECT_EQ(script_.proxy_checked, "127.0.0.1:3128");
  EXPECT_EQ(script_.console, "Proxy no accesible, revise la configuración proxy o desactivelo\n");

  // A status-line job shows the check's own post; the sender adds nothing.
  script_.console.clear();
  j = job("x");
  j->console = 0;
  copy_field(j->proxy_host, "127.0.0.1");
  EXPECT_EQ(run(j), -1);
  EXPECT_EQ(script_.console, "");
  // The scripted check ignores the status callback it is given, so any line counted here would
  // have come from the sender itself.
  EXPECT_EQ(status_snapshot().count, 0);

  // A check that posted nothing (no socket could be had) prints nothing.
  script_.check_line = nullptr;
  // This job has no proxy, so the direct check is the one that has to fail.
  script_.check_direct_result = -1;
  EXPECT_EQ(run(job("x")), -1);
  EXPECT_EQ(script_.console, "");
}

TEST_F(SenderTest, StatusLineJobsReportThere) {
  script_.answer = [](int, int) { return 0; };
  SendJob* j = job("hola");
  j->console = 0;
  run(j);
  EXPECT_EQ(script_.console, "");
  const StatusSnapshot s = status_snapshot();
  // The opening line, the gateway's address and the accepted part.
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(std::string(s.text, 20), "Enviando Mensaje...\n");
}

TEST_F(SenderTest, ALogThatCannotBeWrittenIsSaidAfterEachAttemptsLine) {
  // The first attempt fails, the second is sent; neither entry is written.
  script_.answer = [](int, int call) { return call == 0 ? 1 : 0; };
  services_.log_attempt = {[](void* c, int, int, const char*, const char*, const char*, double) {
                             // An empty entry is enough, as only the -1 returned next matters to
                             // this test.
                             script_of(c).logs.push_back({});
                             return -1;
                           },
                           &script_};
  const std::string piece = "hola" + std::string(max_of(0) - 4, ' ');
  const std::string unlogged = "No se ha podido escribir en log.html\n";
  SendOutcome outcome{};
  EXPECT_EQ(run(job("hola"), &outcome), 0);
  EXPECT_EQ(script_.console, "Enviando Mensaje...\n" + address_line(0) + line("retry", 1, 1, piece) + unlogged +
                                 line("ok", 1, 1, piece) + unlogged);
  EXPECT_EQ(outcome.whole_sent, 1);  // the send itself went through

  // A job of the windowed mode says it on the status line.
  SendJob* j = job("hola");
  j->console = 0;
  reset_status_line();
  // The call number is the size of this list, so clearing it makes the second job fail its first
  // attempt again.
  script_.attempts.clear();
  run(j);
  const StatusSnapshot s = status_snapshot();
  ASSERT_EQ(s.count, 6);
  // The snapshot holds its lines in rows of kStatusColumns characters. The six rows are opening,
  // address, retry, unlogged, sent and unlogged, which puts the log failures in rows 3 and 5.
  EXPECT_EQ(std::string(s.text + 3 * kStatusColumns, unlogged.size()), unlogged);
  EXPECT_EQ(std::string(s.text + 5 * kStatusColumns, unlogged.size()), unlogged);
}

// The one gateway whose form takes the part escaped twice gets it so.
TEST_F(SenderTest, TheGatewayThatEscapesTwiceGetsThePartEscapedTwice) {
  int twice = -1;
  for (int g = 0; g < kGatewayCount; ++g) {
    if (kGatewayDescriptors[g].escape_twice) twice = g;
  }
  ASSERT_EQ(twice, 7);
  script_.answer = [](int, int) { return 0; };
  SendJob* j = job("50% y más");
  // The first position is enough: the part is accepted there, so the other servers in the list are
  // not reached.
  j->servers[0] = twice;
  run(j);
  ASSERT_EQ(script_.attempts.size(), 1u);
  std::string piece = "50% y más" + std::string(max_of(twice) - 9, ' ');
  std::string expected;
  url_encode_twice(piece, &expected);
  EXPECT_EQ(script_.attempts[0].encoded, expected);
  // The percent sign becomes %25 and then %2525; the last % of the prefix begins the escaped space
  // that follows.
  EXPECT_EQ(expected.compare(0, 8, "50%2525%"), 0);  // "%" escaped, then its escape again
}

// Memory running out in the loop ends the job early: its line, the item
// failed, the job released (the sanitizers see a leak otherwise).
TEST_F(SenderTest, RunningOutOfMemoryEndsTheJobAndMarksTheItemFailed) {
  // The context is null because this callback throws before it could use one.
  services_.send_part = {[](void*, const RoutePart&, RouteReply*) -> int { throw std::bad_alloc(); }, nullptr};
  EXPECT_EQ(run(job("hola")), -1);
  // The exception cuts the attempt short, so no result line for the part comes between the address
  // and the memory line.
  EXPECT_EQ(script_.console, "Enviando Mensaje...\n" + address_line(0) + "Memoria insuficiente...\n");
  EXPECT_EQ(script_.states, (std::vector<std::pair<int, int>>{{7, 2}}));
  EXPECT_TRUE(script_.moved.empty());
}

}  // namespace

namespace {

// An own gateway's failure says why after the attempt's line and in its
// log entry, which names the part length the message really got there: 70
// for a text that needs UCS-2 on a sendsms gateway of 160.
TEST_F(SenderTest, AnOwnGatewaysFailureSaysWhyAndTheLogNamesTheLengthUsed) {
  OwnGateways own;
  parse_own_gateways("[Kannel]\nkind = sendsms\nhost = 127.0.0.1\nport = 1\nusername = u\npassword = p\n", &own, {});
  ASSERT_EQ(own.count, 1);
  // Only the address is kept, so own has to live until the run is over; here it lasts to the end
  // of the test.
  services_.own_gateways = &own;
  services_.send_part = {[](void* c, const RoutePart& part, RouteReply* reply) {
                           Script& script = script_of(c);
                           const bool first = script.attempts.empty();
                           script.attempts.push_back({part.route.id, part.text});
                           // The reason is set on the first attempt only, so the second log entry
                           // also shows that it does not carry over to the next attempt.
                           if (first) reply->said = "conexion rechazada";
                           return first ? kPartFailed : kPartSent;
                         },
                         &script_};
  // The space after \xea also ends the escape; a hex digit there would be read as part of it.
  SendJob* j = job("Qu\xea tal?");  // the circumflex is outside the GSM alphabet
  // Own gateways are numbered after the built-in ones, so kGatewayCount is the first of them. With
  // one server in the list there is no fallback, and the second attempt is a retry on the same
  // gateway.
  j->servers[0] = kGatewayCount;
  j->server_count = 1;
  run(j);
  ASSERT_EQ(script_.logs.size(), 2u);
  EXPECT_EQ(script_.logs[0].server, "Kannel (70) - conexion rechazada");
  EXPECT_EQ(script_.logs[1].server, "Kannel (70)");
  EXPECT_NE(script_.console.find("no se ha podico enviar.Reintentando\nKannel: conexion rechazada\n"), std::string::npos)
      << script_.console;
}

}  // namespace
