// The send action with scripted sender services: the jobs run on threads of
// their own over real lists (outbox, sent items, agenda) and displays, and
// what each job carried is read where the checks and the gateways receive
// it.
#include "app/send_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "net/gateway_table.h"
#include "support/list_contents.h"
#include "support/posted_lines.h"
#include "support/send_rig.h"

namespace {

using Texts = std::vector<std::string>;

// One attempt as the gateway saw it: the part decoded from the form.
struct Attempt {
  int gateway;
  std::string phone;
  std::string part;
  std::string proxy_host;
  int proxy_port;
};

// The sending side. Every callback but new_job runs on a sender thread.
struct Script {
  std::mutex lock;
  std::condition_variable changed;
  bool hold = false;      // the network checks wait while set
  bool fail_all = false;  // every attempt fails while set
  std::vector<Attempt> attempts;
  Texts checks;   // "host:port", or "direct"
  int built = 0;  // jobs handed out by new_job (test thread only)
  bool refuse_jobs = false;
};
Script& script_of(void* context) { return *static_cast<Script*>(context); }

std::string form_decoded(const char* encoded) {
  std::string out;
  for (const char* p = encoded; *p != '\0'; ++p) {
    if (*p == '+') {
      out += ' ';
    } else if (*p == '%' && p[1] != '\0' && p[2] != '\0') {
      out += static_cast<char>(std::stoi(std::string(p + 1, 2), nullptr, 16));
      p += 2;
    } else {
      out += *p;
    }
  }
  return out;
}

int check(Script& script, std::string seen) {
  std::unique_lock<std::mutex> guard(script.lock);
  script.checks.push_back(std::move(seen));
  script.changed.wait(guard, [&] { return !script.hold; });
  return 0;
}

int scripted_send(void* context, const RoutePart& r, RouteReply*) {
  Script& script = script_of(context);
  std::lock_guard<std::mutex> guard(script.lock);
  script.attempts.push_back({r.route.id, r.phone, form_decoded(r.wire_text), r.proxy_host, r.proxy_port});
  return script.fail_all ? 1 : 0;
}

SenderServices scripted_services(Script& script) {
  SenderServices s;
  s.check_proxy = {[](void* c, const char* host, int port, const char**, StatusLine) {
                     return check(script_of(c), std::string(host) + ":" + std::to_string(port));
                   },
                   &script};
  s.check_direct = {[](void* c, const char**, StatusLine) { return check(script_of(c), "direct"); }, &script};
  s.send_part = {scripted_send, &script};
  return s;
}

Texts sorted(Texts texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The first gateway's part for a one-part text: padded to its 140 characters.
std::string padded(const std::string& text) { return text + std::string(140 - text.size(), ' '); }

class SendActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_status_line();
    settings_.numbering = 0;
    settings_.reversed = 0;
    rig_.use_services(scripted_services(script_));
    action_.gateway_at = {
        [](void* c, int position) { return static_cast<SendActionTest*>(c)->order_[position]; },
        this};
    action_.new_job = {[](void* c) -> SendJob* {
                         Script& script = script_of(c);
                         if (script.refuse_jobs) return nullptr;
                         ++script.built;
                         return allocate_send_job();
                       },
                       &script_};
  }
  void TearDown() override {
    release();
    EXPECT_TRUE(ended_.wait_for(script_.built)) << "jobs still running";
    reset_status_line();
    reset_settings();
  }

  void fill(const char* message, const char* name, const char* number) {
    rig_.fill(message, name, number);
  }
  void release() {
    std::lock_guard<std::mutex> guard(script_.lock);
    script_.hold = false;
    script_.changed.notify_all();
  }
  bool wait_ended(int jobs) { return ended_.wait_for(jobs, std::chrono::seconds(20)); }
  std::vector<Attempt> attempts() {
    std::lock_guard<std::mutex> guard(script_.lock);
    return script_.attempts;
  }
  Texts checks() {
    std::lock_guard<std::mutex> guard(script_.lock);
    return script_.checks;
  }

