// The log file: a five-line header, the entries newest first, a footer.
// A new entry is written with the header into a fresh file beside the log,
// the old file's entries and footer are copied after it, and only then does
// the new file take the old one's place, all under a lock file that every
// copy of the program takes.
#include "core/sending_log.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"

namespace {

constexpr const char* kHeader = "<html>\n<head>\n<title>Vorlix</title>\n</head>\n<body>\n";
constexpr const char* kFooter = "</body>\n</html>\n";
constexpr int kHeaderLines = 5;
// Beside the log: the lock file, and the new version before it replaces the old.
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kNewSuffix = ".new";

// Nine values: colour, word, outbox id, phone, date, time, server, seconds, part.
constexpr const char* kEntry =
    "<div align=\"center\">\n"
    "  <center>\n"
    "  <table border=\"1\" width=\"50%%\">\n"
    "    <tr>\n"
    "      <td width=\"100%%\" colspan=\"2\" bgcolor=\"%s\">\n"
    "        <p align=\"center\"><font size=\"5\"><b><i>Vorlix. Elemento Enviado %s exito.</i></b></font></td>\n"
    "    </tr>\n"
    "    <tr>\n"
    "      <td width=\"50%%\" bgcolor=\"#FFD700\"><b>Mensaje Número:</b></td>\n"
    "    </center>\n"
    "    <td width=\"50%%\" bgcolor=\"#EEE8AA\">\n"
    "      <p align=\"right\">%d</td>\n"
    "  </tr>\n"
    "  <center>\n"
    "  <tr>\n"
    "    <td width=\"50%%\" bgcolor=\"#A4CC46\"><b>Enviado a:</b></td>\n"
    "  </center>\n"
    "  <td width=\"50%%\" bgcolor=\"#D8DC78\">\n"
    "    <p align=\"right\">%s</td>\n"
    "  </tr>\n"
    "  <center>\n"
    "  <tr>\n"
    "    <td width=\"50%%\" bgcolor=\"#FFD700\"><b>Fecha de envío:</b></td>\n"
    "    <td width=\"50%%\" bgcolor=\"#EEE8AA\">\n"
    "      <p align=\"right\">%s</td>\n"
    "  </tr>\n"
    "  <tr>\n"
    "    <td width=\"50%%\" bgcolor=\"#A4CC46\"><b>Hora de envío:</b></td>\n"
    "  </center>\n"
    "    <td width=\"50%%\" bgcolor=\"#D8DC78\">\n"
    "      <p align=\"right\">%s</td>\n"
    "  </tr>\n"
    "  <center>\n"
    "  <tr>\n"
    "    <td width=\"50%%\" bgcolor=\"#FFD700\"><b>Servidor de Envío:</b></td>\n"
    "  </center>\n"
    "  <td width=\"50%%\" bgcolor=\"#EEE8AA\">\n"
    "    <p align=\"right\">%s</td>\n"
    "  </tr>\n"
    "  <center>\n"
    "  <tr>\n"
    "    <td width=\"50%%\" bgcolor=\"#A4CC46\"><b>Tiempo en enviar el mensaje:</b></td>\n"
    "  </center>\n"
    "  <td width=\"50%%\" bgcolor=\"#D8DC78\">\n"
    "    <p align=\"right\">%.f segundos</td>\n"
    "  </tr>\n"
    "  <center>\n"
    "  <tr>\n"
    "    <td width=\"100%%\" colspan=\"2\" bgcolor=\"#EEE8AA\"><b><font size=\"5\">Contenido</font></b>\n"
    "      <p>%s</p>\n"
    "      <p>&nbsp;</td>\n"
    "  </tr>\n"
    "  </table>\n"
    "  </center>\n"
    "</div>";

std::mutex& log_lock() {
  static std::mutex lock;
  return lock;
}

bool write_text(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// Copies the old log after its header (its first five line feeds) to the end
// of the new file, as raw bytes, so what the old file holds (its line ends
// included) goes over unchanged. Returns the number of bytes copied, or -1.
long copy_after_header(const char* old_path, const std::string& new_path) {
  std::FILE* in = std::fopen(old_path, "rb");
  if (in == nullptr) return -1;
  int line_feeds = 0;
  int c;
  while (line_feeds < kHeaderLines && (c = std::fgetc(in)) != EOF) {
    if (c == '\n') ++line_feeds;
  }
  const long header_end = std::ferror(in) ? -1 : std::ftell(in);
  std::fclose(in);
  if (header_end < 0) return -1;
  return platform::append_file_tail(old_path, header_end, new_path.c_str());
}

}  // namespace

std::string html_escape(const char* text) {
  std::string out;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    switch (*p) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += *p; break;
    }
  }
  return out;
}

