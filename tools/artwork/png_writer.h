// A minimal PNG writer for the contact sheet: 8-bit RGB, stored (uncompressed)
// deflate blocks, so it needs no compression library.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace png {

// Bitwise CRC-32 as PNG uses it, without a table. Inverting on entry undoes the inversion on exit,
// so an earlier result passed as crc continues the sum; empty data returns crc unchanged.
inline std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The subtraction gives all ones when the low bit is set and zero otherwise, which applies the
    // polynomial without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Most significant byte first, as PNG wants: 0x01020304 is appended as 01 02 03 04.
inline void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 24));
  out.push_back(static_cast<unsigned char>(v >> 16));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

// The length counts the body alone, while the CRC covers the type and the body, hence the joined
// copy. type must have at least four characters.
inline void chunk(std::vector<unsigned char>& out, const char* type,
                  const std::vector<unsigned char>& body) {
  put32(out, static_cast<std::uint32_t>(body.size()));
  std::vector<unsigned char> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put32(out, crc32(typed.data(), typed.size()));
}

// rgb holds width x height x 3 bytes, rows from the top. Returns 0 or -1.
inline int write_rgb(const std::string& path, int width, int height,
                     const std::vector<unsigned char>& rgb) {
  std::vector<unsigned char> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), rgb.begin() + static_cast<long>(y) * width * 3,
               rgb.begin() + static_cast<long>(y + 1) * width * 3);
  }
  std::vector<unsigned char> z = {0x78, 0x01};
  // Adler-32 over the uncompressed bytes, filter bytes included; it closes the zlib stream.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465. The at ==
  // 0 test gives empty input its one final block.
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    const std::size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<unsigned char>(n));
    z.push_back(static_cast<unsigned char>(n >> 8));
    // The length's complement, low byte first like the length itself and unlike put32.
    z.push_back(static_cast<unsigned char>(~n));
    z.push_back(static_cast<unsigned char>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
    if (n == 0) break;
  }
  put32(z, (b << 16) | a);

  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  // Bit depth 8, colour type 2 (RGB), then default compression and filter methods and no
  // interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return -1;
  const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // fclose stands first so that it runs even after a short write; its own failure, such as a
  // failed flush, also gives -1.
  return std::fclose(file) == 0 && ok ? 0 : -1;
}

}  // namespace png
