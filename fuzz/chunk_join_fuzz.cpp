// Joining the chunks of any body bytes: in place, never longer than the body,
// and the same whether the bytes come at once or in pieces (the first byte
// picks the pieces).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/body_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 49901) return 0;
  const unsigned pattern = data[0];
  const int length = static_cast<int>(size - 1);
  // Exactly the body's bytes on the heap, so that a step past them is seen.
  std::vector<char> body(data + 1, data + size);
  std::vector<char> whole = body;
  // An empty body still has a buffer: the reply reader never passes none.
  body.reserve(1);
  whole.reserve(1);
  const int joined = join_chunks(whole.data(), length);
  if (joined < 0 || joined > length) std::abort();

  ChunkWalk walk;
  start_chunk_walk(&walk);
  std::vector<char> pieces(static_cast<std::size_t>(length) + 1);
  int taken = 0;
  unsigned state = pattern * 2654435761u + 1;
  for (int received = 0; received < length;) {
    state = state * 1103515245u + 12345u;
    received += 1 + static_cast<int>((state >> 16) % (pattern % 32 + 1));
    if (received > length) received = length;
    walk_chunks(&walk, body.data(), received, pieces.data(), &taken);
    if (taken > received || walk.at > received) std::abort();
  }
  // The joined data is what the walk took, then the unparsed rest as it came.
  if (std::memcmp(whole.data(), pieces.data(), static_cast<std::size_t>(taken)) != 0) std::abort();
  const int rest = chunks_broken(walk) ? length - walk.at : 0;
  if (joined != taken + rest) std::abort();
  if (rest > 0 && std::memcmp(whole.data() + taken, body.data() + walk.at, static_cast<std::size_t>(rest)) != 0)
    std::abort();
  return 0;
}
