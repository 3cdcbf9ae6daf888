/*
 * A small HTTP/1.1 server on POSIX sockets, with one accept thread and one thread per connection.
 * AcceptLoop adds each connection to a list and starts its thread; Serve then reads a head and a
 * body through Reader, calls the handler and writes the answer, again and again while the
 * connection is kept alive. mutex_ guards the list, the done flags and stopping_. A connection's
 * thread marks itself done as its last step, and JoinFinished later joins it and drops its entry.
 * Stop sets the flag, wakes all waits and joins every thread before it closes the listening
 * socket.
 */
#include "servers/backend/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>

namespace srv {
namespace {

using Clock = std::chrono::steady_clock;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Strips spaces and tabs, the blanks allowed around a header value; other characters stay.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoded; "+" is a space only in a query.
std::string Decode(std::string_view text, bool query) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // "%2F" gives 2 * 16 + 15 = 47, a slash. A "%" without two hex digits after it is no error: it
    // is copied as it stands.
    if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      // Skips the two digits; the loop's own step then passes the "%".
      i += 2;
    } else if (c == '+' && query) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Unknown";
  }
}

// One connection's bytes in, each read bounded by a deadline. Bytes past the current request
// (a pipelined next one) stay in the buffer.
class Reader {
 public:
  // The descriptor is borrowed: the connection's thread closes it after Serve has returned.
  explicit Reader(int fd) : fd_(fd) {}

  enum class Got { Data, Closed, TimedOut };

  // Reads more bytes into the buffer, waiting until the deadline at most.
  Got Fill(Clock::time_point deadline) {
    if (start_ > 0 && start_ == buffer_.size()) {
      buffer_.clear();
      start_ = 0;
    }
    // The time left is worked out anew on each round, so interrupted or empty waits do not move
    // the deadline. Bytes that came before a timeout or a close stay in the buffer.
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return Got::TimedOut;
      pollfd p{fd_, POLLIN, 0};
      // The extra millisecond makes up for the fraction the cast dropped, so poll does not wake
      // just short of the deadline. The 60-second cap keeps the value within int; a longer wait
      // simply goes round the loop again.
      const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count() + 1, 60'000)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return Got::Closed;
      if (ready == 0) continue;
      char chunk[16 * 1024];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Zero means the peer closed its side in order; an error is treated the same way, since
      // nothing more can be read either way.
      if (n <= 0) return Got::Closed;
      buffer_.append(chunk, static_cast<std::size_t>(n));
      return Got::Data;
    }
  }

  // A view into buffer_: the next Fill or Consume may make it invalid, so whatever must outlast
  // them is copied first.
  std::string_view Pending() const { return std::string_view(buffer_).substr(start_); }
  void Consume(std::size_t n) {
    // Moves the start forward instead of erasing from the front, so taking many small pieces does
    // not shift the rest each time. n must not exceed what Pending() holds.
    start_ += n;
    if (start_ == buffer_.size()) {
      buffer_.clear();
      start_ = 0;
    }
  }

 private:
  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;
};

bool SendAll(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE would
    // end the whole process. send may take just part of the data, so the loop goes on with the
    // rest.
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
  }
  return true;
}

// A default Failure{} stands for a peer that closed its side, where nobody is left to answer.
struct Failure {
  int status = 0;  // 0: close without an answer
  std::string message;
};

}  // namespace

// The first header of that name wins, and letter case does not count. The pointer leads into this
// request and ends with it.
const std::string* HttpRequest::Header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (SameIgnoringCase(k, name)) return &v;
  return nullptr;
}

HttpServer::HttpServer(Handler handler, HttpServerOptions options)
    : handler_(std::move(handler)), options_(options) {}

HttpServer::~HttpServer() { Stop(); }

