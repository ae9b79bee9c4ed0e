/*
 * Checks that meta refresh elements in a page are disarmed by renaming their http-equiv attribute,
 * and that the rest of the page stays byte for byte. A helper applies the search and the rename in
 * memory for a table of pages; a second test has write_disarmed_page write a page to a file and
 * compares the bytes read back with the helper's result.
 */
#include "net/page_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace {

// The page as it is written: every navigating meta element disarmed.
std::string disarmed(const std::string& page) {
  std::string out = page;
  // The new name is as long as "http-equiv", 10 characters, so the replacement moves nothing
  // behind it. The search resumes at the same position and gets past it only because the renamed
  // attribute no longer matches.
  for (std::size_t at = next_refresh_attribute(out); at != std::string::npos; at = next_refresh_attribute(out, at)) {
    out.replace(at, kDisarmedAttribute.size(), kDisarmedAttribute);
  }
  return out;
}

struct Case {
  const char* page;
  const char* written;  // nullptr: as it came
};

TEST(PageGuardTest, EveryMetaRefreshIsDisarmedAndNothingElse) {
  const Case cases[] = {
      {"<meta http-equiv=\"refresh\" content=\"0;url=http://x/\">",
       "<meta data-equiv=\"refresh\" content=\"0;url=http://x/\">"},
      {"<META HTTP-EQUIV='Refresh' CONTENT=1>", "<META data-equiv='Refresh' CONTENT=1>"},
      {"<meta\ncontent=\"0\"\thttp-equiv = \" refresh \"/>", "<meta\ncontent=\"0\"\tdata-equiv = \" refresh \"/>"},
      {"<meta http-equiv=refresh content=0>", "<meta data-equiv=refresh content=0>"},
      {"<meta/http-equiv=refresh>", "<meta/data-equiv=refresh>"},
      // A '>' inside a quoted value does not end the tag.
      {"<meta content=\"a>b\" http-equiv=refresh>", "<meta content=\"a>b\" data-equiv=refresh>"},
      // A character reference spells it for the browser.
      {"<meta http-equiv=\"&#114;efresh\" content=0>", "<meta data-equiv=\"&#114;efresh\" content=0>"},
      {"<p>x</p><meta http-equiv=refresh><meta http-equiv=refresh>",
       "<p>x</p><meta data-equiv=refresh><meta data-equiv=refresh>"},
      // Left as they are: other meta elements, other tags, a value that only holds the word.
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">", nullptr},
      {"<meta name=\"refresh\" content=\"http-equiv=refresh\">", nullptr},
      {"<metadata http-equiv=refresh>", nullptr},
      {"<p http-equiv=refresh>", nullptr},
      {"<meta http-equiv=\"refreshing\">", nullptr},
      {"<meta http-equiv", nullptr},
      {"<meta http-equiv=\"refresh", "<meta data-equiv=\"refresh"},
      {"0: Accepted for delivery", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    // The helper returns a std::string, so the contents are compared and not the pointers.
    EXPECT_EQ(disarmed(c.page), c.written != nullptr ? c.written : c.page) << c.page;
  }
}

TEST(PageGuardTest, TheWrittenPageIsTheDisarmedOne) {
  const std::string page = "<html><meta http-equiv=refresh content=0><p>Hola</p><META HTTP-EQUIV=REFRESH>";
  TempFolder folder("vorlix-page");
  const std::string path = (folder.path() / "respuesta.html").string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(write_disarmed_page(file, page));
  std::fclose(file);
  file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char bytes[200] = {};
  const std::size_t read = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  EXPECT_EQ(std::string(bytes, read), disarmed(page));
  // The helper and the writer could agree on a wrong page; the literal fixes the result
  // independently of both.
  EXPECT_EQ(std::string(bytes, read), "<html><meta data-equiv=refresh content=0><p>Hola</p><META data-equiv=REFRESH>");
}

}  // namespace
