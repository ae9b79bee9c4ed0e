// SHA-256 of a byte string: the fingerprint of a certificate, as users copy
// it from a browser or a phone app.
#pragma once
#include <cstddef>

void sha256(const unsigned char* data, std::size_t length, unsigned char (&digest)[32]);
// The digest in lowercase hex, terminated.
void digest_hex(const unsigned char (&digest)[32], char (&out)[65]);
// 64 hex digits (either case; ':' between pairs allowed) into a digest.
bool parse_digest_hex(const char* text, unsigned char (&digest)[32]);
