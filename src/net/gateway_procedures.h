// The two send procedures: one part of a message to one gateway, the way a
// person fills in the gateway's web form, and whether the reply holds the
// gateway's success phrase.
#pragma once
#include <string>

#include "net/http_client.h"
#include "net/part_request.h"

constexpr const char* kReplyPageFileName = "respuesta.html";

// Where the procedures wait and write. The product uses kProductProcedure;
// tests shorten the waits, reach web hosts on a loopback port and keep the
// reply page in a folder of their own.
struct ProcedureSettings {
  HttpWaits waits;
  const char* reply_page_path;  // file that gets the body of every reply
};
constexpr ProcedureSettings kProductProcedure = {kProductWaits, kReplyPageFileName};

// Written ahead of every saved reply page: a Content-Security-Policy meta
// element, so that a browser opening the file runs none of its scripts.
extern const char* const kReplyPageGuard;

// Puts the body in the place of the reply page, as it came behind
// kReplyPageGuard. A page that cannot be written is told through status
// and leaves the old one whole; the attempt's verdict does not depend on it.
bool save_reply_page(const char* path, const char* body, StatusLine status = kProcessStatus);

// Sends the whole request on the connection and makes the buffer its reply
// is read into (release_reply_buffer). nullptr when the send failed or
// memory ran out (posted); the connection is then closed.
char* send_for_reply(Connection connection, const std::string& request, const HttpWaits& waits);

// Results of the send procedures.
constexpr int kPartSent = 0;      // a body arrived holding the success phrase
constexpr int kPartRejected = 1;  // a body arrived without it
constexpr int kPartFailed = -1;   // no body: connection, status, cookie or pre-fetch step, memory

// One attempt of the request's part on its gateway; the procedure is the
// gateway's kind.
int send_part_by_query(const PartRequest& request);
int send_part_by_form(const PartRequest& request);
int send_part_by_query_with(const PartRequest& request, const ProcedureSettings& settings);
int send_part_by_form_with(const PartRequest& request, const ProcedureSettings& settings);

// The whole request of a query gateway into *request. 0, or -1 (posted).
int build_query_request(const PartRequest& part, std::string* request);
// The whole post of a form gateway into *request, after its cookie and
// pre-fetch steps (each on a connection of its own). 0, or -1.
int build_form_request(const PartRequest& part, std::string* request,
                       const HttpWaits& waits = kProductWaits);