std::string format_log_entry(const LogEntry& e) {
  const std::string phone = html_escape(e.phone);
  const std::string server = html_escape(e.server);
  const std::string part = html_escape(e.part);
  const std::string date = html_escape(e.date);
  const std::string time = html_escape(e.time);
  const char* colour = e.success ? "#00CE00" : "#D50000";
  const char* word = e.success ? "CON" : "SIN";
  // The template, the texts and room for the two numbers.
  std::string text(std::char_traits<char>::length(kEntry) + phone.size() + server.size() + part.size() +
                       date.size() + time.size() + 400,
                   '\0');
  const int size = std::snprintf(text.data(), text.size(), kEntry, colour, word, e.outbox_id,
                                 phone.c_str(), date.c_str(), time.c_str(), server.c_str(), e.seconds,
                                 part.c_str());
  if (size < 0 || static_cast<std::size_t>(size) >= text.size()) return std::string();
  text.resize(static_cast<std::size_t>(size));
  return text;
}

int log_attempt(int success, int outbox_id, const char* phone, const char* server, const char* part,
                double seconds) {
  return log_attempt_at(kLogFileName, success, outbox_id, phone, server, part, seconds);
}

int log_attempt_at(const char* log_path, int success, int outbox_id, const char* phone,
                   const char* server, const char* part, double seconds) {
  try {
    // Other copies of the program may log into the same folder: the lock
    // file holds them off for the whole read, copy and replace.
    const std::string lock_path = std::string(log_path) + kLockSuffix;
    const std::string new_path = std::string(log_path) + kNewSuffix;
    const platform::FileLock folder_lock(lock_path.c_str());
    if (!folder_lock.held()) return -1;
    std::lock_guard<std::mutex> guard(log_lock());

    const platform::LocalTime now = platform::local_time(platform::now_seconds());
    char date[32];
    char time[32];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", now.day, now.month, now.year);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    const std::string entry =
        format_log_entry(LogEntry{success, outbox_id, phone, server, part, seconds, date, time});

    // Only a log that is not there starts anew; one that is there but cannot
    // be read (or is no file at all) must not get a second header.
    const platform::PathKind old_log = platform::path_kind(log_path);
    if (old_log == platform::PathKind::other) return -1;

    // One fixed name: a copy left by a crash is replaced, never piled up.
    std::FILE* file = platform::create_file_anew(new_path.c_str(), true);
    if (file == nullptr) return -1;
    bool ok = write_text(file, kHeader) && write_text(file, entry);
    if (old_log == platform::PathKind::missing) ok = ok && write_text(file, kFooter);
    ok = std::fclose(file) == 0 && ok;
    if (ok && old_log == platform::PathKind::regular) {
      const long copied = copy_after_header(log_path, new_path);
      ok = copied >= 0;
      if (copied == 0) {
        // The old file held no more than a header: end the page all the same.
        std::FILE* tail = std::fopen(new_path.c_str(), "a");
        ok = tail != nullptr && write_text(tail, kFooter);
        if (tail != nullptr) ok = std::fclose(tail) == 0 && ok;
      }
    }
    // On the disk before it takes the old one's place, so that a crash of
    // the system leaves the old log or the new one, whole.
    if (!ok || !platform::flush_to_disk(new_path.c_str()) ||
        !platform::replace_file(new_path.c_str(), log_path)) {
      std::remove(new_path.c_str());
      return -1;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}
