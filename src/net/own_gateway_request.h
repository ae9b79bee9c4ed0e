// One part sent through one of the user's own gateways: the request its kind
// calls for, sent on a fresh connection (direct to its host and port or
// through the proxy), and the reply judged by its kind's rule.
#pragma once
#include <string>
#include <string_view>

#include "net/gateway_procedures.h"
#include "net/own_gateways.h"

struct OwnPartRequest {
  const OwnGateway& gateway;
  const char* phone;       // the recipient's number, digits as typed
  const char* part;        // the part's text as cut (Windows-1252), line breaks kept
  bool ucs2;               // sendsms: the message needs UCS-2 (coding=2)
  const char* proxy_host;  // "" or nullptr: direct
  int proxy_port;
  StatusLine status = kProcessStatus;  // where the attempt's socket failures are posted
  const char* uuid = "";   // {uuid}: the same for every attempt of this part of this message
  int part_number = 1;     // {part}
  int part_count = 1;      // {parts}
};

// The whole request into *request. 0, or -1 when memory ran out (posted).
int build_own_request(const OwnPartRequest& part, std::string* request);

// One attempt: kPartSent, kPartRejected (a reply came that is no success)
// or kPartFailed (no reply). *reply_line gets, for a failed attempt, why:
// for an HTTPS gateway why its tunnel, handshake or certificate failed,
// else the connect's, the send's or the reply's failure (refused, timed
// out, name not found, the proxy refusing, no reply); for a rejection, what the
// gateway said: the failed JSON test and the provider's words beside it,
// else the body's first line (or the status line when the body is empty);
// for an acceptance, the gateway's id when the template says where it is;
// "" otherwise. The line is masked first, then cut to 60 characters. Every
// reply's body goes to the reply page, masked the same way; an attempt that
// got no page puts a short one there saying which gateway, when and why.
int send_own_part(const OwnPartRequest& part, std::string* reply_line);
int send_own_part_with(const OwnPartRequest& part, const ProcedureSettings& settings,
                       std::string* reply_line);

// How a reply is judged and what its line says (see send_own_part): pure
// over the status, the status line and the unpacked page.
struct OwnVerdict {
  int result;        // kPartSent or kPartRejected
  std::string line;  // masked, at most 60 characters
};
OwnVerdict judge_own_reply(const OwnGateway& gateway, int status, std::string_view status_line,
                           std::string_view page);

// Every secret of the gateway (the password, its Basic token, the named
// secrets) turned into asterisks in text, in every form the program sends
// it in: as written and in UTF-8, percent-escaped from either (capital or
// small hex digits, a blank as %20 or +), and JSON-escaped. A secret
// shorter than kOwnShortSecret is masked only where it stands alone.
void mask_secrets(const OwnGateway& gateway, std::string* text);
// "username:password" in base64, as the Basic authorization carries it.
std::string basic_token(const OwnGateway& gateway);
