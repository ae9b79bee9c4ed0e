// The log file: a five-line header, the entries newest first, a footer.
// A new entry is written with the header into a fresh file beside the log,
// the old file's entries and footer are copied after it, and only then does
// the new file take the old one's place, all under a lock file that every
// copy of the program takes. Entries that wait for the log meanwhile go in
// together: one rewrite for all of them, not one each. A copy that waits
// leaves its entries in a waiting file it claims; whoever writes first takes
// every claimed, whole waiting file and empties it once its batch is in
// place, which tells the copy that waited its entries are written.
#include "core/sending_log.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"

namespace {

constexpr const char* kHeader = "<html>\n<head>\n<title>Vorlix</title>\n</head>\n<body>\n";
constexpr const char* kFooter = "</body>\n</html>\n";
constexpr int kHeaderLines = 5;
// Beside the log: the lock file, and the new version before it replaces the old.
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kNewSuffix = ".new";
// A log that would grow past this is moved whole to a numbered file beside
// it ("log-0001.html", ...; never removed) and starts again with a line
// linking to it, so that an entry costs the rewrite of this much at most,
// however much was logged before.
constexpr long long kRotateBytes = 8LL << 20;
// The line after the header of a log that follows a moved one.
constexpr const char* kOlderLinkStart = "<p align=\"center\"><a href=\"";
constexpr const char* kOlderLinkEnd = "\">Entradas anteriores</a></p>\n";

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

bool write_text(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// Where the old log's entries start: past its header (its first five line
// feeds) and the line linking to an older log, which goes into *link.
// -1 when it cannot be read.
long entries_start(const char* old_path, std::string* link) {
  std::FILE* in = std::fopen(old_path, "rb");
  if (in == nullptr) return -1;
  int line_feeds = 0;
  int c;
  while (line_feeds < kHeaderLines && (c = std::fgetc(in)) != EOF) {
    if (c == '\n') ++line_feeds;
  }
  long start = std::ferror(in) ? -1 : std::ftell(in);
  char line[512];
  if (start >= 0 && std::fgets(line, sizeof line, in) != nullptr &&
      std::strncmp(line, kOlderLinkStart, std::strlen(kOlderLinkStart)) == 0 &&
      line[std::strlen(line) - 1] == '\n') {
    *link = line;
    // Written again through a text stream: one line feed, whatever it ended in.
    while (!link->empty() && (link->back() == '\n' || link->back() == '\r')) link->pop_back();
    *link += '\n';
    start = std::ftell(in);
  }
  std::fclose(in);
  return start;
}

// The next free numbered name for a moved log beside log_path, in one
// listing of its folder: "log-0001.html" after none, one past the highest.
std::string next_moved_log(const char* log_path, std::string* name_only) {
  const std::string whole(log_path);
  const std::size_t slash = whole.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : whole.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? whole : whole.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  const std::string stem = (dot == std::string::npos ? name : name.substr(0, dot)) + "-";
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  long highest = 0;
  for (const platform::FolderFile& file : platform::folder_files(folder.c_str(), stem.c_str())) {
    const std::string& n = file.name;
    if (n.size() <= stem.size() + extension.size() || n.compare(0, stem.size(), stem) != 0 ||
        n.compare(n.size() - extension.size(), extension.size(), extension) != 0) {
      continue;
    }
    const std::string digits = n.substr(stem.size(), n.size() - stem.size() - extension.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    highest = std::max(highest, std::stol(digits));
  }
  char number[24];
  std::snprintf(number, sizeof number, "%04ld", highest + 1);
  *name_only = stem + number + extension;
  return folder + *name_only;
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

namespace {

// One attempt waiting for the log, on the stack of the thread that made it.
struct WaitingEntry {
  const char* log_path;
  std::int64_t seconds;  // when the attempt was logged: the batch's order
  std::string text;      // formatted whole
  bool done = false;
  int result = -1;
};

// The attempts of this process waiting for the log, and whether one of them
// is writing a batch.
struct LogQueue {
  std::mutex lock;
  std::condition_variable written;
  std::vector<WaitingEntry*> waiting;
  bool writing = false;
};

LogQueue& log_queue() {
  static LogQueue queue;
  return queue;
}

// Rewrites the log at log_path with the batch on top, newest first: one
// header, the new entries, the old entries and footer, one flush, one rename.
// An entry of a batch: this process's, or one another copy left waiting.
struct BatchEntry {
  std::int64_t seconds;
  const std::string* text;
};

int write_batch(const char* log_path, std::vector<BatchEntry>& batch) {
  const std::string new_path = std::string(log_path) + kNewSuffix;
  // Oldest first, arrival breaking ties, then written from the end.
  std::stable_sort(batch.begin(), batch.end(),
                   [](const BatchEntry& a, const BatchEntry& b) { return a.seconds < b.seconds; });
  std::string entries;
  for (auto it = batch.rbegin(); it != batch.rend(); ++it) entries += *it->text;

  // Only a log that is not there starts anew; one that is there but cannot
  // be read (or is no file at all) must not get a second header.
  const platform::PathKind old_log = platform::path_kind(log_path);
  if (old_log == platform::PathKind::other) return -1;
  std::string link;
  long old_start = 0;
  std::string moved_path;
  if (old_log == platform::PathKind::regular) {
    old_start = entries_start(log_path, &link);
    if (old_start < 0) return -1;
    const long long old_size = platform::file_size(log_path);
    if (old_size < 0) return -1;
    if (old_size > old_start + static_cast<long long>(std::strlen(kFooter)) &&
        old_size + static_cast<long long>(entries.size()) > kRotateBytes) {
      std::string moved_name;
      moved_path = next_moved_log(log_path, &moved_name);
      link = std::string(kOlderLinkStart) + html_escape(moved_name.c_str()) + kOlderLinkEnd;
    }
  }
  const bool starts_anew = old_log == platform::PathKind::missing || !moved_path.empty();
  const std::string top = kHeader + link + entries;

  // One fixed name: a copy left by a crash is replaced, never piled up.
  std::FILE* file = platform::create_file_anew(new_path.c_str(), true);
  if (file == nullptr) return -1;
  bool ok = write_text(file, top);
  std::size_t written = top.size();
  if (starts_anew) {
    ok = ok && write_text(file, kFooter);
    written += std::strlen(kFooter);
  }
  ok = platform::finish_written_file(file) && ok;
  // A flush can lose bytes without a word; line ends only add to the size.
  ok = ok && platform::file_size(new_path.c_str()) >= static_cast<long long>(written);
  if (ok && !starts_anew) {
    const long copied = platform::append_file_tail(log_path, old_start, new_path.c_str());
    ok = copied >= 0;
    if (copied == 0) {
      // The old file held no more than a header: end the page all the same.
      std::FILE* tail = std::fopen(new_path.c_str(), "a");
      ok = tail != nullptr && write_text(tail, kFooter);
      if (tail != nullptr) ok = platform::finish_written_file(tail) && ok;
    }
  }
  // On the disk before it takes the old one's place, so that a crash of
  // the system leaves the old log or the new one, whole. A full log moves
  // aside whole first.
  if (!ok || !platform::flush_to_disk(new_path.c_str()) ||
      (!moved_path.empty() && !platform::replace_file(log_path, moved_path.c_str())) ||
      !platform::replace_file(new_path.c_str(), log_path)) {
    std::remove(new_path.c_str());
    return -1;
  }
  return 0;
}

// The entries of a waiting file: for each, its time in seconds, its length
// and its text, then a closing line. A file that does not read so (being
// written, or cut) offers nothing.
constexpr const char* kWaitingEnd = "end\n";

std::string waiting_text(const std::vector<WaitingEntry*>& entries) {
  std::string text;
  for (const WaitingEntry* entry : entries) {
    text += std::to_string(entry->seconds) + " " + std::to_string(entry->text.size()) + "\n";
    text += entry->text;
  }
  return text + kWaitingEnd;
}

// The entries of the waiting file at path into *entries: whether it reads
// whole. A file cut short (being written, or left by a kill) gives the
// entries before the cut.
bool read_waiting(const std::string& path, std::vector<std::pair<std::int64_t, std::string>>* entries) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::string text;
  char buffer[8192];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return false;
  std::size_t at = 0;
  const std::size_t end_size = std::strlen(kWaitingEnd);
  while (text.size() - at != end_size || text.compare(at, end_size, kWaitingEnd) != 0) {
    const std::size_t line_end = text.find('\n', at);
    if (line_end == std::string::npos) return false;
    long long seconds = 0;
    unsigned long long size = 0;
    int used = 0;
    const std::string line = text.substr(at, line_end - at);
    if (std::sscanf(line.c_str(), "%lld %llu%n", &seconds, &size, &used) != 2 ||
        static_cast<std::size_t>(used) != line.size() || size > text.size() - line_end - 1) {
      return false;
    }
    entries->emplace_back(seconds, text.substr(line_end + 1, size));
    at = line_end + 1 + size;
  }
  return true;
}

// Waiting files beside the log, one per copy of the program waiting for it.
constexpr int kWaitingFiles = 32;
constexpr const char* kWaitingSuffix = ".wait";

std::string waiting_path(const char* log_path, int n) {
  return std::string(log_path) + kWaitingSuffix + std::to_string(n);
}

// Leaves the entries in the first waiting file free, for another copy that
// writes the log first to take. nullptr when no file is free or writing it
// failed: the entries then wait only here. A free file that still holds
// what a killed copy left is kept for the writer to take in.
std::unique_ptr<platform::ClaimedFile> leave_waiting(const char* log_path,
                                                      const std::vector<WaitingEntry*>& entries, int* number) {
  const std::string text = waiting_text(entries);
  for (int n = 0; n < kWaitingFiles; ++n) {
    auto file = std::make_unique<platform::ClaimedFile>(waiting_path(log_path, n).c_str());
    if (!file->claimed()) continue;
    if (file->size() != 0) {
      file->leave();
      continue;
    }
    if (!file->hold(text)) return nullptr;
    *number = n;
    return file;
  }
  return nullptr;
}

// The folder part of a path ("" for the working folder) and the rest.
void split_path(const char* path, std::string* folder, std::string* name) {
  const std::string whole(path);
  const std::size_t slash = whole.find_last_of("/\\");
  *folder = slash == std::string::npos ? std::string() : whole.substr(0, slash + 1);
  *name = slash == std::string::npos ? whole : whole.substr(slash + 1);
}

// The waiting files beside the log, in one listing of its folder.
std::vector<std::string> waiting_files(const char* log_path) {
  std::string folder;
  std::string name;
  split_path(log_path, &folder, &name);
  const std::string prefix = name + kWaitingSuffix;
  std::vector<std::string> paths;
  for (const platform::FolderFile& file : platform::folder_files(folder.c_str(), prefix.c_str())) {
    if (file.name.size() <= prefix.size() || file.name.compare(0, prefix.size(), prefix) != 0) continue;
    if (file.name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
    paths.push_back(folder + file.name);
  }
  return paths;
}

// What other copies left waiting beside the log, gathered by the copy that
// holds its lock: a live copy's file read whole is emptied once the batch is
// in place (which tells that copy); a file nobody claims is a killed copy's,
// whose whole entries are taken in and which then goes.
struct OthersWaiting {
  std::vector<std::pair<std::int64_t, std::string>> entries;
  std::vector<std::string> live;                                // emptied when written
  std::vector<std::unique_ptr<platform::ClaimedFile>> dead;     // removed when written

  void gather(const char* log_path, int own) {
    const std::string own_path = own >= 0 ? waiting_path(log_path, own) : std::string();
    for (const std::string& path : waiting_files(log_path)) {
      if (path == own_path) continue;
      auto file = std::make_unique<platform::ClaimedFile>(path.c_str());
      if (file->claimed()) {
        // Nobody's: whatever of it reads whole comes in; an empty one goes.
        read_waiting(path, &entries);
        dead.push_back(std::move(file));
        continue;
      }
      std::vector<std::pair<std::int64_t, std::string>> theirs;
      if (!read_waiting(path, &theirs)) continue;  // still being written
      entries.insert(entries.end(), theirs.begin(), theirs.end());
      live.push_back(path);
    }
  }
  // The batch is in place or failed: the files are told, or kept for later.
  void settle(bool written) {
    for (const std::string& path : live) {
      if (written) platform::empty_file(path.c_str());
    }
    for (auto& file : dead) {
      if (!written) file->leave();
    }
    dead.clear();
  }
};

// Takes the lock file, then every entry waiting for the same log, this
// process's and those other copies left, and writes them as one batch.
// The lock is tried first without waiting; only when another copy holds it
// are this process's entries left in a waiting file for that copy to take.
// Called with the queue's lock held by `held`, which it lets go meanwhile;
// every entry of this process taken is done on return.
void write_waiting(const char* log_path, std::unique_lock<std::mutex>& held) {
  LogQueue& queue = log_queue();
  queue.writing = true;
  std::vector<WaitingEntry*> left;
  for (WaitingEntry* entry : queue.waiting) {
    if (std::strcmp(entry->log_path, log_path) == 0) left.push_back(entry);
  }
  held.unlock();
  std::vector<WaitingEntry*> batch;
  int result = -1;
  try {
    int own = -1;
    // Other copies of the program may log into the same folder: the lock
    // file holds them off for the whole read, copy and replace. The entries
    // that come meanwhile join this batch.
    const std::string lock_path = std::string(log_path) + kLockSuffix;
    auto folder_lock = std::make_unique<platform::FileLock>(lock_path.c_str(), false);
    std::unique_ptr<platform::ClaimedFile> waiting;
    if (folder_lock->busy()) {
      waiting = leave_waiting(log_path, left, &own);
      folder_lock = std::make_unique<platform::FileLock>(lock_path.c_str());
    }
    // Emptied: another copy's batch, now in place, took what was left.
    const bool taken = waiting != nullptr && waiting->size() == 0;
    waiting.reset();  // before the lock goes, so that nobody takes it twice
    held.lock();
    for (std::size_t i = 0; i < queue.waiting.size();) {
      WaitingEntry* entry = queue.waiting[i];
      if (std::strcmp(entry->log_path, log_path) != 0) {
        ++i;
        continue;
      }
      if (taken && std::find(left.begin(), left.end(), entry) != left.end()) {
        entry->result = 0;
        entry->done = true;
      } else {
        batch.push_back(entry);
      }
      queue.waiting.erase(queue.waiting.begin() + static_cast<std::ptrdiff_t>(i));
    }
    held.unlock();
    if (folder_lock->held()) {
      OthersWaiting others;
      others.gather(log_path, own);
      std::vector<BatchEntry> entries;
      for (const WaitingEntry* entry : batch) entries.push_back({entry->seconds, &entry->text});
      for (const auto& other : others.entries) entries.push_back({other.first, &other.second});
      result = entries.empty() ? 0 : write_batch(log_path, entries);
      others.settle(result == 0);
    }
  } catch (const std::bad_alloc&) {
    result = -1;
  }
  held.lock();
  // An entry is told only now, its batch in place or failed as a whole.
  for (WaitingEntry* entry : batch) {
    entry->result = result;
    entry->done = true;
  }
  queue.writing = false;
  queue.written.notify_all();
}

}  // namespace

int log_attempt_at(const char* log_path, int success, int outbox_id, const char* phone,
                   const char* server, const char* part, double seconds) {
  WaitingEntry entry{log_path, platform::now_seconds(), std::string()};
  try {
    const platform::LocalTime now = platform::local_time(entry.seconds);
    char date[32];
    char time[32];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", now.day, now.month, now.year);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    entry.text = format_log_entry(LogEntry{success, outbox_id, phone, server, part, seconds, date, time});
  } catch (const std::bad_alloc&) {
    return -1;
  }
  LogQueue& queue = log_queue();
  std::unique_lock<std::mutex> held(queue.lock);
  try {
    queue.waiting.push_back(&entry);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // One writer at a time; whoever finds none writes every entry waiting,
  // its own among them unless a batch took it meanwhile.
  while (!entry.done) {
    if (queue.writing) {
      queue.written.wait(held);
    } else {
      write_waiting(log_path, held);
    }
  }
  return entry.result;
}

void take_in_log_leftovers(const char* log_path) {
  try {
    const std::string lock_path = std::string(log_path) + kLockSuffix;
    const platform::FileLock folder_lock(lock_path.c_str(), false);
    if (!folder_lock.held()) return;
    const std::string new_path = std::string(log_path) + kNewSuffix;
    if (platform::path_kind(new_path.c_str()) == platform::PathKind::regular) std::remove(new_path.c_str());
    OthersWaiting others;
    others.gather(log_path, -1);
    std::vector<BatchEntry> entries;
    for (const auto& other : others.entries) entries.push_back({other.first, &other.second});
    others.settle(entries.empty() || write_batch(log_path, entries) == 0);
  } catch (const std::bad_alloc&) {
  }
}

int log_attempts_waiting() {
  LogQueue& queue = log_queue();
  const std::lock_guard<std::mutex> held(queue.lock);
  return static_cast<int>(queue.waiting.size());
}
