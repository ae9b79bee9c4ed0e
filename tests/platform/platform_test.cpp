/*
 * Tries the platform layer's threads, locks, files and clocks on the running system, so these
 * tests really sleep, start threads and write to disk. Where another thread is involved, an atomic
 * carries its progress to the test. The file tests share a fixture that gives them a temporary
 * folder and a reader that returns a file's exact bytes. Waits and time limits leave room for a
 * slow or coarse clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system_mutex.h"
#include "platform/thread.h"
#include "support/temp_folder.h"

namespace {

struct Work {
  // Set after formatted is written and read before it, so a test that sees 1 also sees the
  // finished text. Setting it earlier would let both threads touch the buffer at once.
  std::atomic<int> done{0};
  char formatted[64];
};

void format_on_small_stack(void* raw) {
  auto* work = static_cast<Work*>(raw);
  // Formatting a floating-point number needs a good deal of stack in some C libraries, which is
  // what the small request puts to the test. "%.f" prints no decimals, so 12.0 becomes "12".
  std::snprintf(work->formatted, sizeof work->formatted, "%.f segundos %s", 12.0, "ok");
  work->done = 1;
}

TEST(PlatformThreadTest, ASmallStackRequestStillFormats) {
  Work work;
  ASSERT_TRUE(platform::start_thread(format_on_small_stack, &work, 4096));
  // Polls for about 5 seconds at most, 500 times 10 ms, and goes on as soon as the work is done.
  for (int i = 0; i < 500 && work.done == 0; ++i) platform::sleep_ms(10);
  ASSERT_EQ(work.done, 1);
  EXPECT_STREQ(work.formatted, "12 segundos ok");
}

TEST(PlatformMutexTest, IsRecursiveAndExcludesOtherThreads) {
  platform::SystemMutex mutex(unique_name("vorlixtestmutex").c_str());
  std::atomic<int> inside{0};
  mutex.lock();
  mutex.lock();  // the owner takes it again without waiting
  std::thread other([&] {
    std::lock_guard<platform::SystemMutex> guard(mutex);
    inside = 1;
  });
  platform::sleep_ms(50);
  EXPECT_EQ(inside, 0);
  // Two locks need two unlocks; the first only lowers the owner's count, and the other thread has
  // to keep waiting.
  mutex.unlock();
  platform::sleep_ms(20);
  EXPECT_EQ(inside, 0);  // still held once
  mutex.unlock();
  // The join makes sure that the other thread has set inside before the last check reads it.
  other.join();
  EXPECT_EQ(inside, 1);
}

class PlatformFilesTest : public testing::Test {
 protected:
  std::string read(const std::filesystem::path& path) {
    // Opened in binary so that "\r\n" comes back as two bytes on Windows too.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Must stay ahead of folder_, which is initialised from it and refers to its path.
  TempFolder temp_{"vorlix-files"};
  const std::filesystem::path& folder_ = temp_.path();
};

TEST_F(PlatformFilesTest, TempFileReplacesAnExistingFile) {
  const std::filesystem::path target = folder_ / "log.html";
  std::ofstream(target, std::ios::binary) << "old";
  std::string temp;
  std::FILE* file = platform::create_temp_file_beside(target.string().c_str(), false, &temp);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::filesystem::path(temp).parent_path(), target.parent_path());
  std::fputs("new", file);
  // Closing writes out the buffered text and lets go of the file; Windows would otherwise be
  // likely to refuse the replacement.
  std::fclose(file);
  ASSERT_TRUE(platform::replace_file(temp.c_str(), target.string().c_str()));
  EXPECT_EQ(read(target), "new");
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(PlatformFilesTest, TempFilesAreUniqueAndTextModeFollowsTheSystem) {
  // Only the folder of this path matters here: no file "x" is made beforehand.
  const std::string beside = (folder_ / "x").string();
  std::string a, b;
  std::FILE* first = platform::create_temp_file_beside(beside.c_str(), true, &a);
  std::FILE* second = platform::create_temp_file_beside(beside.c_str(), true, &b);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(a, b);
  std::fputs("a\n", first);
  std::fclose(first);
  std::fclose(second);
#ifdef _WIN32
  EXPECT_EQ(read(a), "a\r\n");
#else
  EXPECT_EQ(read(a), "a\n");
#endif
}

TEST_F(PlatformFilesTest, AppendsAFilesTailUnchangedAfterWhatTheOtherHolds) {
  const std::filesystem::path from = folder_ / "old.html";
  const std::filesystem::path to = folder_ / "new.html";
  // More than the copy buffer, every byte value, line ends of both kinds.
  std::string tail;
  // The bytes run from 0 to 250 and start over, with CR LF LF put in after the first and then
  // after every 97th. A copy in text mode would change these line ends on Windows.
  for (std::size_t i = 0; tail.size() < platform::kFileCopyBufferSize + 4321; ++i) {
    tail += static_cast<char>(i % 251);
    if (i % 97 == 0) tail += "\r\n\n";
  }
  std::ofstream(from, std::ios::binary) << "head\n" << tail;
  std::ofstream(to, std::ios::binary) << "entry";
  // Offset 5 skips "head\n". The result is the number of bytes appended, which keeps 0, nothing
  // left to copy, apart from -1, a failure.
  EXPECT_EQ(platform::append_file_tail(from.string().c_str(), 5, to.string().c_str()),
            static_cast<long>(tail.size()));
  EXPECT_EQ(read(to), "entry" + tail);
  // From the very end nothing is appended; a missing file is a failure.
  EXPECT_EQ(platform::append_file_tail(from.string().c_str(), 5 + static_cast<long>(tail.size()),
                                       to.string().c_str()),
            0);
  EXPECT_EQ(platform::append_file_tail((folder_ / "none").string().c_str(), 0, to.string().c_str()), -1);
  EXPECT_EQ(platform::append_file_tail(from.string().c_str(), 0, (folder_ / "none").string().c_str()), -1);
  EXPECT_EQ(read(to), "entry" + tail);
}

#ifdef __linux__
// Between two kinds of file system the bytes arrive the same.
TEST_F(PlatformFilesTest, AppendsAcrossFileSystemsToo) {
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  const std::filesystem::path from = "/dev/shm/" + unique_name("vorlix-tail");
  // One and a half buffers, so the copy needs more than one round and ends on a part-filled one.
  std::string tail(3 * platform::kFileCopyBufferSize / 2, 'x');
  for (std::size_t i = 0; i < tail.size(); i += 7) tail[i] = static_cast<char>(i);
  std::ofstream(from, std::ios::binary) << "<head>" << tail;
  const std::filesystem::path to = folder_ / "new.html";
  std::ofstream(to, std::ios::binary) << "e";
  const long appended = platform::append_file_tail(from.string().c_str(), 6, to.string().c_str());
  // This file lies outside the fixture's folder, so it is removed by hand, and before the checks.
  std::filesystem::remove(from);
  EXPECT_EQ(appended, static_cast<long>(tail.size()));
  EXPECT_EQ(read(to), "e" + tail);
}
#endif

TEST(PlatformClockTest, LocalTimeFieldsAreInRange) {
  const platform::LocalTime t = platform::local_time(platform::now_seconds());
  // The year is the full number and the month counts from 1, unlike the fields of the C library's
  // tm.
  EXPECT_GE(t.year, 2024);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
  const std::int64_t before = platform::monotonic_ms();
  // Asks for 100 ms and demands 60, which leaves room for a clock tick lost at either end.
  platform::sleep_ms(100);
  // Windows ticks in steps of about 16 ms.
  EXPECT_GE(platform::monotonic_ms() - before, 60);
}

}  // namespace
