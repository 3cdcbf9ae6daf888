#pragma once
// The backend's data on a PostgreSQL server, through libpq, so that several backend processes
// can serve the same players: the same tables and answers as the SQLite storage, with the
// database's own transactions and row locks (not a lock of this process) keeping sign-ins,
// parameter batches and score posts atomic across processes. A commit is acknowledged only
// once the server has it on disk (synchronous_commit as the server is set up; keep it on).
//
// Each calling thread takes one connection of a small pool; statements are prepared once per
// connection. The schema is made on first start; starts of several processes at once wait on
// one another for it. Ranks count the board's index (points > x), so a rank or a page deep in
// a large board costs more than on the SQLite storage, which keeps per-prefix counts.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "servers/backend/BackendStorage.h"

namespace srv {

class PostgresStorage final : public BackendStorage {
 public:
  // address: a libpq connection address ("postgresql://user@127.0.0.1:5432/db?..."). Throws
  // std::runtime_error when the server cannot be reached or the schema cannot be made.
  explicit PostgresStorage(const std::string& address, std::function<std::int64_t()> clock = {},
                           std::chrono::seconds tokenLifetime = kDefaultAccessTokenLifetime,
                           int connections = 8);
  ~PostgresStorage() override;
  PostgresStorage(const PostgresStorage&) = delete;
  PostgresStorage& operator=(const PostgresStorage&) = delete;

  std::optional<SignIn> GuestSignIn(std::string_view guestDeviceId, std::string_view nickname,
                                    std::string_view phone) override;
  std::optional<SignIn> GameServicesSignIn(std::string_view subject, std::string_view email,
                                           std::string_view nickname) override;
  std::optional<Account> FindByToken(std::string_view secretKey) override;
  bool RevokeToken(std::string_view secretKey) override;
  std::optional<Account> UpdateNickname(std::int64_t accountId,
                                        std::string_view nickname) override;
  std::optional<std::vector<ParameterState>> ReadParameters(
      std::int64_t accountId, std::int64_t eventId,
      const std::vector<const ParameterInfo*>& parameters) override;
  std::optional<ParameterBatch> WriteParameters(
      std::int64_t accountId, const std::vector<ParameterUpdate>& updates) override;
  std::optional<PostedPoints> PostPoints(std::int64_t accountId, std::int64_t event,
                                         std::int64_t traceId, std::int64_t points,
                                         std::int64_t clientTimestamp) override;
  std::optional<BoardPage> ReadBoard(std::int64_t accountId, std::int64_t event,
                                     std::int64_t offset, std::int64_t limit) override;
  std::optional<std::vector<std::int64_t>> SeedBoard(
      std::int64_t event, const std::vector<BoardSeed>& seeds) override;
  bool SetPushToken(std::int64_t accountId, std::string_view fcmId) override;
  bool ReadPushToken(std::int64_t accountId, std::optional<std::string>& out) override;
  bool SetCloudRecord(std::int64_t accountId, std::string_view data) override;
  bool ReadCloudRecord(std::int64_t accountId, std::optional<std::string>& out) override;
  bool RecordReferral(std::string_view appKey, std::string_view body) override;
  std::optional<std::vector<ReferralRecord>> ReadReferrals() override;

  class Connection;

 private:
  // A connection of the pool, held by one thread until the lease ends.
  class Lease {
   public:
    Lease(PostgresStorage& owner, Connection* connection) : owner_(owner), c_(connection) {}
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection& operator*() const { return *c_; }
    Connection* operator->() const { return c_; }

   private:
    PostgresStorage& owner_;
    Connection* c_;
  };
  Lease Take();
  std::optional<SignIn> FinishSignIn(Connection& c, std::int64_t id, bool created);
  std::int64_t Now() const;

  struct CachedToken {
    Account account;
    std::int64_t expiresAt = 0;
    std::chrono::steady_clock::time_point checkedAt;
  };

  std::function<std::int64_t()> clock_;
  std::chrono::seconds tokenLifetime_;

  std::mutex poolMutex_;  // the free list only; what must be atomic is the database's to keep
  std::condition_variable connectionFreed_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<Connection*> free_;

  std::mutex tokenMutex_;
  std::unordered_map<std::string, CachedToken> tokens_;
};

}  // namespace srv
