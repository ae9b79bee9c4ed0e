/*
 * Runs one accepting thread and one worker thread per connection, which plays that connection's
 * script. Bytes are received only inside pump, so they are recorded while a waiting step runs, not
 * during a send. The mutex guards the peer list and each peer's bytes and done flag, and changed_
 * wakes the waiting calls when these change. The accept loop and pump look at stopping_ between
 * short slices, which lets stop() join the threads.
 */
#include "support/loopback_server.h"

#include <chrono>
#include <random>

#include "platform/clock.h"

namespace {
constexpr int kSlice = 20;  // ms between looks at the stop flag
}

ServerStep send_step(std::string bytes) { return {ServerStep::send, std::move(bytes), 0}; }
ServerStep wait_step(int milliseconds) { return {ServerStep::wait, {}, milliseconds}; }
ServerStep await_request_step() { return {ServerStep::await_text, "\r\n\r\n", 5000}; }
ServerStep keep_open_step() { return {ServerStep::keep_open, {}, 0}; }
ServerStep close_step() { return {ServerStep::close, {}, 2000}; }
ServerStep reset_step() { return {ServerStep::reset, {}, 0}; }
ServerStep pause_reading_step() { return {ServerStep::pause_reading, {}, 0}; }

void append_split(ServerScript* script, const std::string& text, const std::vector<int>& sizes) {
  std::size_t at = 0;
  std::size_t piece = 0;
  while (at < text.size()) {
    // Sizes {3, 2} cut nine bytes into 3, 2, 2 and 2. For a text that is not empty, sizes needs at
    // least one element and its last must be above zero, or the loop would not end.
    const std::size_t size = static_cast<std::size_t>(sizes[piece < sizes.size() ? piece : sizes.size() - 1]);
    if (at != 0) script->push_back(wait_step(1));
    script->push_back(send_step(text.substr(at, size)));
    at += size;
    ++piece;
  }
}

void append_random_split(ServerScript* script, const std::string& text, unsigned seed, int most) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> size(1, most);
  std::vector<int> sizes;
  // The last size may overshoot and substr cuts it: draws of 3 and 4 split five bytes into 3 and
  // 2.
  for (std::size_t sum = 0; sum < text.size();) {
    sizes.push_back(size(random));
    sum += static_cast<std::size_t>(sizes.back());
  }
  append_split(script, text, sizes);
}

LoopbackServer::~LoopbackServer() { stop(); }

bool LoopbackServer::start(std::vector<ServerScript> scripts) {
  scripts_ = std::move(scripts);
  listener_ = platform::open_listener(&port_);
  if (listener_ == platform::kNoSocket) return false;
  stopping_ = false;
  acceptor_ = std::thread([this] { accept_loop(); });
  return true;
}

void LoopbackServer::stop() {
  // The listener doubles as the running flag, so a second stop, or one after a failed start, does
  // nothing instead of joining a thread that is not there.
  if (listener_ == platform::kNoSocket) return;
  stopping_ = true;
  changed_.notify_all();
  // Joined before the peers are taken, so that no connection can be added afterwards.
  acceptor_.join();
  std::vector<std::unique_ptr<Peer>> peers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Workers take the mutex as they finish, so joining them while holding it would deadlock. The
    // list is empty from here on: read connections() and received() before stopping.
    peers.swap(peers_);
  }
  for (auto& peer : peers) peer->worker.join();
  platform::close_listener(listener_);
  listener_ = platform::kNoSocket;
}

void LoopbackServer::accept_loop() {
  while (!stopping_) {
    if (platform::wait_readable(listener_, kSlice) != platform::WaitResult::ready) continue;
    const platform::SocketHandle s = platform::accept_peer(listener_);
    if (s == platform::kNoSocket) continue;
    auto peer = std::make_unique<Peer>();
    peer->socket = s;
    // The Peer stays at this address when its unique_ptr moves into the list and when the list
    // grows.
    Peer* p = peer.get();
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t index = peers_.size();
    if (!scripts_.empty()) p->script = scripts_[index < scripts_.size() ? index : scripts_.size() - 1];
    peers_.push_back(std::move(peer));
    p->worker = std::thread([this, p] { play(p); });
    changed_.notify_all();
  }
}

