/*
 * Checks how a reply body is unwrapped: first the chunk framing of a transfer, then its
 * compression. The chunk tests feed whole bodies to join_chunks, which rewrites them in place, and
 * drive the incremental walk directly to find where it gives up. The inflate tests pack a page
 * with the support helper, unpack it into a buffer of known size and look for stray writes after
 * the result.
 */
#include "net/body_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/compressed.h"

namespace {

using namespace std::string_literals;

// Takes the body by value because join_chunks overwrites its buffer; the caller's text stays
// intact for comparing and printing. The result may not be longer than the input.
std::string joined(std::string body) {
  const int length = join_chunks(body.data(), static_cast<int>(body.size()));
  EXPECT_LE(length, static_cast<int>(body.size()));
  return body.substr(0, static_cast<std::size_t>(length));
}

TEST(JoinChunksTest, DataOfEveryChunkInOrder) {
  // Sizes are hexadecimal, so "A" announces ten bytes. Once the framing fails, the remaining bytes
  // are kept untouched: in "correXX0" five bytes are taken, no line end follows, and "XX0" onwards
  // stays.
  const struct {
    std::string body;
    std::string joined;
  } cases[] = {
      {"5\r\ncorre\r\n8\r\nctamente\r\n0\r\n\r\n", "correctamente"},
      {"A;name=\"v\"\r\n0123456789\r\n0\r\nTrailer: x\r\n\r\n", "0123456789"},
      {"3  \r\nabc\r\n0\r\n\r\n", "abc"},
      {"3\nabc\n2\nde\n0\n\n", "abcde"},
      {"5\r\nab\0de\r\n0\r\n\r\n"s, "ab\0de"s},
      // Cut short: the data that came, without the framing.
      {"5\r\ncorre\r\n8\r\ncta", "correcta"},
      {"5\r\ncorre\r\n8", "corre"},
      {"ffffffffffffffffffff\r\nabc", "abc"},
      // Not chunked after all: the bytes as they came, after the chunks that were.
      {"<html>hola</html>", "<html>hola</html>"},
      {"5\r\ncorre\r\nnot a size\r\nrest", "correnot a size\r\nrest"},
      {"5\r\ncorreXX0\r\n\r\n", "correXX0\r\n\r\n"},
      {"\r\n5\r\nabcde", "\r\n5\r\nabcde"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(c.body), c.joined) << testing::PrintToString(c.body);
}

TEST(JoinChunksTest, AnEndlessSizeLineIsNoChunkFraming) {
  const std::string body(300, '1');
  EXPECT_EQ(joined(body), body);
  ChunkWalk walk;
  start_chunk_walk(&walk);
  walk_chunks(&walk, body.data(), 255);
  EXPECT_FALSE(chunks_broken(walk));  // could still be a long size line
  walk_chunks(&walk, body.data(), 256);
  EXPECT_TRUE(chunks_broken(walk));
}

const std::string kPage = "<html><body>Su mensaje ha sido enviado correctamente. " + std::string(2000, '.') +
                          "</body></html>";

// Servers send "deflate" both with and without the zlib wrapper, so one coding must accept both
// packings. The byte at out[n] is within the room yet must keep its filler: no terminating zero is
// written.
TEST(InflateBodyTest, GzipZlibAndBareDeflateGiveThePage) {
  const struct {
    ContentCoding coding;
    Packing packing;
  } cases[] = {
      {ContentCoding::gzip, Packing::gzip},
      {ContentCoding::deflate, Packing::zlib},
      {ContentCoding::deflate, Packing::bare_deflate},
  };
  for (const auto& c : cases) {
    const std::string body = pack(kPage, c.packing);
    std::vector<char> out(kPage.size() + 10, '\x55');
    const int n = inflate_body(c.coding, body.data(), static_cast<int>(body.size()), out.data(),
                               static_cast<int>(out.size()));
    ASSERT_EQ(n, static_cast<int>(kPage.size())) << static_cast<int>(c.packing);
    EXPECT_EQ(std::string(out.data(), static_cast<std::size_t>(n)), kPage);
    EXPECT_EQ(out[static_cast<std::size_t>(n)], '\x55');
  }
}

TEST(InflateBodyTest, OutputStaysInItsRoom) {
  // A page far larger than the room (a million spaces packs into about a
  // kilobyte) is cut at the room, as a page sent as it is would be.
  const std::string huge(1 << 20, ' ');
  const std::string body = pack(huge, Packing::gzip);
  ASSERT_LT(body.size(), 5000u);
  // One byte more than the room passed below, so index 49900 shows any write past the limit.
  std::vector<char> out(49900 + 1, '\x55');
  EXPECT_EQ(inflate_body(ContentCoding::gzip, body.data(), static_cast<int>(body.size()), out.data(), 49900), 49900);
  EXPECT_EQ(out[49900], '\x55');
}

TEST(InflateBodyTest, ACutStreamGivesWhatCameAndAFaultyOneIsRefused) {
  const std::string body = pack(kPage, Packing::gzip);
  std::vector<char> out(kPage.size());
  // A gzip trailer takes 8 bytes, so losing 12 also removes the last 4 bytes of compressed data.
  const int cut = inflate_body(ContentCoding::gzip, body.data(), static_cast<int>(body.size()) - 12, out.data(),
                               static_cast<int>(out.size()));
  ASSERT_GT(cut, 0);
  EXPECT_EQ(std::string(out.data(), static_cast<std::size_t>(cut)), kPage.substr(0, static_cast<std::size_t>(cut)));

  // Changing two bytes keeps the length: this stream is wrong rather than short, and must give
  // kNotDecoded instead of partial text.
  std::string broken = body;
  broken[broken.size() / 2] ^= 0x5A;
  broken[broken.size() / 2 + 1] ^= 0x33;
  const int room = static_cast<int>(out.size());
  EXPECT_EQ(inflate_body(ContentCoding::gzip, broken.data(), static_cast<int>(broken.size()), out.data(), room),
            kNotDecoded);
  const std::string plain = "<html>correctamente</html>";
  EXPECT_EQ(inflate_body(ContentCoding::gzip, plain.data(), static_cast<int>(plain.size()), out.data(), room),
            kNotDecoded);
  EXPECT_EQ(inflate_body(ContentCoding::other, body.data(), static_cast<int>(body.size()), out.data(), room),
            kNotDecoded);
}

}  // namespace
