#pragma once
// The backend's accounts in SQLite (WAL mode for a file database). Access tokens are kept only
// as SHA-256 digests: a stolen database file gives nobody a working token. Safe to call from
// the server's worker threads.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace srv {

struct Account {
  std::int64_t id = 0;
  std::string nickname;
  std::string username;
};

struct SignIn {
  Account account;
  std::string secretKey;  // a new access token, in clear only in this reply
  bool created = false;   // the account did not exist before
};

class BackendDatabase {
 public:
  // path: a file, or ":memory:". Throws std::runtime_error when it cannot be opened or set up.
  explicit BackendDatabase(const std::string& path);
  ~BackendDatabase();
  BackendDatabase(const BackendDatabase&) = delete;
  BackendDatabase& operator=(const BackendDatabase&) = delete;

  // The account of this guest device, made on first sign-in, with a fresh access token.
  // No value when the database fails.
  std::optional<SignIn> GuestSignIn(std::string_view guestDeviceId, std::string_view nickname,
                                    std::string_view phone);
  // The account that owns this access token.
  std::optional<Account> FindByToken(std::string_view secretKey);

  // "wal" for a file database (what PRAGMA journal_mode reports).
  std::string journalMode();

 private:
  std::optional<std::string> IssueToken(std::int64_t accountId);
  std::optional<Account> LoadAccount(std::int64_t accountId);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

// Hex SHA-256 of a text.
std::string Sha256Hex(std::string_view text);
// 32 random bytes from the system's cryptographic generator, as 64 hex digits.
std::string NewSecretToken();

}  // namespace srv
