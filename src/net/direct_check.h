// Where the direct check looks for the Internet: the numeric address of a
// well-known public web server, port 80, reached without a name look-up.
#pragma once

constexpr const char* kDirectCheckAddress = "93.184.216.34";
constexpr int kDirectCheckPort = 80;