  Script script_;  // outlives the rig's jobs
  SendRig rig_;
  ListWindow &outbox_ = rig_.outbox, &sent_ = rig_.sent, &agenda_ = rig_.agenda;
  LcdDisplay &message_ = rig_.message, &name_ = rig_.name, &number_ = rig_.number;
  GroupsStore& groups_ = rig_.groups;
  Settings& settings_ = rig_.settings;
  EndedJobs& ended_ = rig_.ended;
  SendAction& action_ = rig_.action;
  int order_[kGatewayCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
};

// A filled number gets the one job; the name goes into the agenda, as a new
// contact or, for a known name in any case of A-Z, as its new number in its
// place.
TEST_F(SendActionTest, ANumberGetsOneJobAndTheContactIsOffered) {
  list_add(agenda_,
           "Ana\x01"
           "600000000",
           kItemPlain);
  fill("hola", "Luis", "612345678");
  send_from_fields(action_);
  EXPECT_EQ(lcd_text(message_), "");
  EXPECT_EQ(lcd_text(number_), "612345678");
  ASSERT_TRUE(wait_ended(1));
  fill("adios", "ANA", "699999999");
  send_from_fields(action_);
  ASSERT_TRUE(wait_ended(2));

  EXPECT_EQ(texts_of(agenda_), (Texts{"ANA\x01"
                                      "699999999",
                                      "Luis\x01"
                                      "612345678"}));
  const std::vector<Attempt> seen = attempts();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].phone, "612345678");
  EXPECT_EQ(seen[0].part, padded("hola"));
  EXPECT_EQ(seen[1].phone, "699999999");
  EXPECT_EQ(checks(), (Texts{"127.0.0.1:3128", "127.0.0.1:3128"}));
  EXPECT_EQ(texts_of(outbox_), Texts{});
  EXPECT_EQ(texts_of(sent_),
            (Texts{tray_item("612345678", "hola"), tray_item("699999999", "adios")}));
  EXPECT_EQ(states_of(sent_), (std::vector<int>{kItemPlain, kItemPlain}));
  // Progress goes to the status line, not to a console.
  EXPECT_EQ(posted()[0], "Enviando Mensaje...\n");
}

// An empty number sends to the members of the group named in the name field
// (case of A-Z ignored), in their order, each with its own item in state 1.
TEST_F(SendActionTest, AGroupGetsOneJobPerMemberInItsOrder) {
  group_add(groups_, "Amigos");
  for (const char* member : {"Ana\x01"
                             "611111111",
                             "Bea\x01"
                             "622222222",
                             "Carlos\x01"
                             "633333333"}) {
    group_add_member(groups_, "Amigos", member);
  }
  list_add(agenda_,
           "\x02"
           "Amigos\x01 ",
           kItemPlain);
  list_add(agenda_,
           "Ana\x01"
           "611111111",
           kItemPlain);
  const Texts agenda_before = texts_of(agenda_);
  fill("hola", "aMIGOS", "");
  script_.hold = true;
  send_from_fields(action_);

  EXPECT_EQ(texts_of(outbox_),
            (Texts{tray_item("611111111", "hola"), tray_item("622222222", "hola"),
                   tray_item("633333333", "hola")}));
  EXPECT_EQ(states_of(outbox_), (std::vector<int>{kItemSending, kItemSending, kItemSending}));
  EXPECT_EQ(lcd_text(message_), "");
  EXPECT_EQ(texts_of(agenda_), agenda_before);
  release();
  ASSERT_TRUE(wait_ended(3));
  EXPECT_EQ(texts_of(outbox_), Texts{});
  EXPECT_EQ(sorted(texts_of(sent_)),
            (Texts{tray_item("611111111", "hola"), tray_item("622222222", "hola"),
                   tray_item("633333333", "hola")}));
  Texts phones;
  for (const Attempt& a : attempts()) phones.push_back(a.phone);
  EXPECT_EQ(sorted(phones), (Texts{"611111111", "622222222", "633333333"}));
}

