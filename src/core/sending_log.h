// The HTML log of every attempt to pass a part to a gateway, newest first.
#pragma once
#include <string>

constexpr const char* kLogFileName = "log.html";

// Adds one entry to "log.html" in the working folder. success 1 or 0;
// server is the gateway's display text; part the part as sent before
// escaping; seconds the time the attempt took. 0 when the entry was written,
// -1 when the entry could not be written: the log cannot be read or is no
// file, or a file beside it cannot be made (the old log is then left as it
// was). Safe to call from any thread and from several copies of the program
// at once: a lock file beside the log ("log.html.lock") serialises them all.
// The entries that wait for the log at the same time, of this process and of
// other copies (which leave theirs in "log.html.wait<n>" files beside it),
// are written by one rewrite, and each call returns once that is in place.
int log_attempt(int success, int outbox_id, const char* phone, const char* server, const char* part,
                double seconds);
// The same for a log at another path.
int log_attempt_at(const char* log_path, int success, int outbox_id, const char* phone,
                   const char* server, const char* part, double seconds);

// What a crash left beside the log at log_path, cleared or taken in while
// no other copy holds its lock: a copy of a rewrite that never took the
// log's place goes, and the entries killed copies left waiting are put into
// the log. Meant for a start; safe at any time.
void take_in_log_leftovers(const char* log_path);

// How many attempts of this process wait for a log, not yet taken into a
// batch (while another copy holds the lock file, every one that came).
int log_attempts_waiting();

// The values of one entry. Texts are shown HTML-escaped.
struct LogEntry {
  int success;         // 1 sent, 0 failed
  int outbox_id;       // 0 on the command line
  const char* phone;
  const char* server;  // display text: name, tabs, "(max)"
  const char* part;    // as cut and padded, before escaping
  double seconds;      // printed without decimals
  const char* date;    // "dd-mm-yyyy"
  const char* time;    // "hh:mm:ss"
};
std::string format_log_entry(const LogEntry& entry);
// "<" ">" "&" and '"' as entities, every other byte as it is.
std::string html_escape(const char* text);
