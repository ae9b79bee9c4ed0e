// The id a message carries to gateways that take each id once: made when the
// message is, the same for every attempt of it, and a distinct UUID for each
// of its parts, so that a part sent again after a lost reply is not sent twice.
#pragma once
#include <cstddef>

constexpr std::size_t kMessageIdSize = 33;  // 32 hex digits and the terminator
constexpr std::size_t kUuidSize = 37;       // 8-4-4-4-12 and the terminator

// A new random id into out.
void make_message_id(char (&out)[kMessageIdSize]);
// The UUID (version 4 form, small hex digits) of the part (from 1) of the
// message with the id; an id that is not 32 hex digits is read as zeros.
void part_uuid(const char* message_id, int part, char (&out)[kUuidSize]);
