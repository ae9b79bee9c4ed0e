// Bodies coded as servers send them, for tests of the reply decoding.
#pragma once
#include <string>

enum class Packing { gzip, zlib, bare_deflate };
std::string pack(const std::string& text, Packing packing);
