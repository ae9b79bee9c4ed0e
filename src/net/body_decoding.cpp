#include "net/body_decoding.h"

#include <zlib.h>

#include <cstring>

namespace {

// Where a chunk walk stands.
enum ChunkState {
  kSizeLine = 0,  // at the start of a chunk's size line
  kData = 1,      // inside a chunk's data
  kDataEnd = 2,   // at the line break after a chunk's data
  kEnded = 3,     // past the last chunk's size line
  kBroken = 4,    // at bytes that are no chunk framing
};

// A size line longer than this (its extensions included) is no size line:
// the walk gives up instead of looking for a line feed that never comes.
constexpr int kMostSizeLine = 256;
constexpr long long kChunkCeiling = 1LL << 40;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class SizeLine { broken, incomplete, complete };

// Reads the size line in s[from, to): hex digits, blanks, an optional
// extension after ";", an optional CR. `to` is its line feed when has_line_feed,
// else the end of what arrived, and then only a start that can still grow
// into a size line passes.
SizeLine read_size_line(const char* s, int from, int to, bool has_line_feed, long long* size) {
  int i = from;
  long long value = 0;
  while (i < to && hex_value(s[i]) >= 0) {
    value = value * 16 + hex_value(s[i]);
    if (value > kChunkCeiling) value = kChunkCeiling;
    ++i;
  }
  if (i == from && (i < to || has_line_feed)) return SizeLine::broken;
  while (i < to && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i < to && s[i] == ';') i = to;
  if (i < to && s[i] == '\r' && i + 1 == to) ++i;
  if (i < to) return SizeLine::broken;
  if (!has_line_feed) return SizeLine::incomplete;
  *size = value;
  return SizeLine::complete;
}

}  // namespace

void start_chunk_walk(ChunkWalk* walk) {
  walk->at = 0;
  walk->state = kSizeLine;
  walk->left = 0;
}

bool chunks_ended(const ChunkWalk& walk) { return walk.state == kEnded; }
bool chunks_broken(const ChunkWalk& walk) { return walk.state == kBroken; }

void walk_chunks(ChunkWalk* walk, const char* body, int length, char* out, int* out_length) {
  for (;;) {
    if (walk->state == kSizeLine) {
      const int room = length - walk->at < kMostSizeLine ? length - walk->at : kMostSizeLine;
      const void* feed = std::memchr(body + walk->at, '\n', static_cast<std::size_t>(room > 0 ? room : 0));
      const int end = feed != nullptr ? static_cast<int>(static_cast<const char*>(feed) - body) : walk->at + room;
      long long size = 0;
      const SizeLine line = read_size_line(body, walk->at, end, feed != nullptr, &size);
      if (line == SizeLine::broken || (line == SizeLine::incomplete && room == kMostSizeLine)) {
        walk->state = kBroken;
        return;
      }
      if (line == SizeLine::incomplete) return;
      walk->at = end + 1;
      walk->left = size;
      walk->state = size == 0 ? kEnded : kData;
    } else if (walk->state == kData) {
      const int available = length - walk->at;
      const int take = walk->left < available ? static_cast<int>(walk->left) : available;
      if (out != nullptr && take > 0) {
        std::memmove(out + *out_length, body + walk->at, static_cast<std::size_t>(take));
        *out_length += take;
      }
      walk->at += take;
      walk->left -= take;
      if (walk->left > 0) return;
      walk->state = kDataEnd;
    } else if (walk->state == kDataEnd) {
      if (walk->at >= length) return;
      if (body[walk->at] == '\n') {
        walk->at += 1;
      } else if (body[walk->at] == '\r') {
        if (walk->at + 1 >= length) return;
        if (body[walk->at + 1] != '\n') {
          walk->state = kBroken;
          return;
        }
        walk->at += 2;
      } else {
        walk->state = kBroken;
        return;
      }
      walk->state = kSizeLine;
    } else {
      return;
    }
  }
}

int join_chunks(char* body, int length) {
  ChunkWalk walk;
  start_chunk_walk(&walk);
  int joined = 0;
  walk_chunks(&walk, body, length, body, &joined);
  if (chunks_broken(walk)) {
    std::memmove(body + joined, body + walk.at, static_cast<std::size_t>(length - walk.at));
    joined += length - walk.at;
  }
  return joined;
}

namespace {

// One inflate over the whole body with the given window bits.
int inflate_with(int window_bits, const char* body, int length, char* out, int room) {
  z_stream z;
  std::memset(&z, 0, sizeof z);
  const int started = inflateInit2(&z, window_bits);
  if (started != Z_OK) return started == Z_MEM_ERROR ? kDecodeNoMemory : kNotDecoded;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body));
  z.avail_in = static_cast<uInt>(length);
  z.next_out = reinterpret_cast<Bytef*>(out);
  z.avail_out = static_cast<uInt>(room);
  int result;
  do {
    result = inflate(&z, Z_NO_FLUSH);
  } while (result == Z_OK && z.avail_in > 0 && z.avail_out > 0);
  const int decoded = room - static_cast<int>(z.avail_out);
  inflateEnd(&z);
  switch (result) {
    case Z_STREAM_END:
    case Z_OK:         // the room is full: the page is cut there
    case Z_BUF_ERROR:  // the stream was cut short: what came is the page
      return decoded;
    case Z_MEM_ERROR:
      return kDecodeNoMemory;
    default:
      return kNotDecoded;
  }
}

constexpr int kZlibOrGzip = 15 + 32;  // the header tells which
constexpr int kBareDeflate = -15;

}  // namespace

int inflate_body(ContentCoding coding, const char* body, int length, char* out, int room) {
  if (coding != ContentCoding::gzip && coding != ContentCoding::deflate) return kNotDecoded;
  if (length < 0 || room < 0) return kNotDecoded;
  const int decoded = inflate_with(kZlibOrGzip, body, length, out, room);
  if (decoded != kNotDecoded || coding != ContentCoding::deflate) return decoded;
  return inflate_with(kBareDeflate, body, length, out, room);
}
