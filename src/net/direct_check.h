// Where the direct check looks for the Internet: the numeric addresses of
// two stable public anycast web servers run apart from each other, tried in
// this order on port 80 without a name look-up, so that direct sends do not
// stop when one of them stops answering.
#pragma once

constexpr const char* kDirectCheckAddresses[] = {"1.1.1.1", "1.0.0.1"};
constexpr int kDirectCheckAddressCount = sizeof kDirectCheckAddresses / sizeof kDirectCheckAddresses[0];
constexpr int kDirectCheckPort = 80;
