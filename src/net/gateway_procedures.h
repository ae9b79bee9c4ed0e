// The two send procedures: one part of a message to one gateway, the way a
// person fills in the gateway's web form, and whether the reply holds the
// gateway's success phrase.
#pragma once
#include <string>

#include "net/http_client.h"

struct GatewayDescriptor;

constexpr const char* kReplyPageFileName = "respuesta.html";

// Where the procedures wait and write. The product uses kProductProcedure;
// tests shorten the waits, reach web hosts on a loopback port and keep the
// reply page in a folder of their own.
struct ProcedureSettings {
  HttpWaits waits;
  const char* reply_page_path;  // file that gets the body of every reply
};
constexpr ProcedureSettings kProductProcedure = {kProductWaits, kReplyPageFileName};

// Results of the send procedures.
constexpr int kPartSent = 0;      // a body arrived holding the success phrase
constexpr int kPartRejected = 1;  // a body arrived without it
constexpr int kPartFailed = -1;   // no body: connection, status, cookie or pre-fetch step, memory

// encoded_part is the part after url_encode (url_encode_twice for gateway 7);
// an empty proxy_host means a direct connection to the gateway's server.
int send_part_by_query(const GatewayDescriptor& gateway, const char* phone, const char* encoded_part,
                       const char* sender_address, const char* proxy_host, int proxy_port);
int send_part_by_form(const GatewayDescriptor& gateway, const char* phone, const char* encoded_part,
                      const char* sender_address, const char* proxy_host, int proxy_port);
int send_part_by_query_with(const GatewayDescriptor& gateway, const char* phone,
                            const char* encoded_part, const char* sender_address,
                            const char* proxy_host, int proxy_port, const ProcedureSettings& settings);
int send_part_by_form_with(const GatewayDescriptor& gateway, const char* phone,
                           const char* encoded_part, const char* sender_address,
                           const char* proxy_host, int proxy_port, const ProcedureSettings& settings);

// The whole request of a query gateway into *request. 0, or -1 (posted).
int build_query_request(const GatewayDescriptor& gateway, const char* encoded_part, const char* phone,
                        const char* sender_address, const char* proxy_host, std::string* request);
// The whole post of a form gateway into *request, after its cookie and
// pre-fetch steps (each on a connection of its own). 0, or -1.
int build_form_request(const GatewayDescriptor& gateway, const char* encoded_part, const char* phone,
                       const char* sender_address, const char* proxy_host, int proxy_port,
                       std::string* request, const HttpWaits& waits = kProductWaits);
