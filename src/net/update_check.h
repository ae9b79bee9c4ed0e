// The update check: once per windowed start a worker thread asks the
// program's own update server for its version text. An answer that differs
// from this program's version in any way (another number, a line break, a
// redirect page) tells the user on the status line that a new version is out
// and opens the web site. Failures end it quietly, apart from the line the
// socket layer posts. Nothing waits for it.
#pragma once
#include <cstddef>

#include "base/callback.h"
#include "base/settings.h"
#include "net/http_client.h"
#include "net/socket_layer.h"

// The version file on the update server: its whole body is one version text.
constexpr const char* kVersionFilePath = "/vorlixvr.txt";
constexpr int kUpdateProxyHostSize = 52;
constexpr std::size_t kUpdateStackSize = 4096;  // requested for the thread
extern const char* const kNewVersionLine;

// Made on the GUI thread and copied for the thread, which keeps it for its
// whole run.
struct UpdateRecord {
  char proxy_host[kUpdateProxyHostSize] = {};  // terminated; empty: straight to the server
  int proxy_port = 0;
  const char* server_host = "";   // update server on the web port, also the site opened; static text
  const char* version_text = "";  // this program's version; static text
  // The shell's "open" on the web site, called on the check's thread.
  Callback<void()> open_site;
  // The reachability check when there is no proxy; tests point it at loopback.
  Callback<int(const char** line, StatusLine status)> check_direct = plain_callback<::check_direct>();
  HttpWaits waits = kProductWaits;
};

// A record with the proxy of the settings: the host (its first 51
// characters) only when proxy_on is set, the port read from its text in
// every case.
UpdateRecord make_update_record(const Settings& settings);

// The thread's body: reachability, GET of the version file through the proxy
// or straight, exact comparison of the body. 0 when the file was read and
// judged, -1 when it stopped early (also for a 404 or a server error).
int check_for_update(const UpdateRecord& record);

// Runs check_for_update on a new thread (kUpdateStackSize requested) that
// nobody waits for; the thread has its own copy of the record. 0, or -1 when
// no thread could be started.
int start_update_check(const UpdateRecord& record);