// Without a number and without a group with members nothing is done: no
// job, no item, the message stays, the agenda is unchanged.
TEST_F(SendActionTest, NoRecipientMeansNothingAtAll) {
  group_add(groups_, "vacio");
  group_add(groups_, "Amigos");
  group_add_member(groups_, "Amigos",
                   "Ana\x01"
                   "611111111");
  group_add_member(groups_, "Amigos", "Sin numero\x01");
  struct Case {
    const char* name;
    int from_button;
    const char* what;
  } cases[] = {
      {"nadie", 1, "a name that is no group"},
      {"vacio", 1, "a group without members"},
      {"", 1, "no name"},
      {"Amigos", 0, "a resend without a number"},
  };
  for (const Case& c : cases) {
    fill("hola", c.name, "");
    send_action(action_, "", "hola", c.from_button);
    EXPECT_EQ(lcd_text(message_), "hola") << c.what;
    EXPECT_EQ(lcd_text(name_), c.name) << c.what;
    EXPECT_EQ(list_count(outbox_), 0) << c.what;
    EXPECT_EQ(list_count(agenda_), 0) << c.what;
    EXPECT_EQ(script_.built, 0) << c.what;
  }
  // A member without a number is passed over; the others are sent to.
  fill("hola", "amigos", "");
  send_from_fields(action_);
  ASSERT_TRUE(wait_ended(1));
  EXPECT_EQ(script_.built, 1);
  EXPECT_EQ(texts_of(sent_), Texts{tray_item("611111111", "hola")});
}

// The job carries the signature, the item does not; a retry appends the
// signature of the moment, not the one of the first send.
TEST_F(SendActionTest, TheSignatureGoesIntoTheJobNotTheItem) {
  settings_.signature_on = 1;
  copy_field(settings_.signature, "--Ana");
  script_.fail_all = true;
  send_action(action_, "612345678", "hola", 0);
  ASSERT_TRUE(wait_ended(1));
  EXPECT_EQ(texts_of(outbox_), Texts{tray_item("612345678", "hola")});
  EXPECT_EQ(states_of(outbox_), std::vector<int>{kItemFailed});
  std::vector<Attempt> seen = attempts();
  ASSERT_EQ(seen.size(), 30u);
  EXPECT_EQ(seen[0].part, padded("hola --Ana"));

  copy_field(settings_.signature, "--Bea");
  script_.fail_all = false;
  retry_failed(action_);
  ASSERT_TRUE(wait_ended(2));
  seen = attempts();
  ASSERT_EQ(seen.size(), 31u);
  EXPECT_EQ(seen[30].part, padded("hola --Bea"));
  EXPECT_EQ(texts_of(outbox_), Texts{});
  EXPECT_EQ(texts_of(sent_), Texts{tray_item("612345678", "hola")});
}

// The servers' order is read from the panel for each job as it is built.
TEST_F(SendActionTest, TheServersOrderIsThePanelsWhenTheJobIsBuilt) {
  const int order[kGatewayCount] = {3, 1, 4, 0, 5, 9, 2, 6, 8, 7};
  std::copy(std::begin(order), std::end(order), order_);
  script_.fail_all = true;
  send_action(action_, "612345678", "hola", 0);
  std::fill(std::begin(order_), std::end(order_), 0);  // a later drag changes later jobs only
  ASSERT_TRUE(wait_ended(1));
  std::vector<int> tried;
  for (const Attempt& a : attempts()) tried.push_back(a.gateway);
  std::vector<int> expected;
  for (int g : order) expected.insert(expected.end(), 3, g);
  EXPECT_EQ(tried, expected);
}

// What the settings say when the job is built: the proxy host only with
// the proxy on, the port read from its text either way, numbering and
// reversed order as set.
TEST_F(SendActionTest, TheSettingsOfTheMomentGoIntoEachJob) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26) + std::string("bc");
  struct Case {
    int proxy_on;
    const char* port;
    int numbering;
    int reversed;
    const char* check;
    const char* host;
    int proxy_port;
    std::string first_part_start;  // of the first part sent
  } cases[] = {
      {1, "3128", 1, 1, "127.0.0.1:3128", "127.0.0.1", 3128, "(3/3)"},
      {0, "8080x", 1, 0, "direct", "", 8080, "(1/3)" + text.substr(0, 135)},
      {1, "abc", 0, 1, "127.0.0.1:0", "127.0.0.1", 0, text.substr(160)},
      {1, " 99", 0, 0, "127.0.0.1:99", "127.0.0.1", 99, text.substr(0, 140)},
  };
  int jobs = 0;
  for (const Case& c : cases) {
    settings_.proxy_on = c.proxy_on;
    copy_field(settings_.proxy_port, c.port);
    settings_.numbering = c.numbering;
    settings_.reversed = c.reversed;
    const std::size_t before = attempts().size();
    send_action(action_, "612345678", text.c_str(), 0);
    ASSERT_TRUE(wait_ended(++jobs));
    const std::vector<Attempt> seen = attempts();
    ASSERT_GT(seen.size(), before) << c.port;
    EXPECT_EQ(checks().back(), c.check);
    EXPECT_EQ(seen[before].proxy_host, c.host);
    EXPECT_EQ(seen[before].proxy_port, c.proxy_port);
    EXPECT_EQ(seen[before].part.substr(0, c.first_part_start.size()), c.first_part_start) << c.port;
  }
}

