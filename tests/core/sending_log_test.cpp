#include "core/sending_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/files_testing.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader = "<html>\n<head>\n<title>Vorlix</title>\n</head>\n<body>\n";
const std::string kFooter = "</body>\n</html>\n";

// One entry, byte for byte, for the values of LogEntryTest.
const char* const kExpectedEntry =
    "<div align=\"center\">\n"
    "  <center>\n"
    "  <table border=\"1\" width=\"50%\">\n"
    "    <tr>\n"
    "      <td width=\"100%\" colspan=\"2\" bgcolor=\"#00CE00\">\n"
    "        <p align=\"center\"><font size=\"5\"><b><i>Vorlix. Elemento Enviado CON exito.</i></b></font></td>\n"
    "    </tr>\n"
    "    <tr>\n"
    "      <td width=\"50%\" bgcolor=\"#FFD700\"><b>Mensaje Número:</b></td>\n"
    "    </center>\n"
    "    <td width=\"50%\" bgcolor=\"#EEE8AA\">\n"
    "      <p align=\"right\">0</td>\n"
    "  </tr>\n"
    "  <center>\n"
    "  <tr>\n"
    "    <td width=\"50%\" bgcolor=\"#A4CC46\"><b>Enviado a:</b></td>\n"
    "  </center>\n"
    "  <td width=\"50%\" bgcolor=\"#D8DC78\">\n"
    "    <p align=\"right\">612345678</td>\n"
    "  </tr>\n"
    "  <center>\n"
    "  <tr>\n"
    "    <td width=\"50%\" bgcolor=\"#FFD700\"><b>Fecha de envío:</b></td>\n"
    "    <td width=\"50%\" bgcolor=\"#EEE8AA\">\n"
    "      <p align=\"right\">05-01-2003</td>\n"
    "  </tr>\n"
    "  <tr>\n"
    "    <td width=\"50%\" bgcolor=\"#A4CC46\"><b>Hora de envío:</b></td>\n"
    "  </center>\n"
    "    <td width=\"50%\" bgcolor=\"#D8DC78\">\n"
    "      <p align=\"right\">09:07:03</td>\n"
    "  </tr>\n"
    "  <center>\n"
    "  <tr>\n"
    "    <td width=\"50%\" bgcolor=\"#FFD700\"><b>Servidor de Envío:</b></td>\n"
    "  </center>\n"
    "  <td width=\"50%\" bgcolor=\"#EEE8AA\">\n"
    "    <p align=\"right\">Navegalia\t\t(140)</td>\n"
    "  </tr>\n"
    "  <center>\n"
    "  <tr>\n"
    "    <td width=\"50%\" bgcolor=\"#A4CC46\"><b>Tiempo en enviar el mensaje:</b></td>\n"
    "  </center>\n"
    "  <td width=\"50%\" bgcolor=\"#D8DC78\">\n"
    "    <p align=\"right\">3 segundos</td>\n"
    "  </tr>\n"
    "  <center>\n"
    "  <tr>\n"
    "    <td width=\"100%\" colspan=\"2\" bgcolor=\"#EEE8AA\"><b><font size=\"5\">Contenido</font></b>\n"
    "      <p>Hola &lt;b&gt; &amp; &quot;adiós&quot;</p>\n"
    "      <p>&nbsp;</td>\n"
    "  </tr>\n"
    "  </table>\n"
    "  </center>\n"
    "</div>";

TEST(LogEntryTest, FillsTheTemplateWithEscapedValues) {
  const LogEntry entry{1, 0, "612345678", "Navegalia\t\t(140)", "Hola <b> & \"adiós\"", 3.4,
                       "05-01-2003", "09:07:03"};
  EXPECT_EQ(format_log_entry(entry), kExpectedEntry);
}

