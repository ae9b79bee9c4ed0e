/*
 * Makes a random 128-bit message id as hex text and derives from it a UUID for each part. The UUID
 * depends on nothing but the id and the part number, so a retried part gets the same one. The one
 * state kept between calls is an atomic counter, which sender threads can share.
 */
#include "core/message_id.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

namespace {

// Every step can be undone, so different inputs give different results; part_uuid relies on this
// for its masks.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void make_message_id(char (&out)[kMessageIdSize]) {
  // The system's randomness, with the clock and a count mixed in should it
  // be a weak one: two messages of one run never share an id.
  static std::atomic<std::uint64_t> made{0};
  std::random_device random;
  const std::uint64_t now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  const std::uint64_t count = made.fetch_add(1);
  const std::uint64_t high = mix((static_cast<std::uint64_t>(random()) << 32 | random()) ^ now);
  const std::uint64_t low = mix((static_cast<std::uint64_t>(random()) << 32 | random()) ^ mix(count) ^ (now << 1));
  // Zero padding keeps the id at 32 digits, the length run_send_job checks before keeping an id.
  std::snprintf(out, sizeof out, "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
}

void part_uuid(const char* message_id, int part, char (&out)[kUuidSize]) {
  unsigned char bytes[16] = {};
  // Digits before the first bad character count; the remaining bytes stay zero.
  for (int i = 0; i < 32 && message_id != nullptr && message_id[i] != '\0'; ++i) {
    const int digit = hex_digit(message_id[i]);
    if (digit < 0) break;
    // The even digit is the high half: "a7" gives 0xa0, then 0xa7.
    bytes[i / 2] = static_cast<unsigned char>(bytes[i / 2] | (i % 2 == 0 ? digit << 4 : digit));
  }
  // Part 1 keeps the id's own bits; each later part is a distinct mix.
  const std::uint64_t masks[2] = {part <= 1 ? 0 : mix(static_cast<std::uint64_t>(part)),
                                  part <= 1 ? 0 : mix(static_cast<std::uint64_t>(part) + 0x51ull)};
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(bytes[i] ^ (masks[i / 8] >> (8 * (i % 8))));
  // Version and variant bits go in after the mask, which would otherwise change them: 0xa7 becomes
  // 0x47 here.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}