// The retry takes the failed items in list order to the end of the outbox,
// in state 1 with new ids; an item still sending keeps its place; a failed
// item without a number is only taken out.
TEST_F(SendActionTest, RetrySendsTheFailedItemsAgainAndLeavesTheSendingOnes) {
  const int uno = list_add(outbox_, tray_item("611111111", "uno").c_str(), kItemFailed);
  const int dos = list_add(outbox_, tray_item("622222222", "dos").c_str(), kItemSending);
  list_add(outbox_, tray_item("", "sin numero").c_str(), kItemFailed);
  list_add(outbox_, tray_item("633333333", "tres").c_str(), kItemFailed);
  // Written by hand into the file, without the bold marker: its number stays whole.
  list_add(outbox_,
           "644444444\x01"
           "cuatro",
           kItemFailed);
  script_.hold = true;
  retry_failed(action_);

  EXPECT_EQ(texts_of(outbox_),
            (Texts{tray_item("622222222", "dos"), tray_item("611111111", "uno"),
                   tray_item("633333333", "tres"), tray_item("644444444", "cuatro")}));
  EXPECT_EQ(states_of(outbox_),
            (std::vector<int>{kItemSending, kItemSending, kItemSending, kItemSending}));
  const std::vector<int> ids = ids_of(outbox_);
  EXPECT_EQ(ids[0], dos);
  EXPECT_GT(*std::min_element(ids.begin() + 1, ids.end()), uno + 4);
  EXPECT_EQ(script_.built, 3);
  release();
  ASSERT_TRUE(wait_ended(3));
  EXPECT_EQ(texts_of(outbox_), Texts{tray_item("622222222", "dos")});
  EXPECT_EQ(sorted(texts_of(sent_)),
            (Texts{tray_item("611111111", "uno"), tray_item("633333333", "tres"),
                   tray_item("644444444", "cuatro")}));
  retry_failed(action_);  // nothing failed: nothing happens
  EXPECT_EQ(script_.built, 3);
}

// An item deleted while its job runs is not brought back: the job ends and
// finds nothing to move.
TEST_F(SendActionTest, AnItemDeletedWhileItsJobRunsStaysDeleted) {
  script_.hold = true;
  send_action(action_, "612345678", "hola", 0);
  ASSERT_EQ(list_count(outbox_), 1);
  list_remove_at(outbox_, 0);
  release();
  ASSERT_TRUE(wait_ended(1));
  EXPECT_EQ(list_count(outbox_), 0);
  EXPECT_EQ(list_count(sent_), 0);
}

// A number too long for a job is not cut into another number, and a job
// that cannot be had is not sent: either way the item is failed at once,
// so the retry button can take it.
TEST_F(SendActionTest, AJobThatCannotBeBuiltLeavesItsItemFailed) {
  const std::string long_number(40, '6');
  send_action(action_, long_number.c_str(), "hola", 0);
  script_.refuse_jobs = true;
  send_action(action_, "612345678", "adios", 0);
  EXPECT_EQ(texts_of(outbox_),
            (Texts{tray_item(long_number, "hola"), tray_item("612345678", "adios")}));
  EXPECT_EQ(states_of(outbox_), (std::vector<int>{kItemFailed, kItemFailed}));
  EXPECT_EQ(script_.built, 0);
  EXPECT_EQ(posted(), Lines{"Memoria insuficiente..."});
}

}  // namespace
