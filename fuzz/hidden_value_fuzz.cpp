// The hidden value over any pre-fetch page: it never reads past the page's
// terminator, never exceeds its buffer and never holds a double quote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/form_encoding.h"
#include "net/gateway_table.h"
#include "net/part_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 49900) return 0;
  const std::string page(reinterpret_cast<const char*>(data), size);  // terminated copy
  const std::string value = hidden_value(page.c_str(), "nocache");
  if (value.size() > static_cast<std::size_t>(kHiddenValueSize - 1)) std::abort();
  if (value.find('"') != std::string::npos) std::abort();

  // The whole body of Movistar's post around it stays well formed.
  GatewayDescriptor movistar;
  load_descriptor(4, &movistar);
  std::string fields;
  if (build_post_fields({movistar, "612345678", "Hola", "", "", 0}, page.c_str(), &fields) != 0) std::abort();
  if (fields.compare(0, 8, "nocache=") != 0) std::abort();
  return 0;
}
