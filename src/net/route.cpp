// The three kinds of route: a query gateway and a form gateway of the ten,
// and the user's own (sendsms or template: its request builder tells them
// apart).
#include "net/route.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "net/form_encoding.h"
#include "net/own_gateway_request.h"

namespace {

// Cuts text to N - 1 bytes so that the terminator has room: a 70-character address in a
// 64-character field keeps its first 63.
template <std::size_t N>
void copy_text(char (&field)[N], std::string_view text) {
  const std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The ten.
int table_part_length(const Route& route, const char*) { return route.descriptor->max_chars; }
bool table_counts_septets(const Route&, const char*) { return false; }
int table_escape(const Route& route, std::string* text, std::string* wire) {
  return route.descriptor->escape_twice ? url_encode_twice(*text, wire) : url_encode(*text, wire);
}

// The fields are filled by position, so their order has to follow PartRequest. The ten get
// wire_text, already escaped, and not text. The descriptor must be set, which route_for does for
// ids below kGatewayCount.
PartRequest table_request(const RoutePart& part) {
  return PartRequest{*part.route.descriptor, part.phone,      part.wire_text, part.sender_address,
                     part.proxy_host,        part.proxy_port, part.status};
}
int send_query(const RoutePart& part, const ProcedureSettings& settings, RouteReply* reply) {
  // A reply record used again for a later attempt must not keep an earlier gateway's answer.
  reply->said.clear();
  return send_part_by_query_with(table_request(part), settings);
}
int send_form(const RoutePart& part, const ProcedureSettings& settings, RouteReply* reply) {
  reply->said.clear();
  return send_part_by_form_with(table_request(part), settings);
}

const char* no_note(const Route&) { return nullptr; }

// The two true values are pads_parts and on_internet; this record and kFormRoute differ only in
// their send function.
constexpr RouteKind kQueryRoute = {table_part_length, table_counts_septets, true, true, table_escape, send_query,
                                   no_note};
constexpr RouteKind kFormRoute = {table_part_length, table_counts_septets, true, true, table_escape, send_form,
                                  no_note};

// The user's own: the part goes as cut; the request builder escapes it.
int own_part_length(const Route& route, const char* text) { return own_max_chars(*route.own, text); }
bool own_septets(const Route& route, const char* text) { return counts_septets(*route.own, text); }
int own_escape(const Route&, std::string* text, std::string* wire) {
  *wire = *text;
  // A copy that runs out of memory throws and never gets here; route_finish_part turns it into -1.
  return 0;
}
int send_own(const RoutePart& part, const ProcedureSettings& settings, RouteReply* reply) {
  const OwnGateway& gateway = *part.route.own;
  // Takes text, not wire_text, since the builder does the escaping. A template gateway gets false
  // for UCS-2 even when the message needs it.
  const OwnPartRequest request{gateway,          part.phone,       part.text,
                               part.ucs2 && gateway.kind == OwnKind::sendsms,
                               part.proxy_host,  part.proxy_port,  part.status,
                               part.uuid,        part.part_number, part.part_count};
  return send_own_part_with(request, settings, &reply->said);
}
const char* own_note(const Route& route) { return own_unchecked_note(*route.own); }

constexpr RouteKind kOwnRoute = {own_part_length, own_septets, false, false, own_escape, send_own, own_note};

}  // namespace

// Resets *route first, so after -1 its kind is nullptr and the functions that go through kind must
// not be called with it. For the user's own the route only points into own->items, so that list
// has to outlive it.
int route_for(int id, const OwnGateways* own, Route* route) {
  *route = Route{};
  if (id >= 0 && id < kGatewayCount) {
    route->id = id;
    route->descriptor = &kGatewayDescriptors[id];
    // Any descriptor kind other than query is taken as a form.
    route->kind = route->descriptor->kind == GatewayKind::query ? &kQueryRoute : &kFormRoute;
    std::string address = kGatewayNames[id].web_address;
    for (char& c : address) {
      // Only A to Z change, whatever the locale: 'C' is 2 past 'A' and becomes 'a' + 2, 'c'.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    copy_text(route->name, address);
    copy_text(route->display, gateway_display_text(id));
    return 0;
  }
  const int index = id - kGatewayCount;
  // A negative id also arrives here; with ten gateways -1 gives index -11 and is refused, while 12
  // gives items[2].
  if (own == nullptr || index < 0 || index >= own->count) return -1;
  route->id = id;
  route->own = &own->items[index];
  route->kind = &kOwnRoute;
  copy_text(route->name, route->own->name);
  own_display_text(*route->own, route->display, sizeof route->display);
  return 0;
}

int route_part_length(const Route& route, const char* text) { return route.kind->part_length(route, text); }

bool route_counts_septets(const Route& route, const char* text) { return route.kind->counts_septets(route, text); }

int route_finish_part(const Route& route, const std::string& piece, int prefix_length, int max_chars,
                      std::size_t remaining, std::string* text, std::string* wire) {
  // Copying, cutting and escaping may all allocate; after -1 neither *text nor *wire is to be
  // used.
  try {
    *text = piece;
    if (!route.kind->pads_parts) {
      // A prefix longer than max_chars would give a negative number, which as a size_t would be
      // huge; max keeps the room at 0.
      const std::size_t room = static_cast<std::size_t>(std::max(max_chars - prefix_length, 0));
      // Cuts by count instead of trimming blanks, so blanks the user typed at the end survive.
      // With max_chars 160, a prefix of 5 and 40 characters remaining, room is 155 and 5 + 40 = 45
      // characters stay. The outer min keeps resize from lengthening the text with null
      // characters.
      text->resize(std::min(text->size(), static_cast<std::size_t>(prefix_length) + std::min(remaining, room)));
    }
    return route.kind->escape(route, text, wire);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

const char* route_note(const Route& route) { return route.kind->note(route); }

// An own gateway "casa" with parts of 70 gives "casa (70) - note - said"; an absent note or an
// empty said drops out with its dash.
std::string route_log_name(const Route& route, const char* message, const std::string& said) {
  // The ten's lengths never change; the user's own may (70 for UCS-2).
  std::string name = route.own == nullptr
                         ? std::string(route.display)
                         : std::string(route.own->name) + " (" + std::to_string(route_part_length(route, message)) + ")";
  if (const char* note = route_note(route)) name = name + " - " + note;
  return said.empty() ? name : name + " - " + said;
}

std::string route_row_text(int id, const OwnGateways* own) {
  Route route;
  if (route_for(id, own, &route) != 0) return std::string();
  if (route.own == nullptr) return gateway_row_text(id);
  // No message is at hand here, so the row shows the section's max_chars, while route_log_name
  // works out the length for its message.
  return std::string(route.own->name) + kFieldSeparator + "(" + std::to_string(route.own->max_chars) + ")";
}

// The route must come from a successful route_for, as kind is used without a test.
int send_route_part_with(const RoutePart& part, const ProcedureSettings& settings, RouteReply* reply) {
  return part.route.kind->send(part, settings, reply);
}

int send_route_part(const RoutePart& part, RouteReply* reply) {
  return send_route_part_with(part, kProductProcedure, reply);
}
