// Which of the ten gateways a descriptor is, for scripted send procedures
// that answer by gateway: the form paths tell them apart.
#pragma once
#include <cstring>

#include "net/gateway_table.h"

inline int gateway_of(const GatewayDescriptor& d) {
  for (int g = 0; g < kGatewayCount; ++g) {
    if (std::strcmp(kGatewayDescriptors[g].form_path, d.form_path) == 0) return g;
  }
  return -1;
}
