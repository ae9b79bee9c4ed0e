// Turning a reply body into the page a browser would show: chunks of a
// chunked reply joined, a gzip or deflate coding undone. Pure functions over
// bytes that may hold anything; every output is bounded by its room.
#pragma once

// Walks the chunks of a chunked body as its bytes arrive, so that the end
// of the reply (its last, empty chunk) is seen without rescanning.
struct ChunkWalk {
  int at;          // offset of the next byte to look at
  int state;       // where in the chunk framing `at` stands (body_decoding.cpp)
  long long left;  // data bytes still to come in the current chunk
};
void start_chunk_walk(ChunkWalk* walk);
// Advances over body[walk->at, length). With out given, each data byte is
// copied to out[*out_length] onwards (out may be body itself: data never
// moves ahead of where it is read).
void walk_chunks(ChunkWalk* walk, const char* body, int length, char* out = nullptr, int* out_length = nullptr);
// The last chunk was reached (trailers, if any, are not waited for).
bool chunks_ended(const ChunkWalk& walk);
// The framing is not that of a chunked body; walk->at is where it broke.
bool chunks_broken(const ChunkWalk& walk);

// Joins the chunks of body in place and returns the joined length (never
// more than length). Bytes after a break in the framing are kept as they
// came, so a body that was not chunked after all comes back unchanged.
int join_chunks(char* body, int length);

enum class ContentCoding { identity, gzip, deflate, other };

// Undoes a gzip or deflate coding (a zlib stream, or a bare deflate stream
// as some servers send) into out, cut at room bytes. The decoded length,
// kNotDecoded when the body is not such a stream, or kDecodeNoMemory. A
// stream cut short gives what it decoded so far.
constexpr int kNotDecoded = -1;
constexpr int kDecodeNoMemory = -2;
int inflate_body(ContentCoding coding, const char* body, int length, char* out, int room);
