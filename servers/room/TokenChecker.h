#pragma once
// Checks sign-ins against the backend off the service thread: a few worker threads ask the
// backend's GET "user/me" with the access token and hand back the account id it names. The
// service thread submits and collects; neither side blocks the other.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace srv {

class TokenChecker {
 public:
  // The account id behind a token, or none (unknown token, backend unreachable).
  using Check = std::function<std::optional<std::int64_t>(const std::string& token)>;

  struct Result {
    std::uint64_t ticket = 0;
    std::optional<std::int64_t> accountId;
  };

  // backendUrl: "http://host:port/". A custom check replaces the HTTP call (tests of the
  // protocol alone, benchmarks without a backend).
  TokenChecker(std::string backendUrl, Check custom, int workers);
  ~TokenChecker();
  TokenChecker(const TokenChecker&) = delete;
  TokenChecker& operator=(const TokenChecker&) = delete;

  void Submit(std::uint64_t ticket, std::string token);
  // Moves the finished checks into `out` (cleared first).
  void Collect(std::vector<Result>& out);

  // The HTTP check itself: GET <backend>api/standalone/user/me with the "SecretKey" header.
  static std::optional<std::int64_t> AskBackend(const std::string& backendUrl, const std::string& token);

 private:
  void Work();

  std::string backendUrl_;
  Check check_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::uint64_t, std::string>> pending_;
  std::vector<Result> done_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace srv