template <typename Until>
void LoopbackServer::pump(Peer* peer, int milliseconds, Until until) {
  const std::int64_t deadline = platform::monotonic_ms() + milliseconds;
  // until() is called without the mutex held, so it may lock it itself. It is tested before the
  // deadline, so a condition already met costs no wait.
  while (!stopping_ && !until()) {
    const std::int64_t left = deadline - platform::monotonic_ms();
    if (left <= 0) return;
    const int slice = left < kSlice ? static_cast<int>(left) : kSlice;
    // A closed connection would keep reporting itself readable and make this loop spin, so the
    // time is slept away instead.
    if (!peer->reading || peer->client_closed) {
      platform::sleep_ms(slice);
      continue;
    }
    if (platform::wait_readable(peer->socket, slice) != platform::WaitResult::ready) continue;
    char chunk[4096];
    const int n = platform::receive_some(peer->socket, chunk, sizeof chunk);
    if (n <= 0) {
      peer->client_closed = true;
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    peer->bytes.append(chunk, static_cast<std::size_t>(n));
    changed_.notify_all();
  }
}

void LoopbackServer::play(Peer* peer) {
  constexpr int kForever = 1 << 30;
  const auto never = [] { return false; };
  const auto client_gone = [peer] { return peer->client_closed; };
  // Offset just past the last match: "GET / HTTP/1.1" and its blank line match at 14 and leave 18
  // here, so the next await needs a second request.
  std::size_t awaited = 0;
  bool open = true;
  bool ended = false;
  for (const ServerStep& step : peer->script) {
    if (stopping_ || !open) break;
    switch (step.kind) {
      case ServerStep::send:
        // A failed send skips the remaining steps and the closing wait; the socket is closed at
        // once.
        if (platform::send_all(peer->socket, step.bytes.data(), static_cast<int>(step.bytes.size())) < 0)
          ended = true;
        break;
      case ServerStep::wait:
        pump(peer, step.milliseconds, never);
        break;
      case ServerStep::await_text:
        // When the time runs out first, the script still goes on with its next step.
        pump(peer, step.milliseconds, [&] {
          std::lock_guard<std::mutex> lock(mutex_);
          const std::size_t at = peer->bytes.find(step.bytes, awaited);
          if (at == std::string::npos) return false;
          awaited = at + step.bytes.size();
          return true;
        });
        break;
      case ServerStep::pause_reading:
        peer->reading = false;
        break;
      case ServerStep::keep_open:
        pump(peer, kForever, client_gone);
        break;
      case ServerStep::close:
        platform::shutdown_send(peer->socket);
        ended = true;
        // After pause_reading the client's close goes unnoticed, so this wait lasts its full time.
        pump(peer, step.milliseconds, client_gone);
        break;
      case ServerStep::reset:
        platform::reset_peer(peer->socket);
        // Keeps the code after the loop from closing the socket again.
        open = false;
        break;
    }
    if (ended) break;
  }
  if (open) {
    // A script that runs out without a close step gets the same ending as one.
    if (!ended) {
      platform::shutdown_send(peer->socket);
      pump(peer, 2000, client_gone);
    }
    platform::close_peer(peer->socket);
  }
  // Marked last, so wait_until_done returns true only after the socket has been dealt with.
  std::lock_guard<std::mutex> lock(mutex_);
  peer->done = true;
  changed_.notify_all();
}

int LoopbackServer::connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(peers_.size());
}

std::string LoopbackServer::received(int connection) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (connection < 0 || connection >= static_cast<int>(peers_.size())) return {};
  return peers_[static_cast<std::size_t>(connection)]->bytes;
}

bool LoopbackServer::wait_for_connections(int count, int milliseconds) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [&] { return static_cast<int>(peers_.size()) >= count; });
}

bool LoopbackServer::wait_until_done(int connection, int milliseconds) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
    // A connection not yet accepted counts as not done, so the wait covers its arrival too; the
    // index must not be negative.
    return connection < static_cast<int>(peers_.size()) && peers_[static_cast<std::size_t>(connection)]->done;
  });
}