TEST(LogEntryTest, FailureColourWordAndWholeSeconds) {
  const std::string text = format_log_entry(LogEntry{0, 42, "6", "s", "p", 2.6, "d", "t"});
  EXPECT_NE(text.find("bgcolor=\"#D50000\""), std::string::npos);
  EXPECT_NE(text.find("Elemento Enviado SIN exito."), std::string::npos);
  EXPECT_NE(text.find("<p align=\"right\">42</td>"), std::string::npos);
  EXPECT_NE(text.find("<p align=\"right\">3 segundos</td>"), std::string::npos);
  EXPECT_NE(format_log_entry(LogEntry{1, 0, "6", "s", "p", 0.0, "d", "t"}).find(">0 segundos<"), std::string::npos);
  EXPECT_EQ(html_escape("<script>alert(\"x&y\")</script>"),
            "&lt;script&gt;alert(&quot;x&amp;y&quot;)&lt;/script&gt;");
}

class SendingLogTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = (folder_ / "log.html").string();
  }

  // The file as the program reads it: line ends as one line feed.
  std::string read_log() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      lines += text[i];
    }
    return lines;
  }
  std::string raw_log() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write_raw(const std::string& text) const {
    std::ofstream out(path_, std::ios::binary);
    out << text;
  }
  int log(int success, const char* part) const {
    return log_attempt_at(path_.c_str(), success, 7, "612345678", "Lycos\t\t\t\t\t\t(160)", part, 1.0);
  }
  // The parts of the entries, in file order.
  static std::vector<std::string> contents(const std::string& log) {
    std::vector<std::string> parts;
    const std::regex content("<font size=\"5\">Contenido</font></b>\n      <p>([^\n]*)</p>");
    for (std::sregex_iterator it(log.begin(), log.end(), content), end; it != end; ++it) {
      parts.push_back((*it)[1]);
    }
    return parts;
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // What the folder holds besides the log and its lock file: a temporary
  // file left behind would show here.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder_)) {
      const std::string name = e.path().filename().string();
      if (name != "log.html" && name != "log.html.lock") names.push_back(name);
    }
    return names;
  }

  TempFolder temp_{"vorlix-log"};
  const std::filesystem::path& folder_ = temp_.path();
  std::string path_;
};

// Day-month-year of the local time now.
std::string date_now() {
  const platform::LocalTime t = platform::local_time(platform::now_seconds());
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.day, t.month, t.year);
  return text;
}

