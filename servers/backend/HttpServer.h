#pragma once
// The backend's own HTTP/1.1 listener: one thread accepts, one thread serves each connection
// (keep-alive, pipelined requests answered in order). It exists because the server has to
// bound what one caller may cost it: the whole head must arrive within headTimeout, the whole
// body within bodyTimeout, no body (Content-Length or chunked) may pass maxBodyBytes, and a
// caller that sends slowly holds only its own thread, never one another caller waits for.
//
// The handler runs on the connection's thread and may block (a held call, a group commit);
// Stop() closes every connection and waits for every thread, so the handler must return once
// whatever it waits for is let go.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace srv {

struct HttpRequest {
  std::string method;
  std::string path;  // percent-decoded, without the query
  std::vector<std::pair<std::string, std::string>> query;  // decoded, in the order sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of this name (letter case ignored); null when absent.
  const std::string* Header(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain";
  std::string body;
};

struct HttpServerOptions {
  std::size_t maxBodyBytes = 1 << 20;
  std::size_t maxHeadBytes = 16 * 1024;
  std::chrono::milliseconds headTimeout{10'000};  // from a request's first byte to its blank line
  std::chrono::milliseconds bodyTimeout{30'000};  // from the head to the body's last byte
  std::chrono::milliseconds idleTimeout{30'000};  // a kept-alive connection waiting for a request
  std::chrono::milliseconds writeTimeout{10'000};
  // Past this many open connections a new one is answered 503 and closed.
  std::size_t maxConnections = 1024;
};

class HttpServer {
 public:
  using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

  HttpServer(Handler handler, HttpServerOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds (port 0 picks a free one) and starts accepting. Returns the bound port. Throws
  // std::runtime_error when the address cannot be bound.
  int Start(const std::string& host, int port);
  // Closes the listener and every connection, and waits for their threads.
  void Stop();

 private:
  struct Connection {
    int fd = -1;
    std::thread thread;
    bool done = false;
  };

  void AcceptLoop();
  void Serve(Connection& connection);
  void JoinFinished(bool all);

  Handler handler_;
  HttpServerOptions options_;
  int listenFd_ = -1;
  int wakeFd_ = -1;  // an eventfd that wakes the accept loop on Stop()
  std::thread acceptThread_;

  std::mutex mutex_;
  std::list<Connection> connections_;
  bool stopping_ = false;
};

}  // namespace srv
