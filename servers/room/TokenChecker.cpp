/*
 * Checks access tokens on worker threads, so a slow backend holds up neither Submit nor Collect. A
 * ticket and its token wait in pending_, a worker runs the check, and the outcome lands in done_
 * until the next Collect. One mutex guards both queues and the stop flag. Results arrive in the
 * order checks finish, so the ticket is what ties an answer to its request.
 */
#include "servers/room/TokenChecker.h"

#include <httplib.h>

#include "platform/data/Json.h"

namespace srv {

TokenChecker::TokenChecker(std::string backendUrl, Check custom, int workers)
    : backendUrl_(std::move(backendUrl)), check_(std::move(custom)) {
  if (!check_) {
    check_ = [url = backendUrl_](const std::string& token) { return AskBackend(url, token); };
  }
  // Started last, once check_ is set, since a worker may use it at once. A count of 0 or less
  // still gives one worker.
  for (int i = 0; i < std::max(1, workers); ++i) threads_.emplace_back([this] { Work(); });
}

// Tokens still queued are dropped without a result, while a check under way is finished first, so
// the join can last as long as that call.
TokenChecker::~TokenChecker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void TokenChecker::Submit(std::uint64_t ticket, std::string token) {
  {
    std::lock_guard lock(mutex_);
    pending_.emplace_back(ticket, std::move(token));
  }
  wake_.notify_one();
}

void TokenChecker::Collect(std::vector<Result>& out) {
  out.clear();
  std::lock_guard lock(mutex_);
  // Swapping hands the caller's emptied buffer to the workers, which saves allocations when the
  // same vector is passed each time.
  out.swap(done_);
}

void TokenChecker::Work() {
  for (;;) {
    std::pair<std::uint64_t, std::string> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (stopping_) return;
      job = std::move(pending_.front());
      pending_.pop_front();
    }
    // Runs with the mutex released; held here, one slow check would block the other workers and
    // the submitting thread.
    Result result{job.first, check_(job.second)};
    std::lock_guard lock(mutex_);
    done_.push_back(result);
  }
}

std::optional<std::int64_t> TokenChecker::AskBackend(const std::string& backendUrl, const std::string& token) {
  if (backendUrl.empty() || token.empty()) return std::nullopt;
  // The header value must not be able to add headers of its own.
  for (char c : token)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
  std::string base = backendUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  httplib::Client client(base);
  client.set_connection_timeout(2, 0);
  client.set_read_timeout(3, 0);
  auto res = client.Get("/api/standalone/user/me", httplib::Headers{{"SecretKey", token}});
  if (!res || res->status != 200) return std::nullopt;
  auto json = eng::ParseJson(res->body);
  if (!json || !json->is_object()) return std::nullopt;
  auto status = json->find("status");
  // The body carries a status of its own, and HTTP 200 alone does not count as a valid sign-in.
  if (status == json->end() || !status->is_number_integer() || status->get<int>() != 200) return std::nullopt;
  auto data = json->find("data");
  if (data == json->end() || !data->is_object()) return std::nullopt;
  auto id = data->find("Id");
  if (id == data->end() || !id->is_number_integer()) return std::nullopt;
  return id->get<std::int64_t>();
}

}  // namespace srv