TEST_F(SendingLogTest, FirstEntryMakesHeaderEntryFooter) {
  const std::string before = date_now();
  ASSERT_EQ(log(1, "primero"), 0);
  const std::string after = date_now();
  const std::string text = read_log();
  ASSERT_EQ(text.compare(0, kHeader.size(), kHeader), 0);
  ASSERT_GE(text.size(), kHeader.size() + kFooter.size());
  EXPECT_EQ(text.substr(text.size() - kFooter.size()), kFooter);
  const std::string entry = text.substr(kHeader.size(), text.size() - kHeader.size() - kFooter.size());
  // The date and time of now, in their formats.
  EXPECT_TRUE(entry.find("<p align=\"right\">" + before + "</td>") != std::string::npos ||
              entry.find("<p align=\"right\">" + after + "</td>") != std::string::npos);
  EXPECT_TRUE(std::regex_search(entry, std::regex("<p align=\"right\">[0-9]{2}:[0-9]{2}:[0-9]{2}</td>")));
  EXPECT_EQ(entry.substr(entry.size() - 6), "</div>");
  EXPECT_NE(entry.find("Lycos\t\t\t\t\t\t(160)"), std::string::npos);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(SendingLogTest, NewestEntryComesFirstUnderOneHeaderAndFooter) {
  ASSERT_EQ(log(1, "uno"), 0);
  ASSERT_EQ(log(0, "dos"), 0);
  ASSERT_EQ(log(1, "tres"), 0);
  const std::string text = read_log();
  EXPECT_EQ(contents(text), (std::vector<std::string>{"tres", "dos", "uno"}));
  EXPECT_EQ(count(text, "<title>Vorlix</title>"), 1);
  EXPECT_EQ(count(text, "</html>"), 1);
  EXPECT_EQ(text.compare(0, kHeader.size(), kHeader), 0);
  EXPECT_EQ(text.substr(text.size() - kFooter.size()), kFooter);
  // Colours in the same order: success, failure, success.
  const std::regex colour("colspan=\"2\" bgcolor=\"(#[0-9A-F]{6})\">\n        <p align");
  std::vector<std::string> colours;
  for (std::sregex_iterator it(text.begin(), text.end(), colour), end; it != end; ++it) colours.push_back((*it)[1]);
  EXPECT_EQ(colours, (std::vector<std::string>{"#00CE00", "#D50000", "#00CE00"}));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
#ifdef _WIN32
  const std::string raw = raw_log();
  EXPECT_EQ(count(raw, "\r\n"), count(raw, "\n"));  // text mode: every line ends in CR LF
#else
  EXPECT_EQ(raw_log().find('\r'), std::string::npos);
#endif
}

TEST_F(SendingLogTest, AForeignHeaderLosesItsFirstFiveLines) {
  write_raw("one\ntwo\nthree\nfour\nfive\nsix stays\n");
  ASSERT_EQ(log(1, "nuevo"), 0);
  const std::string text = read_log();
  EXPECT_EQ(text.compare(0, kHeader.size(), kHeader), 0);
  EXPECT_EQ(text.substr(text.size() - 10), "six stays\n");
  EXPECT_EQ(text.find("five"), std::string::npos);
  EXPECT_EQ(contents(text), (std::vector<std::string>{"nuevo"}));
}

TEST_F(SendingLogTest, AnEmptyOrShortLogStillGetsItsFooter) {
  for (const char* old : {"", "<html>\n<head>\n"}) {
    write_raw(old);
    ASSERT_EQ(log(0, "x"), 0);
    const std::string text = read_log();
    EXPECT_EQ(text.compare(0, kHeader.size(), kHeader), 0);
    EXPECT_EQ(text.substr(text.size() - kFooter.size()), kFooter);
    EXPECT_EQ(count(text, "</html>"), 1);
  }
}

TEST_F(SendingLogTest, MarkupInThePartIsShownNotRun) {
  ASSERT_EQ(log(1, "<script>alert(1)</script> & \"x\""), 0);
  ASSERT_EQ(log(1, "fin"), 0);
  const std::string text = read_log();
  EXPECT_EQ(text.find("<script>"), std::string::npos);
  EXPECT_EQ(contents(text), (std::vector<std::string>{"fin", "&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;"}));
}

TEST_F(SendingLogTest, OlderEntriesSurviveAnyByte) {
  // Bytes a text-mode reader might stop at or change are copied as they are.
  const std::string odd = std::string("a\x1A" "b\x7F" "c\xFF", 6);
  ASSERT_EQ(log(1, odd.c_str()), 0);
  ASSERT_EQ(log(1, "dos"), 0);
  ASSERT_EQ(log(1, "tres"), 0);
  EXPECT_EQ(contents(read_log()), (std::vector<std::string>{"tres", "dos", odd}));
}

TEST_F(SendingLogTest, AFolderThatDoesNotExistCostsOnlyTheEntry) {
  const std::string missing = (folder_ / "no-such-folder" / "log.html").string();
  EXPECT_EQ(log_attempt_at(missing.c_str(), 1, 0, "6", "s", "p", 0), -1);
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(SendingLogTest, WhatIsNoFileIsLeftAsItIsAndStartsNoLog) {
  // A folder named log.html: no entry, and nothing created in it or beside it.
  fs::create_directory(path_);
  EXPECT_EQ(log(1, "x"), -1);
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_TRUE(fs::is_empty(path_));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
#ifndef _WIN32
  // A link that points nowhere: its target is not created through it.
  fs::remove(path_);
  const fs::path target = folder_ / "elsewhere" / "log.html";
  fs::create_directory(folder_ / "elsewhere");
  fs::create_symlink(target, path_);
  EXPECT_EQ(log(1, "x"), -1);
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_FALSE(fs::exists(target));
  // A link to a log is followed for reading like the log itself.
  std::ofstream(target, std::ios::binary) << kHeader << "vieja\n" << kFooter;
  ASSERT_EQ(log(1, "nueva"), 0);
  EXPECT_EQ(read_log().substr(read_log().size() - kFooter.size() - 6), "vieja\n" + kFooter);
#endif
}

TEST_F(SendingLogTest, ACopyLeftByACrashIsReplacedNotFollowed) {
  ASSERT_EQ(log(1, "uno"), 0);
  // A half-written copy from a killed run, and one that is a link to
  // another file: both give way to the new copy, and the other file stays.
  const std::string copy = path_ + ".new";
  const fs::path other = folder_ / "other.txt";
  std::ofstream(other, std::ios::binary) << "mine";
#ifdef _WIN32
  const bool kinds[] = {false};  // no links to plant here
#else
  const bool kinds[] = {false, true};
#endif
  std::vector<std::string> expected = {"uno"};
  for (bool as_link : kinds) {
    fs::remove(copy);
    if (as_link) {
      fs::create_symlink(other, copy);
    } else {
      std::ofstream(copy, std::ios::binary) << kHeader << "<div align=\"center\">half an ent";
    }
    const char* part = as_link ? "tres" : "dos";
    ASSERT_EQ(log(1, part), 0);
    expected.insert(expected.begin(), part);
  }
  EXPECT_EQ(contents(read_log()), expected);
  EXPECT_EQ(count(read_log(), "</html>"), 1);
  EXPECT_EQ(read(other), "mine");
  fs::remove(other);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(SendingLogTest, AnotherCopyHoldingTheLockFileIsWaitedFor) {
  ASSERT_EQ(log(1, "uno"), 0);
  std::atomic<bool> logged{false};
  std::thread other;
  {
    // What another copy of the program holds while it rewrites the log.
    const platform::FileLock held((path_ + ".lock").c_str());
    ASSERT_TRUE(held.held());
    other = std::thread([&] {
      EXPECT_EQ(log(0, "dos"), 0);
      logged = true;
    });
    platform::sleep_ms(300);
    EXPECT_FALSE(logged.load());
    EXPECT_EQ(contents(read_log()), std::vector<std::string>{"uno"});
  }
  other.join();
  EXPECT_EQ(contents(read_log()), (std::vector<std::string>{"dos", "uno"}));
}

// Threads of this process that wait together for the log, held meanwhile
// by another copy of the program.
class WaitingSenders {
 public:
  WaitingSenders(int count, const std::function<int(int)>& log) : results_(count, 1) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this, i, log] { results_[i] = log(i); });
    }
    // Each is queued before it waits; a loaded machine may take a while.
    for (int i = 0; i < 6000 && log_attempts_waiting() < count; ++i) platform::sleep_ms(5);
  }
  // Each thread's result, once all have ended.
  std::vector<int> results() {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    return results_;
  }
  ~WaitingSenders() {
    for (std::thread& t : threads_) t.join();
  }

 private:
  std::vector<int> results_;
  std::vector<std::thread> threads_;
};

