// The native build writes its lines in UTF-8 where the user's locale says so.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/console.h"

namespace {

// The position in this list is shared by LocaleCase::values, saved_ and was_set_, so a variable
// added or moved here must be added or moved there too.
const char* const kVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};

struct LocaleCase {
  const char* name;
  const char* values[3];  // LC_ALL, LC_CTYPE, LANG; nullptr: unset
  bool utf8;
};

class LocaleTest : public testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      // The value is copied into a string because the pointer getenv returns may no longer hold
      // after the setenv in the test body. was_set_ is kept apart since an empty variable and an
      // unset one both save as "".
      const char* value = std::getenv(kVariables[i]);
      saved_[i] = value != nullptr ? value : "";
      was_set_[i] = value != nullptr;
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) {
      if (was_set_[i]) setenv(kVariables[i], saved_[i].c_str(), 1);
      else unsetenv(kVariables[i]);
    }
  }
  std::string saved_[3];
  bool was_set_[3] = {};
};

TEST_P(LocaleTest, DecidesTheOutputEncoding) {
  for (int i = 0; i < 3; ++i) {
    // Every variable is set or removed in each case, so the locale of whoever runs the test can't
    // decide the result.
    if (GetParam().values[i] != nullptr) setenv(kVariables[i], GetParam().values[i], 1);
    else unsetenv(kVariables[i]);
  }
  EXPECT_EQ(platform::locale_speaks_utf8(), GetParam().utf8);
}

// The first variable that isn't empty decides. CtypeBeforeLang passes over the unset LC_ALL, finds
// C.utf8 in LC_CTYPE and expects true although LANG says C.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleTest,
    testing::Values(LocaleCase{"Utf8", {"C.UTF-8", nullptr, nullptr}, true},
                    LocaleCase{"C", {"C", nullptr, nullptr}, false},
                    LocaleCase{"NothingSet", {nullptr, nullptr, nullptr}, false},
                    LocaleCase{"AllBeforeLang", {"C", nullptr, "C.UTF-8"}, false},
                    LocaleCase{"CtypeBeforeLang", {nullptr, "C.utf8", "C"}, true},
                    LocaleCase{"EmptyAllIsUnset", {"", nullptr, "C.UTF-8"}, true},
                    // Named but perhaps not installed: the name's character set.
                    LocaleCase{"NamedUtf8", {nullptr, nullptr, "es_ES.UTF-8@euro"}, true},
                    LocaleCase{"NamedLatin9", {nullptr, nullptr, "es_ES.ISO-8859-15@euro"}, false}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return info.param.name; });

}  // namespace
#endif
