// One part sent through one of the user's own gateways: the request its kind
// calls for, sent on a fresh connection (direct to its host and port or
// through the proxy), and the reply judged by its kind's rule.
#pragma once
#include <string>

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
};

// The whole request into *request. 0, or -1 when memory ran out (posted).
int build_own_request(const OwnPartRequest& part, std::string* request);

// One attempt: kPartSent, kPartRejected (a reply came that is no success)
// or kPartFailed (no reply). *reply_line gets, for a failed HTTPS gateway,
// why its tunnel, handshake or certificate failed; for a rejection, what the
// gateway said: the body's first line (or the status line when the body is
// empty), at most 60 characters, the password masked; "" otherwise. Every
// reply's body goes to the reply page, masked the same way.
int send_own_part(const OwnPartRequest& part, std::string* reply_line);
int send_own_part_with(const OwnPartRequest& part, const ProcedureSettings& settings,
                       std::string* reply_line);

// Every occurrence of the gateway's password and of its Basic token in text
// turned into asterisks.
void mask_secrets(const OwnGateway& gateway, std::string* text);
// "username:password" in base64, as the Basic authorization carries it.
std::string basic_token(const OwnGateway& gateway);
