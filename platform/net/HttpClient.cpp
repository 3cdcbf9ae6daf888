/*
 * Runs HTTP transfers on a libcurl multi handle without blocking the caller. Send configures an
 * easy handle from the request and stores a shared reference in active_, which keeps alive the
 * buffers curl points into. Poll drives the transfers, during which curl calls OnHeader and OnBody
 * to fill the request, then takes out finished ones, sets their result and runs their callbacks
 * last. Requests that could not start wait in failedToStart_ and are reported by the next Poll.
 * Abort and the client's destructor take requests out early, without running callbacks. There is
 * no locking, so a client and its requests belong on one thread.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace eng {
namespace {

// curl writes up to CURL_ERROR_SIZE bytes into the request's errorBuffer_, which holds 256.
static_assert(CURL_ERROR_SIZE <= 256, "error buffer too small");

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, and a plain char above 0x7f
           // may be negative.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsTokenChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

// An empty name is refused explicitly, because all_of is true for an empty range.
bool IsValidHeaderName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return IsTokenChar(static_cast<unsigned char>(c));
  });
}

bool IsValidHeaderValue(std::string_view value) {
  // Tab, visible characters and bytes >= 0x80 (UTF-8); no CR, LF, NUL or other controls.
  return std::all_of(value.begin(), value.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c != 0x7f);
  });
}

// Headers the transfer sets itself: letting a caller override them would break the framing.
bool IsTransportHeader(std::string_view name) {
  // Compared without regard to case, so "content-length" is refused as well.
  static constexpr std::string_view kNames[] = {
      "Content-Length", "Transfer-Encoding", "Expect", "Connection",
      "Keep-Alive",     "Upgrade",           "TE",     "Trailer"};
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [&](std::string_view n) { return EqualsNoCase(n, name); });
}

// Returns an empty view for codes not listed, which makes Poll fall back to the reason the server
// sent.
std::string_view ReasonPhrase(int code) {
  switch (code) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Request Entity Too Large";
    case 414: return "Request-URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Requested Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return {};
  }
}

// curl's global setup must come before any other curl use and is not thread-safe in every build,
// so it runs exactly once however many clients are created.
void EnsureCurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// HttpRequest

HttpRequest::HttpRequest(HttpMethod method, std::string url, std::string body)
    : method_(method), url_(std::move(url)), body_(std::move(body)) {}

HttpRequest::~HttpRequest() {
  // A request in flight is owned by its client, so it cannot die with a live handle; this only
  // covers a client that went away without releasing it.
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
  if (headerList_) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
  // The constructor is private, so make_shared cannot reach it.
  return std::shared_ptr<HttpRequest>(new HttpRequest(HttpMethod::Get, std::move(url), {}));
}

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string body) {
  return std::shared_ptr<HttpRequest>(
      new HttpRequest(HttpMethod::Post, std::move(url), std::move(body)));
}

// Refused after sending because the header list has already been built from headers_ by then.
bool HttpRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (sent_ || !IsValidHeaderName(name) || !IsValidHeaderValue(value) || IsTransportHeader(name))
    return false;
  for (auto& h : headers_) {
    if (EqualsNoCase(h.first, name)) {
      // A replaced header keeps its position and the spelling of its first name; only the value
      // changes.
      h.second.assign(value);
      return true;
    }
  }
  headers_.emplace_back(std::string(name), std::string(value));
  return true;
}

void HttpRequest::SetTimeout(int seconds) {
  // Negative values become 0, meaning no limit.
  if (!sent_) timeoutSeconds_ = std::max(0, seconds);
}

void HttpRequest::SetMaxReplyBytes(std::size_t bytes) {
  if (!sent_) maxReplyBytes_ = bytes;
}

void HttpRequest::SetOnComplete(Callback callback) { onComplete_ = std::move(callback); }

// Sets the final state only; running the callback is left to Poll.
void HttpRequest::Finish(int status, std::string error) {
  status_ = status;
  error_ = std::move(error);
  done_ = true;
}

// Frees the curl objects in the order curl needs: the easy handle leaves the multi handle before
// it is cleaned up, and the header list goes last because curl reads it without copying. The
// pointers are cleared, so a second call or the destructor does nothing more. client_ must still
// be set on entry, as the multi handle is reached through it.
void HttpRequest::ReleaseHandle() {
  if (easy_) {
    if (client_) curl_multi_remove_handle(static_cast<CURLM*>(client_->multi_), easy_);
    curl_easy_cleanup(static_cast<CURL*>(easy_));
    easy_ = nullptr;
  }
  if (headerList_) {
    curl_slist_free_all(static_cast<curl_slist*>(headerList_));
    headerList_ = nullptr;
  }
  client_ = nullptr;
}

// Looks for the request in both places a client may hold it, active_ and failedToStart_, and takes
// it out so that a later Poll cannot deliver it.
void HttpRequest::Abort() {
  if (done_ || !sent_) return;
  std::shared_ptr<HttpRequest> keep;  // the client's reference may be the last one
  if (client_) {
    HttpClient* client = client_;
    auto it = client->active_.find(this);
    if (it != client->active_.end()) {
      // Moved out before the erase: otherwise dropping the last reference would destroy this
      // object while Abort is still running.
      keep = std::move(it->second);
      client->active_.erase(it);
    }
    auto& failed = client->failedToStart_;
    for (auto f = failed.begin(); f != failed.end(); ++f) {
      if (f->first.get() == this) {
        keep = std::move(f->first);
        failed.erase(f);
        break;
      }
    }
  }
  ReleaseHandle();
  aborted_ = true;
  // Dropping the callback also releases whatever it captured.
  onComplete_ = nullptr;
  Finish(0, "Request aborted");
}

// curl's write callback. Returning fewer bytes than were offered makes curl end the transfer with
// an error, and replyTooLarge_ tells Poll the real cause.
std::size_t HttpRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto* r = static_cast<HttpRequest*>(self);
  const std::size_t n = size * count;
  // Compares with the room left instead of adding, so the sum cannot overflow, and the min keeps
  // the subtraction from wrapping below zero. With a limit of 100 and 90 bytes held, a block of 20
  // exceeds the 10 left and is refused.
  if (r->maxReplyBytes_ != 0 && n > r->maxReplyBytes_ - std::min(r->maxReplyBytes_, r->reply_.size())) {
    r->replyTooLarge_ = true;
    return 0;  // stops the transfer
  }
  r->reply_.insert(r->reply_.end(), data, data + n);
  return n;
}

// curl calls this once per header line, and the line is not NUL-terminated, so its length comes
// from n. Returning n tells curl to carry on.
std::size_t HttpRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* r = static_cast<HttpRequest*>(self);
  const std::size_t n = size * count;
  std::string_view line(data, n);
  if (line.substr(0, 5) == "HTTP/") {
    // "HTTP/1.1 404 Not Found\r\n": keep the reason of the last status line.
    r->reasonPhrase_.clear();
    auto first = line.find(' ');
    // The reason starts after the second space. A status line without one, as HTTP/2 replies have,
    // leaves reasonPhrase_ empty.
    if (first != std::string_view::npos) {
      auto second = line.find(' ', first + 1);
      if (second != std::string_view::npos) {
        auto reason = line.substr(second + 1);
        while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n'))
          reason.remove_suffix(1);
        r->reasonPhrase_.assign(reason);
      }
    }
    // Bodies of interim replies (100 Continue) carry no payload; a redirect is not followed,
    // so only the final reply's bytes land in reply_.
  }
  return n;
}

// ---------------------------------------------------------------------------------------------
// HttpClient

HttpClient::HttpClient() {
  EnsureCurlGlobalInit();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  // Emptying the map first means that nothing reached from the loop can find or change the entries
  // being walked.
  auto active = std::move(active_);
  active_.clear();
  for (auto& [raw, request] : active) {
    // Needs multi_ to be alive, so the multi handle is cleaned up only after this loop.
    request->ReleaseHandle();
    request->aborted_ = true;
    request->onComplete_ = nullptr;
    request->Finish(0, "Request aborted");
  }
  for (auto& [request, error] : failedToStart_) {
    // These requests hold no easy handle. Clearing client_ keeps them from pointing at a dead
    // client, and a header list, if built, is freed by the request's destructor.
    request->client_ = nullptr;
    request->aborted_ = true;
    request->onComplete_ = nullptr;
    request->Finish(0, "Request aborted");
  }
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::Default() {
  // Created on first use and destroyed at program exit, which aborts whatever is still in flight.
  static HttpClient client;
  return client;
}

// Returns true even when the transfer cannot start, so that callers have one place to handle
// failure: the request's result after the next Poll.
bool HttpClient::Send(const std::shared_ptr<HttpRequest>& request) {
  if (!request || request->sent_) return false;
  HttpRequest& r = *request;
  r.sent_ = true;
  r.client_ = this;

  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  if (!easy) {
    failedToStart_.emplace_back(request, "Cannot start the transfer");
    return true;
  }
  r.easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
  // Lets Poll get from curl's handle back to the request. The pointer stays valid because active_
  // shares ownership.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, static_cast<void*>(&r));
  // Keeps curl from using signals for its timeouts, which is unsafe in a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(&r));
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, static_cast<void*>(&r));
  // Addresses come from settings and replies: never let them reach file:// and friends.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // 0 leaves the transfer without a time limit.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(r.timeoutSeconds_));
  // A stated length past the limit is refused before any of the body comes in.
  if (r.maxReplyBytes_ != 0)
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxReplyBytes_));
  if (r.method_ == HttpMethod::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // An explicit size lets the body hold NUL bytes; otherwise curl would measure it with strlen.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body_.size()));
    // curl keeps this pointer without copying the data, so body_ must not change until the handle
    // is released.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body_.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }

  curl_slist* list = nullptr;
  for (const auto& [name, value] : r.headers_) {
    // "Name;" is curl's way of sending a header with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    // On failure curl_slist_append returns null and leaves the old list intact, so the list is
    // replaced only on success.
    if (curl_slist* next = curl_slist_append(list, line.c_str())) list = next;
  }
  // An empty "Expect:" stops curl from asking for 100-continue before a body.
  if (curl_slist* next = curl_slist_append(list, "Expect:")) list = next;
  r.headerList_ = list;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    // Cleared so that ReleaseHandle does not clean the handle up twice. The header list stays in
    // the request until Poll releases it.
    r.easy_ = nullptr;
    failedToStart_.emplace_back(request, "Cannot start the transfer");
    return true;
  }
  // From here the client keeps the request alive, even if the caller drops its own pointer.
  active_.emplace(&r, request);
  return true;
}

std::size_t HttpClient::Poll() {
  std::vector<std::shared_ptr<HttpRequest>> finished;
  // The exchange empties the member first, so a request that fails to start from a callback later
  // in this call waits for the next Poll.
  for (auto& [request, error] : std::exchange(failedToStart_, {})) {
    request->ReleaseHandle();
    request->Finish(0, std::move(error));
    finished.push_back(std::move(request));
  }

  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  if (multi) curl_multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = multi ? curl_multi_info_read(multi, &left) : nullptr) {
    if (msg->msg != CURLMSG_DONE) continue;
    // The message is no longer valid once its handle is removed, so what is needed from it is
    // copied now.
    CURL* easy = msg->easy_handle;
    const CURLcode result = msg->data.result;
    HttpRequest* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
    auto it = active_.find(raw);
    if (it == active_.end()) continue;
    // Takes over the client's reference before the erase, so the request survives the rest of this
    // step.
    std::shared_ptr<HttpRequest> request = std::move(it->second);
    active_.erase(it);

    long code = 0;
    // Must be read before ReleaseHandle destroys the easy handle. It stays 0 when no reply
    // arrived.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    std::string error;
    // Tested before the general failure, because a stop from OnBody reaches here as a plain write
    // error. FILESIZE_EXCEEDED covers a length announced beyond the limit.
    if (request->replyTooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
      error = "Reply is larger than " + std::to_string(request->maxReplyBytes_) + " bytes";
      // Swapping with an empty vector gives the memory back, which clear() would not do.
      std::vector<std::uint8_t>().swap(request->reply_);
    } else if (result != CURLE_OK) {
      // The buffer holds curl's detailed message when there is one; the generic text for the
      // result code is the fallback.
      error = request->errorBuffer_[0] ? std::string(request->errorBuffer_)
                                        : std::string(curl_easy_strerror(result));
    } else if (code >= 400) {
      std::string_view reason = ReasonPhrase(static_cast<int>(code));
      if (reason.empty()) reason = request->reasonPhrase_;
      error = "HTTP/1.1 ";
      error += std::to_string(code);
      if (!reason.empty()) {
        error += ' ';
        error += reason;
      }
    }
    request->ReleaseHandle();
    request->Finish(static_cast<int>(code), std::move(error));
    finished.push_back(std::move(request));
  }

  // Callbacks run last, so one that sends or aborts requests sees a consistent client.
  for (auto& request : finished) {
    if (request->aborted_ || !request->onComplete_) continue;
    // Moved out so that it runs once, and so that its captures are released after the call even if
    // the caller keeps the request.
    auto callback = std::move(request->onComplete_);
    request->onComplete_ = nullptr;
    callback(*request);
  }
  // Counted after the callbacks, so transfers they started are included.
  return active_.size();
}

std::size_t HttpClient::PollWait(int maxWaitMilliseconds) {
  // Waits only when there is something to wait for; a request that failed to start can be reported
  // at once.
  if (multi_ && !active_.empty() && failedToStart_.empty())
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, std::max(0, maxWaitMilliseconds),
                    nullptr);
  return Poll();
}

}  // namespace eng
