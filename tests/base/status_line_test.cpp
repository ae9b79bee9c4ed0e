/*
 * Checks the shared status text: ten rows of 80 columns, padded with blanks and with no separator
 * between them, and a count of the lines posted. This state outlives a test, so the fixture resets
 * it before and after. The tests post lines and read them back through a snapshot or a watcher.
 */
#include "base/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <mutex>

namespace {

std::string line_at(const StatusSnapshot& s, int line) {
  return std::string(s.text + line * kStatusColumns, kStatusColumns);
}

// The text may have at most kStatusColumns characters; with more, the unsigned subtraction would
// wrap round to a huge count.
std::string padded(const std::string& text) { return text + std::string(kStatusColumns - text.size(), ' '); }

class StatusLineTest : public testing::Test {
 protected:
  void SetUp() override { reset_status_line(); }
  void TearDown() override { reset_status_line(); }
};

TEST_F(StatusLineTest, AppendsLinesAndPushesTheOldestOut) {
  for (int i = 1; i <= 11; ++i) post_status(("linea " + std::to_string(i)).c_str());
  const StatusSnapshot s = status_snapshot();
  EXPECT_EQ(s.count, 11);
  EXPECT_EQ(line_at(s, 0), padded("linea 2"));
  EXPECT_EQ(line_at(s, 8), padded("linea 10"));
  EXPECT_EQ(line_at(s, 9), padded("linea 11"));
}

TEST_F(StatusLineTest, CutsAtEightyAndKeepsALineBreakAsACharacter) {
  post_status(std::string(100, 'x').c_str());
  post_status("Enviando Mensaje...\n");
  const StatusSnapshot s = status_snapshot();
  EXPECT_EQ(line_at(s, 0), std::string(80, 'x'));
  EXPECT_EQ(line_at(s, 1), padded("Enviando Mensaje...\n"));
  EXPECT_EQ(line_at(s, 2), std::string(80, ' '));
  EXPECT_EQ(s.text[kStatusSize], '\0');
}

struct Shown {
  int calls = 0;
  std::string text;
};

void show(void* context, const char* text) {
  auto* shown = static_cast<Shown*>(context);
  ++shown->calls;
  shown->text = text;
}

TEST_F(StatusLineTest, TellsItsWatcherTheWholeTextUntilAnotherIsSet) {
  // The watcher keeps a plain pointer to this object, so it has to be replaced before the object
  // goes out of scope.
  Shown shown;
  set_status_watcher({show, &shown});
  post_status("Listo.");
  set_status_watcher({});
  post_status("otra");
  EXPECT_EQ(shown.calls, 1);
  EXPECT_EQ(shown.text, padded("Listo.") + std::string(kStatusSize - kStatusColumns, ' '));
  EXPECT_EQ(status_snapshot().count, 2);
}

TEST_F(StatusLineTest, LinesFromManyThreadsStayWhole) {
  std::thread threads[4];
  for (int t = 0; t < 4; ++t) {
    threads[t] = std::thread([t] {
      const std::string line(60, static_cast<char>('a' + t));
      for (int i = 0; i < 500; ++i) post_status(line.c_str());
    });
  }
  for (auto& thread : threads) thread.join();
  const StatusSnapshot s = status_snapshot();
  EXPECT_EQ(s.count, 2000);
  for (int line = 0; line < kStatusLines; ++line) {
    // The threads interleave in any order, so a row is judged by its own first letter: 60 of that
    // letter, then 20 blanks.
    const std::string text = line_at(s, line);
    EXPECT_EQ(text.substr(0, 60), std::string(60, text[0])) << line;
    EXPECT_EQ(text.substr(60), std::string(20, ' ')) << line;
  }
}

}  // namespace
