/*
 * Compares digests, written out as hex, with known values, and checks the reader that turns a hex
 * fingerprint back into 32 bytes.
 */
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string hex_of(const std::string& text) {
  unsigned char digest[32];
  sha256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  // Two hex digits for each of the 32 bytes, and the terminator.
  char hex[65];
  digest_hex(digest, hex);
  return hex;
}

// The published vectors, and lengths around the padding's block edge.
TEST(Sha256Test, KnownDigests) {
  EXPECT_EQ(hex_of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex_of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes leave no room in their block for the padding byte and the 8-byte length (56 + 1
  // + 8 = 65), so a second block is needed.
  EXPECT_EQ(hex_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(hex_of(std::string(64, 'a')), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
  EXPECT_EQ(hex_of(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(Sha256Test, FingerprintsAreReadInEitherCaseWithOrWithoutColons) {
  unsigned char a[32], b[32];
  ASSERT_TRUE(parse_digest_hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", a));
  ASSERT_TRUE(parse_digest_hex("BA:78:16:BF:8F:01:CF:EA:41:41:40:DE:5D:AE:22:23:B0:03:61:A3:96:17:7A:9C:B4:10:FF:61:F2:00:15:AD", b));
  EXPECT_EQ(std::memcmp(a, b, 32), 0);
  EXPECT_EQ(a[0], 0xBA);
  EXPECT_EQ(a[31], 0xAD);
  // Refused are an empty text, one too short, one a byte too long and one with a letter that is no
  // hex digit.
  for (const char* bad : {"", "ba78", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015adff",
                          "za7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}) {
    EXPECT_FALSE(parse_digest_hex(bad, a)) << bad;
  }
}

}  // namespace
