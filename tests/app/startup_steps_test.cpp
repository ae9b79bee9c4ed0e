#include "app/startup_steps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StartupSteps, OnlyLeadingCodesUpToTheSpaceAreBlanks) {
  struct Case {
    const char* line;
    const char* rest;
  };
  const Case cases[] = {
      {"", ""},
      {"  \t  ", ""},                           // only blanks: the windowed mode
      {" \t\r\n\x01\x1f-t 612345678", "-t 612345678"},
      {"-t  612345678 ", "-t  612345678 "},     // inner and trailing blanks stay
      {"\xA0-t", "\xA0-t"},                     // a code-page byte is no blank
      {" \xFF", "\xFF"},
      {"\x7F", "\x7F"},
      {"  !", "!"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(std::string(skip_command_line_blanks(k.line)), k.rest) << "[" << k.line << "]";
  }
  EXPECT_STREQ(skip_command_line_blanks(nullptr), "");
}

TEST(StartupSteps, TheCreditsOrderFollowsTheClockAndTakesBothValues) {
  // Starts one second apart: each time gives one order, again and again,
  // and over a minute both orders come up.
  int first_names[2] = {0, 0};
  for (std::time_t t = 1700000000; t < 1700000064; ++t) {
    const int order = draw_credits_order(t);
    ASSERT_TRUE(order == 0 || order == 1) << order;
    EXPECT_EQ(draw_credits_order(t), order) << t;
    ++first_names[order];
  }
  EXPECT_GT(first_names[0], 0);
  EXPECT_GT(first_names[1], 0);
}

}  // namespace
