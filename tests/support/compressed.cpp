/*
 * Compresses a whole text in one deflate call and throws when zlib refuses.
 */
#include "support/compressed.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

std::string pack(const std::string& text, Packing packing) {
  // The window bits pick the wrapper: 31 gives gzip, 15 zlib, and -15 bare deflate with no header
  // or checksum.
  const int bits = packing == Packing::gzip ? 15 + 16 : packing == Packing::zlib ? 15 : -15;
  z_stream z;
  std::memset(&z, 0, sizeof z);
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  // avail_out now counts the unused bytes, so this leaves just the coded ones.
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}