TEST_F(SendingLogTest, EntriesWaitingTogetherGoInOneRewrite) {
  ASSERT_EQ(log(1, "viejo"), 0);
  constexpr int kWaiting = 16;
  const int flushes = platform::files_flushed();
  {
    auto held = std::make_unique<platform::FileLock>((path_ + ".lock").c_str());
    WaitingSenders senders(kWaiting, [this](int i) { return log(1, ("w" + std::to_string(i)).c_str()); });
    held.reset();
    EXPECT_EQ(senders.results(), std::vector<int>(kWaiting, 0));
  }
  EXPECT_EQ(platform::files_flushed() - flushes, 1);
  const std::string text = read_log();
  const std::vector<std::string> parts = contents(text);
  EXPECT_EQ(parts.size(), static_cast<std::size_t>(kWaiting + 1));
  EXPECT_EQ(parts.back(), "viejo");
  EXPECT_EQ(count(text, "<div align=\"center\">"), kWaiting + 1);
  EXPECT_EQ(count(text, "<title>Vorlix</title>"), 1);
  EXPECT_EQ(count(text, "</html>"), 1);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(SendingLogTest, AFailedBatchFailsEveryEntryInIt) {
  ASSERT_EQ(log(1, "viejo"), 0);
  const std::string before = raw_log();
  // Nothing can be made under the copy's fixed name: a folder stands there.
  fs::create_directory(path_ + ".new");
  {
    auto held = std::make_unique<platform::FileLock>((path_ + ".lock").c_str());
    WaitingSenders senders(8, [this](int i) { return log(1, ("w" + std::to_string(i)).c_str()); });
    held.reset();
    EXPECT_EQ(senders.results(), std::vector<int>(8, -1));
  }
  EXPECT_EQ(raw_log(), before);
  fs::remove(path_ + ".new");
  ASSERT_EQ(log(1, "luego"), 0);
  EXPECT_EQ(contents(read_log()), (std::vector<std::string>{"luego", "viejo"}));
}

TEST_F(SendingLogTest, AFullLogIsMovedWholeBesideItAndTheNewOneLinksToIt) {
  // Just under the size at which a log moves aside, in one long entry.
  const std::string big = kHeader + "<div align=\"center\">" + std::string((8 << 20) - 3000, 'v') + "</div>" + kFooter;
  write_raw(big);
  // Not yet: the entry still fits.
  std::ofstream(folder_ / "log-0007.txt") << "ajeno";  // not one of the log's
  ASSERT_EQ(log(1, "cabe"), 0);
  EXPECT_FALSE(fs::exists(folder_ / "log-0001.html"));
  const std::string first = raw_log();
  ASSERT_EQ(log(1, "nueva"), 0);
  // Moved whole, byte for byte, and the new log starts with the link.
  EXPECT_TRUE(read(folder_ / "log-0001.html") == first);  // too big to be printed
  const std::string link = "<p align=\"center\"><a href=\"log-0001.html\">Entradas anteriores</a></p>\n";
  EXPECT_EQ(read_log().substr(0, kHeader.size() + link.size()), kHeader + link);
  EXPECT_EQ(contents(read_log()), std::vector<std::string>{"nueva"});
  EXPECT_EQ(read_log().substr(read_log().size() - kFooter.size()), kFooter);
  // Later entries come after the link, which stays first.
  ASSERT_EQ(log(1, "otra"), 0);
  EXPECT_EQ(read_log().substr(0, kHeader.size() + link.size()), kHeader + link);
  EXPECT_EQ(contents(read_log()), (std::vector<std::string>{"otra", "nueva"}));
  EXPECT_EQ(count(read_log(), "Entradas anteriores"), 1);
  // Full again: the next number, and that file keeps its link to the first.
  const std::string second_big = raw_log().substr(0, raw_log().size() - kFooter.size()) +
                                 std::string(8 << 20, 'w') + kFooter;
  write_raw(second_big);
  ASSERT_EQ(log(1, "tercera"), 0);
  EXPECT_TRUE(read(folder_ / "log-0002.html") == second_big);
  EXPECT_NE(read_log().find("href=\"log-0002.html\""), std::string::npos);
  EXPECT_TRUE(read(folder_ / "log-0001.html") == first);
  EXPECT_EQ(contents(read_log()), std::vector<std::string>{"tercera"});
}

TEST_F(SendingLogTest, ALogWhoseBytesAreLostAtTheFlushStaysAsItWas) {
  // The first: the log is made; the second: an entry on top of it.
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "new log" : "old log");
    if (!first) {
      ASSERT_EQ(log(1, "viejo"), 0);
    }
    const bool existed = fs::exists(path_);
    const std::string before = existed ? raw_log() : std::string();
    platform::fail_file_flush(1);
    EXPECT_EQ(log(1, "perdido"), -1);
    platform::fail_file_flush(0);
    EXPECT_EQ(fs::exists(path_), existed);
    if (existed) {
      EXPECT_EQ(raw_log(), before);
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

// What another copy of the program leaves beside the log while it waits:
// each entry's time and length, the entry, then a closing line.
std::string left_waiting(std::int64_t seconds, const std::string& entry) {
  return std::to_string(seconds) + " " + std::to_string(entry.size()) + "\n" + entry + "end\n";
}

TEST_F(SendingLogTest, EntriesAnotherCopyLeftWaitingGoInThisCopysRewrite) {
  const std::string entry = format_log_entry(
      LogEntry{0, 0, "699999999", "Navegalia\t\t(140)", "ajena", 4.0, "05-01-2003", "09:07:03"});
  platform::ClaimedFile other((path_ + ".wait3").c_str());
  ASSERT_TRUE(other.claimed());
  // Older than this copy's entry: it comes after it.
  ASSERT_TRUE(other.hold(left_waiting(platform::now_seconds() - 100, entry)));
  const int flushes = platform::files_flushed();
  ASSERT_EQ(log(1, "propia"), 0);
  EXPECT_EQ(platform::files_flushed() - flushes, 1);
  const std::string text = read_log();
  EXPECT_EQ(contents(text), (std::vector<std::string>{"propia", "ajena"}));
  EXPECT_NE(text.find(entry), std::string::npos);
  // Emptied: the other copy is told its entry is in place.
  EXPECT_EQ(other.size(), 0);
}

TEST_F(SendingLogTest, WhatAKilledCopyLeftIsTakenInAndWhatACopyIsStillWritingWaits) {
  const auto entry = [](const char* part) {
    return format_log_entry(LogEntry{1, 0, "6", "s", part, 1.0, "d", "t"});
  };
  const std::int64_t now = platform::now_seconds();
  // Left by copies that are gone (nobody claims the files): one whole, one
  // cut in its second entry, one emptied after its entries were written.
  std::ofstream(path_ + ".wait0", std::ios::binary) << left_waiting(now - 3, entry("muerta"));
  const std::string two = left_waiting(now - 2, entry("cortada1"));
  const std::string cut = two.substr(0, two.size() - 4) + "5 99\n<div align";
  std::ofstream(path_ + ".wait7", std::ios::binary) << cut;
  std::ofstream(path_ + ".wait9", std::ios::binary) << "";
  // Claimed, but cut short or still being written: left for its copy.
  const std::string whole = left_waiting(now, entry("viva"));
  platform::ClaimedFile writing((path_ + ".wait1").c_str());
  ASSERT_TRUE(writing.claimed());
  ASSERT_TRUE(writing.hold(whole.substr(0, whole.size() - 2)));
  platform::ClaimedFile empty((path_ + ".wait2").c_str());
  ASSERT_TRUE(empty.claimed());
  ASSERT_EQ(log(1, "propia"), 0);
  EXPECT_EQ(contents(read_log()), (std::vector<std::string>{"propia", "cortada1", "muerta"}));
  EXPECT_GT(writing.size(), 0);
  for (const char* gone : {".wait0", ".wait7", ".wait9"}) EXPECT_FALSE(fs::exists(path_ + gone)) << gone;
  // Taken in once only.
  ASSERT_EQ(log(1, "luego"), 0);
  EXPECT_EQ(contents(read_log()), (std::vector<std::string>{"luego", "propia", "cortada1", "muerta"}));
}

TEST_F(SendingLogTest, AKilledCopysEntriesWaitWhenTheBatchFails) {
  std::ofstream(path_ + ".wait4", std::ios::binary)
      << left_waiting(platform::now_seconds() - 1, format_log_entry(LogEntry{1, 0, "6", "s", "muerta", 1.0, "d", "t"}));
  fs::create_directory(path_ + ".new");  // nothing can be written
  EXPECT_EQ(log(1, "propia"), -1);
  EXPECT_TRUE(fs::exists(path_ + ".wait4"));
  fs::remove(path_ + ".new");
  ASSERT_EQ(log(1, "luego"), 0);
  EXPECT_EQ(contents(read_log()), (std::vector<std::string>{"luego", "muerta"}));
}

TEST_F(SendingLogTest, ConcurrentSendersEachAddWholeEntries) {
  constexpr int kThreads = 64;
  constexpr int kEach = 15;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string part = "t" + std::to_string(t) + "-" + std::to_string(i);
        if (log(1, part.c_str()) != 0) ++failures;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  const std::string text = read_log();
  const std::vector<std::string> parts = contents(text);
  ASSERT_EQ(parts.size(), static_cast<std::size_t>(kThreads * kEach));
  EXPECT_EQ(count(text, "<div align=\"center\">"), kThreads * kEach);
  EXPECT_EQ(count(text, "</html>"), 1);
  // Each thread's entries stand newest first.
  for (int t = 0; t < kThreads; ++t) {
    int last = kEach;
    for (const std::string& p : parts) {
      const std::string prefix = "t" + std::to_string(t) + "-";
      if (p.compare(0, prefix.size(), prefix) != 0) continue;
      const int i = std::stoi(p.substr(prefix.size()));
      EXPECT_LT(i, last);
      last = i;
    }
  }
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

}  // namespace