int HttpServer::Start(const std::string& host, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
    throw std::runtime_error("not an IPv4 address: " + host);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("cannot make a socket");
  // SO_REUSEADDR lets a restarted server bind the same port while old connections to it still
  // linger in TIME_WAIT.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // On failure the descriptor must be closed by hand, since it is not yet in listenFd_, where Stop
  // would find it.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, SOMAXCONN) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  }
  // Asks for the address really bound: with port 0 the system has just chosen one, and that is the
  // number returned.
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  listenFd_ = fd;
  // Stop writes to this eventfd to wake the accept thread out of its poll at once.
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
  {
    std::lock_guard lock(mutex_);
    // Reset before the thread starts, or a server started again after Stop would leave AcceptLoop
    // on its first round.
    stopping_ = false;
  }
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return ntohs(address.sin_port);
}

void HttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the same lock AcceptLoop holds while adding a connection. So a new connection is
    // either already in the list and shut down here, or AcceptLoop sees the flag and closes it.
    stopping_ = true;
    // Wakes every connection's poll; their threads then end on their own.
    for (auto& c : connections_)
      if (!c.done) ::shutdown(c.fd, SHUT_RDWR);
  }
  if (wakeFd_ >= 0) {
    // An eventfd takes writes of exactly eight bytes, added to its counter; any value above zero
    // makes it readable.
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
  }
  // The accept thread goes first: once it has ended, no connection can join the list, so
  // JoinFinished(true) gets them all. The descriptors are closed after that, when no thread polls
  // them any more.
  if (acceptThread_.joinable()) acceptThread_.join();
  JoinFinished(true);
  if (listenFd_ >= 0) ::close(listenFd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
  // Marks both as closed, so the destructor's Stop after an explicit one does not close numbers
  // that may belong to something else by then.
  listenFd_ = wakeFd_ = -1;
}

// Takes the entries out under the lock and joins them afterwards. With all set it also takes
// connections still running, and then waits until they end.
void HttpServer::JoinFinished(bool all) {
  std::list<Connection> finished;
  {
    std::unique_lock lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      if (it->done || all) {
        auto next = std::next(it);
        // splice relinks the list node without moving the Connection, so the reference held by its
        // thread stays valid. The next position is saved first because the iterator now belongs to
        // the other list.
        finished.splice(finished.end(), connections_, it);
        it = next;
      } else {
        ++it;
      }
    }
  }
  // Joined without the lock: a finishing thread needs mutex_ to close its socket and set done, so
  // holding it here would deadlock.
  for (auto& c : finished) c.thread.join();
}

