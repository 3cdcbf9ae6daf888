#pragma once
// HTTP client on libcurl's multi interface. Nothing blocks: a request is configured, handed to
// an HttpClient, and advanced by HttpClient::Poll(), which the frame loop calls once per frame
// on the main thread. Callers either keep the request and look at it every frame (isDone,
// status, error, text, bytes) or give it a completion callback, which runs inside Poll().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

enum class HttpMethod { Get, Post };

class HttpClient;

class HttpRequest {
 public:
  using Callback = std::function<void(HttpRequest&)>;
  using Header = std::pair<std::string, std::string>;

  static std::shared_ptr<HttpRequest> Get(std::string url);
  // The body is sent unchanged, as the UTF-8 bytes of the text.
  static std::shared_ptr<HttpRequest> Post(std::string url, std::string body);

  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Adds a request header, or replaces one of the same name (case-insensitive). Returns false
  // and leaves the header out when it is refused: a name that is not an HTTP token, a value
  // holding CR, LF or another control character, a header the transfer frames itself
  // (Content-Length, Transfer-Encoding, Expect, Connection, ...), or a request already sent.
  bool SetRequestHeader(std::string_view name, std::string_view value);
  // Client-side time limit in whole seconds for the whole transfer; 0 means none.
  void SetTimeout(int seconds);
  // The most reply body bytes taken in; past it the transfer stops and fails with "Reply is
  // larger than N bytes" and no body. 0 means no limit. Only before the request is sent.
  static constexpr std::size_t kDefaultMaxReplyBytes = 64u << 20;
  void SetMaxReplyBytes(std::size_t bytes);
  // Runs once, inside HttpClient::Poll(), when the transfer has finished (success or failure).
  // Not run for a request that is aborted.
  void SetOnComplete(Callback callback);

  HttpMethod method() const { return method_; }
  const std::string& url() const { return url_; }
  const std::string& body() const { return body_; }
  const std::vector<Header>& headers() const { return headers_; }
  int timeout() const { return timeoutSeconds_; }
  std::size_t maxReplyBytes() const { return maxReplyBytes_; }

  bool isSent() const { return sent_; }
  bool isDone() const { return done_; }
  bool isAborted() const { return aborted_; }
  // HTTP status code of the reply; 0 when no reply arrived.
  int status() const { return status_; }
  // Empty on success. Set when the transfer failed (no connection, time limit, ...), when it
  // was aborted, and for status codes of 400 and above ("HTTP/1.1 404 Not Found").
  const std::string& error() const { return error_; }
  bool hasError() const { return !error_.empty(); }
  // The reply body as text (its bytes unchanged) and as bytes.
  std::string text() const { return std::string(reply_.begin(), reply_.end()); }
  const std::vector<std::uint8_t>& bytes() const { return reply_; }

  // Cancels a transfer in flight and releases its connection; afterwards isDone() and
  // isAborted() are true and error() reads "Request aborted". No effect once done.
  void Abort();

 private:
  friend class HttpClient;
  HttpRequest(HttpMethod method, std::string url, std::string body);
  void Finish(int status, std::string error);
  void ReleaseHandle();

  HttpMethod method_;
  std::string url_;
  std::string body_;
  std::vector<Header> headers_;
  int timeoutSeconds_ = 0;
  std::size_t maxReplyBytes_ = kDefaultMaxReplyBytes;
  bool replyTooLarge_ = false;
  Callback onComplete_;

  bool sent_ = false;
  bool done_ = false;
  bool aborted_ = false;
  int status_ = 0;
  std::string error_;
  std::string reasonPhrase_;  // from the reply's status line
  std::vector<std::uint8_t> reply_;

  HttpClient* client_ = nullptr;  // set while in flight
  void* easy_ = nullptr;          // CURL*
  void* headerList_ = nullptr;    // curl_slist*
  char errorBuffer_[256] = {};

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();  // aborts what is still in flight
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The process-wide client whose Poll() the frame loop pumps.
  static HttpClient& Default();

  // Starts the transfer. Returns false when the request was already sent; a request that cannot
  // be started (out of handles) still counts as sent and fails with an error at the next Poll().
  bool Send(const std::shared_ptr<HttpRequest>& request);

  // Advances every transfer without blocking and delivers the finished ones: their state is
  // set and their callbacks run, in the order the transfers finished. Returns how many are
  // still in flight.
  std::size_t Poll();
  // Like Poll(), but first waits up to maxWaitMilliseconds for network activity (for tools and
  // tests that have no frame loop).
  std::size_t PollWait(int maxWaitMilliseconds);

  std::size_t activeCount() const { return active_.size(); }

 private:
  friend class HttpRequest;

  void* multi_ = nullptr;  // CURLM*
  std::unordered_map<HttpRequest*, std::shared_ptr<HttpRequest>> active_;
  std::vector<std::pair<std::shared_ptr<HttpRequest>, std::string>> failedToStart_;
};

}  // namespace eng
