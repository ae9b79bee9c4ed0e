// A route: one gateway of any kind (one of the ten, a sendsms section or a
// template section of the gateways file) as the sender and the servers panel
// see it. Everything that differs by kind sits behind the route's RouteKind;
// callers work from the record and the functions below alone.
#pragma once
#include <cstddef>
#include <string>

#include "net/gateway_procedures.h"
#include "net/gateway_table.h"
#include "net/own_gateways.h"

struct Route;

// One part on its way to a route: what every kind may need of it. A new
// need of a kind is one more field here (with a default), filled by the
// sender.
struct RoutePart {
  const Route& route;
  const char* phone;           // the recipient's number as typed
  const char* text;            // the part as cut for the route (route_finish_part's text)
  const char* wire_text;       // the same, escaped as its request takes it (route_finish_part's wire)
  const char* sender_address;  // the sender-address fields' value; "" for none
  bool ucs2;                   // the whole message needs UCS-2
  const char* proxy_host;      // "" or nullptr: direct
  int proxy_port;              // used only with a proxy host
  StatusLine status = kProcessStatus;  // where the attempt's socket failures are posted
  const char* uuid = "";       // the same for every attempt of this part of this message
  int part_number = 1;         // this part's number, from 1
  int part_count = 1;          // the message's parts
};

// What an attempt brought back besides its result.
struct RouteReply {
  // What the gateway answered, secrets masked: why it refused or failed, or
  // for an acceptance the id it gave; "" when nothing to tell.
  std::string said;
};

// What one kind of gateway does differently.
struct RouteKind {
  // Most characters of one part of the text.
  int (*part_length)(const Route& route, const char* text);
  // Whether the parts are counted in GSM septets rather than characters.
  bool (*counts_septets)(const Route& route, const char* text);
  // Whether a last part is padded with blanks to the part length.
  bool pads_parts;
  // Whether the gateway is on the Internet, so that a direct send checks
  // the connection first.
  bool on_internet;
  // The part as the request takes it into *wire; *text may change with it
  // (the ten's forms take line breaks as blanks). 0, or -1 when memory ran out.
  int (*escape)(const Route& route, std::string* text, std::string* wire);
  // One attempt: kPartSent, kPartRejected or kPartFailed.
  int (*send)(const RoutePart& part, const ProcedureSettings& settings, RouteReply* reply);
  // What the user is told of the route beside every attempt (a gateway
  // whose certificate is not checked); nullptr: nothing.
  const char* (*note)(const Route& route);
};

constexpr std::size_t kRouteNameSize = 64;
constexpr std::size_t kRouteDisplaySize = 64;

struct Route {
  int id = -1;                                    // the server index: 0-9 the ten, then the user's own
  const RouteKind* kind = nullptr;
  const GatewayDescriptor* descriptor = nullptr;  // one of the ten: its descriptor
  const OwnGateway* own = nullptr;                // one of the user's own: its section
  char name[kRouteNameSize] = {};                 // told when contacting it: a web address or a name
  char display[kRouteDisplaySize] = {};           // its text in the servers panel and the log
};

// The route of a server index: 0-9 one of the ten, kGatewayCount + i the
// user's own gateway i (own may be nullptr: none). 0, or -1 when the index
// names no gateway.
int route_for(int id, const OwnGateways* own, Route* route);

int route_part_length(const Route& route, const char* text);
bool route_counts_septets(const Route& route, const char* text);
// The part as cut and padded (piece) made into what the route sends:
// *text without padding where the kind pads none, *wire escaped for its
// request. remaining is the text the part was cut from and prefix_length
// the "(p/n)" at its start. 0, or -1 when memory ran out.
int route_finish_part(const Route& route, const std::string& piece, int prefix_length, int max_chars,
                      std::size_t remaining, std::string* text, std::string* wire);

// The route's note (RouteKind::note), or nullptr.
const char* route_note(const Route& route);
// How the log names the route for an attempt of the message: its display
// text with the part length the message really gets there, then its note
// and what the gateway answered.
std::string route_log_name(const Route& route, const char* message, const std::string& said);

// The server panel's row text of a server index ("" when it names none).
std::string route_row_text(int id, const OwnGateways* own);

// One attempt of the part on its route, with the product's waits and reply
// page, or with the given ones.
int send_route_part(const RoutePart& part, RouteReply* reply);
int send_route_part_with(const RoutePart& part, const ProcedureSettings& settings, RouteReply* reply);