void HttpServer::AcceptLoop() {
  while (true) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    // Wakes now and then to join the threads of connections that ended.
    const int ready = ::poll(fds, 2, 1000);
    {
      std::lock_guard lock(mutex_);
      // Checked after each wake, whether it came from the eventfd, a new connection or the
      // one-second timeout.
      if (stopping_) return;
    }
    // Runs before the limit is checked below, so ended connections are taken off the count first.
    JoinFinished(false);
    if (ready <= 0 || !(fds[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int on = 1;
    // An answer is one write, but a client's head and body may not be: never wait on ACKs.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    std::lock_guard lock(mutex_);
    // Stop may have run since the check above, and it has already gone through the list: a
    // connection added now would not be shut down.
    if (stopping_) {
      ::close(fd);
      return;
    }
    if (connections_.size() >= options_.maxConnections) {
      static constexpr std::string_view kBusy =
          "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      // MSG_DONTWAIT because this runs on the accept thread with mutex_ held: a peer that does not
      // read must not stall every other connection.
      [[maybe_unused]] auto n = ::send(fd, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      ::close(fd);
      continue;
    }
    // connections_ is a std::list, so this reference stays good while other entries come and go.
    // The descriptor is set before the thread starts, since Serve reads it first.
    auto& connection = connections_.emplace_back();
    connection.fd = fd;
    connection.thread = std::thread([this, &connection] {
      Serve(connection);
      // Closing and setting done form one step under the lock. Otherwise Stop could call shutdown
      // on a number the system has already given to another socket.
      std::lock_guard lock(mutex_);
      ::close(connection.fd);
      connection.done = true;
    });
  }
}

// Returning from here, at whatever point, ends the connection; the thread that called it closes
// the socket.
void HttpServer::Serve(Connection& connection) {
  const int fd = connection.fd;
  Reader reader(fd);

  // Head and body are joined into one text and sent together. HTTP/1.1 keeps a connection open
  // unless told otherwise, so a header is added just when it closes. The result is false when the
  // answer could not be sent.
  auto answer = [&](const HttpResponse& response, bool close) {
    std::string out;
    out.reserve(128 + response.body.size());
    out += "HTTP/1.1 ";
    out += std::to_string(response.status);
    out += ' ';
    out += Reason(response.status);
    out += "\r\nContent-Type: ";
    out += response.contentType;
    out += "\r\nContent-Length: ";
    out += std::to_string(response.body.size());
    out += close ? "\r\nConnection: close\r\n\r\n" : "\r\n\r\n";
    out += response.body;
    return SendAll(fd, out, Clock::now() + options_.writeTimeout);
  };
  // A refused request ends the connection: what follows it on the wire cannot be trusted.
  auto refuse = [&](const Failure& failure) {
    if (failure.status == 0) return;
    HttpResponse response;
    response.status = failure.status;
    response.body = failure.message;
    answer(response, true);
    // Let the answer reach a caller that is still sending before the socket is reset:
    // stop writing, then drop what arrives for a moment, a bounded amount of it.
    ::shutdown(fd, SHUT_WR);
    // At most half a second and about maxBodyBytes are spent on this, so a caller that keeps
    // sending cannot hold the thread.
    const auto until = Clock::now() + std::chrono::milliseconds(500);
    std::size_t dropped = 0;
    while (dropped < options_.maxBodyBytes && reader.Fill(until) == Reader::Got::Data) {
      dropped += reader.Pending().size();
      reader.Consume(reader.Pending().size());
    }
  };

  while (true) {
    // ---- The head: nothing may arrive slower than headTimeout in all. ----
    if (reader.Pending().empty()) {
      const auto got = reader.Fill(Clock::now() + options_.idleTimeout);
      if (got != Reader::Got::Data) return;
    }
    // One deadline for the whole head, set once: sending a byte now and then does not extend it.
    const auto headDeadline = Clock::now() + options_.headTimeout;
    std::size_t headEnd = std::string_view::npos;
    // Each round searches from the start of the buffer, so a blank line split between two reads is
    // still found.
    while ((headEnd = reader.Pending().find("\r\n\r\n")) == std::string_view::npos) {
      if (reader.Pending().size() > options_.maxHeadBytes)
        return refuse({431, "Request head too large"});
      const auto got = reader.Fill(headDeadline);
      if (got == Reader::Got::Closed) return;
      if (got == Reader::Got::TimedOut) return refuse({408, "Request head too slow"});
    }
    // Needed besides the check in the loop: a single read can bring both the excess and the blank
    // line, and then the loop ends without having measured the head.
    if (headEnd > options_.maxHeadBytes) return refuse({431, "Request head too large"});

    HttpRequest request;
    bool keepAlive = true;
    bool chunked = false;
    std::size_t contentLength = 0;
    bool hasLength = false;
    {
      // A copy, because the views below point into it and the Consume that follows may clear the
      // reader's buffer. The 4 is the length of the blank line's "\r\n\r\n".
      const std::string head(reader.Pending().substr(0, headEnd));
      reader.Consume(headEnd + 4);
      std::string_view rest = head;
      const auto lineEnd = rest.find("\r\n");
      const std::string_view line = rest.substr(0, lineEnd);
      rest = lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 2);
      // In "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
      // from position 4. A further space would land in the version and be refused there.
      const auto sp1 = line.find(' ');
      const auto sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
      if (sp2 == std::string_view::npos) return refuse({400, "Bad request line"});
      request.method = std::string(line.substr(0, sp1));
      const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
      const std::string_view version = line.substr(sp2 + 1);
      if (version != "HTTP/1.1" && version != "HTTP/1.0") return refuse({400, "Bad HTTP version"});
      // HTTP/1.0 closes after one answer unless a Connection header below asks to keep the
      // connection.
      if (version == "HTTP/1.0") keepAlive = false;
      const auto question = target.find('?');
      // Split at "?" first and decoded afterwards, so an encoded "%3F" remains part of the path.
      // The query is cut at "&" and "=" before decoding for the same reason.
      request.path = Decode(target.substr(0, question), false);
      if (question != std::string_view::npos) {
        std::string_view query = target.substr(question + 1);
        // "a=1&&b" gives ("a", "1") and ("b", ""): empty pieces are skipped, and a key without "="
        // gets an empty value. Just the first "=" divides, so "a=b=c" has the value "b=c".
        while (!query.empty()) {
          const auto amp = query.find('&');
          const std::string_view pair = query.substr(0, amp);
          if (!pair.empty()) {
            const auto eq = pair.find('=');
            request.query.emplace_back(
                Decode(pair.substr(0, eq), true),
                eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1), true));
          }
          if (amp == std::string_view::npos) break;
          query.remove_prefix(amp + 1);
        }
      }
      while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        const std::string_view field = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        const auto colon = field.find(':');
        // Refuses lines without a colon or with an empty name, and also lines that begin with a
        // blank, the old way of continuing the previous header.
        if (colon == std::string_view::npos || colon == 0 || field.front() == ' ' ||
            field.front() == '\t')
          return refuse({400, "Bad header line"});
        request.headers.emplace_back(std::string(field.substr(0, colon)),
                                     std::string(Trim(field.substr(colon + 1))));
      }
      for (const auto& [name, value] : request.headers) {
        if (SameIgnoringCase(name, "Content-Length")) {
          std::size_t n = 0;
          // Parsing into an unsigned type takes digits and no sign, and p must reach the end of
          // the value, so "+5", "-5" and "5, 5" are all malformed.
          auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
          // More digits than size_t holds (past 4 GiB where it has 32 bits) is too large,
          // not malformed.
          const bool huge = ec == std::errc::result_out_of_range;
          // The largest value stands in for the number, so the size check below can answer 413
          // instead of 400.
          if (huge) n = std::numeric_limits<std::size_t>::max();
          // A repeated Content-Length is accepted when it gives the same number. Two different
          // ones are refused, since they leave open where the body ends.
          if ((ec != std::errc() && !huge) || p != value.data() + value.size() || value.empty() ||
              (hasLength && n != contentLength))
            return refuse({400, "Bad Content-Length"});
          contentLength = n;
          hasLength = true;
        } else if (SameIgnoringCase(name, "Transfer-Encoding")) {
          // The value must be exactly "chunked", in any letter case; a list such as "gzip,
          // chunked" is refused too.
          if (!SameIgnoringCase(value, "chunked"))
            return refuse({501, "Only the chunked transfer coding is understood"});
          chunked = true;
        } else if (SameIgnoringCase(name, "Connection")) {
          if (SameIgnoringCase(value, "close")) keepAlive = false;
          else if (SameIgnoringCase(value, "keep-alive")) keepAlive = true;
        }
      }
      // Both at once is how requests are smuggled past a proxy: refuse it.
      if (chunked && hasLength) return refuse({400, "Content-Length with a chunked body"});
    }

    // ---- The body: bounded in size however it is sent, and in time. ----
    const std::string tooLarge =
        "Request body larger than " + std::to_string(options_.maxBodyBytes) + " bytes";
    // Refused on the announced length alone, before any wait for the body and before a 100
    // Continue would invite the client to send it.
    if (hasLength && contentLength > options_.maxBodyBytes) return refuse({413, tooLarge});
    // A client that sends this header may hold its body back until told to go on. If body bytes
    // are already buffered it did not wait, and the interim answer is left out.
    if (const auto* expect = request.Header("Expect");
        expect && SameIgnoringCase(*expect, "100-continue") && (hasLength || chunked) &&
        reader.Pending().empty()) {
      if (!SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n", Clock::now() + options_.writeTimeout))
        return;
    }
    const auto bodyDeadline = Clock::now() + options_.bodyTimeout;
    // Waits until that many bytes are buffered but takes none of them; an empty result means they
    // are there.
    auto need = [&](std::size_t bytes) -> std::optional<Failure> {
      while (reader.Pending().size() < bytes) {
        const auto got = reader.Fill(bodyDeadline);
        if (got == Reader::Got::Closed) return Failure{};
        if (got == Reader::Got::TimedOut) return Failure{408, "Request body too slow"};
      }
      return std::nullopt;
    };
    // Waits for a whole line in the same way. The limit counts just while no line end has been
    // found, which stops a line that does not end from filling the buffer.
    auto needLine = [&](std::size_t limit) -> std::optional<Failure> {
      while (reader.Pending().find("\r\n") == std::string_view::npos) {
        if (reader.Pending().size() > limit) return Failure{400, "Bad chunked body"};
        const auto got = reader.Fill(bodyDeadline);
        if (got == Reader::Got::Closed) return Failure{};
        if (got == Reader::Got::TimedOut) return Failure{408, "Request body too slow"};
      }
      return std::nullopt;
    };
    if (hasLength) {
      if (auto failed = need(contentLength)) return refuse(*failed);
      request.body = std::string(reader.Pending().substr(0, contentLength));
      // Takes exactly the announced length; bytes after it belong to the next request and stay in
      // the reader.
      reader.Consume(contentLength);
    } else if (chunked) {
      while (true) {
        if (auto failed = needLine(256)) return refuse(*failed);
        const std::string_view pending = reader.Pending();
        const std::string_view sizeLine = pending.substr(0, pending.find("\r\n"));
        // Anything after ";" is a chunk extension and is ignored: "1a;x=1" leaves "1a", which is
        // 26 bytes.
        const std::string_view digits = Trim(sizeLine.substr(0, sizeLine.find(';')));
        std::size_t size = 0;
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
        if (digits.empty() || ec == std::errc::result_out_of_range)
          return refuse({413, tooLarge});
        if (ec != std::errc() || p != digits.data() + digits.size())
          return refuse({400, "Bad chunk size"});
        reader.Consume(sizeLine.size() + 2);
        // Written as a subtraction because adding a huge chunk size to the body's size could wrap
        // around. The body stays within the limit, so the difference can't go below zero: with a
        // limit of 10 and 6 bytes held, a chunk of 5 is refused since 5 > 4.
        if (size > options_.maxBodyBytes - request.body.size()) return refuse({413, tooLarge});
        if (size == 0) {
          // Trailer fields, then the blank line; bounded like a head.
          while (true) {
            if (auto failed = needLine(options_.maxHeadBytes)) return refuse(*failed);
            const std::size_t end = reader.Pending().find("\r\n");
            // Trailer fields are read and dropped; an end at position 0 is the blank line that
            // closes the body.
            reader.Consume(end + 2);
            if (end == 0) break;
          }
          break;
        }
        // The two extra bytes are the line end after the chunk's data. Checking it below shows
        // that the stated size matched what was sent.
        if (auto failed = need(size + 2)) return refuse(*failed);
        if (reader.Pending().substr(size, 2) != "\r\n") return refuse({400, "Bad chunked body"});
        request.body.append(reader.Pending().substr(0, size));
        reader.Consume(size + 2);
      }
    } else if (request.method == "POST" || request.method == "PUT") {
      // Other methods, such as GET, go on with an empty body when neither header is given.
      return refuse({411, "Content-Length required"});
    }

    HttpResponse response;
    // Runs on this connection's thread, so the handler is called for several connections at once
    // and must allow for that.
    handler_(request, response);
    {
      std::lock_guard lock(mutex_);
      // Stop may have begun while the handler ran; the connection then ends after this answer
      // instead of waiting for another request.
      if (stopping_) keepAlive = false;
    }
    if (!answer(response, !keepAlive) || !keepAlive) return;
  }
}

}  // namespace srv
