#include "servers/backend/BackendDatabase.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

namespace srv {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id              INTEGER PRIMARY KEY AUTOINCREMENT,
  guest_device_id TEXT UNIQUE,
  nickname        TEXT NOT NULL DEFAULT '',
  username        TEXT UNIQUE,
  phone           TEXT,
  created_at      INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS access_tokens (
  token_hash  TEXT PRIMARY KEY,
  account_id  INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at  INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS access_tokens_account ON access_tokens(account_id);
)sql";

std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string ToHex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0xf]);
  }
  return out;
}

// One prepared statement; every value goes in through a bound parameter.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& Bind(int index, std::string_view text) {
    if (stmt_)
      sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int index, std::int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  Statement& BindNull(int index) {
    if (stmt_) sqlite3_bind_null(stmt_, index);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const {
    const auto* p = sqlite3_column_text(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db), open_(Exec(db, "BEGIN IMMEDIATE")) {}
  ~Transaction() {
    if (open_) Exec(db_, "ROLLBACK");
  }
  bool ok() const { return open_; }
  bool Commit() {
    if (!open_) return false;
    open_ = false;
    return Exec(db_, "COMMIT");
  }

 private:
  sqlite3* db_;
  bool open_;
};

}  // namespace

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  return ToHex(digest, size);
}

std::string NewSecretToken() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random source");
  return ToHex(bytes, sizeof bytes);
}

BackendDatabase::BackendDatabase(const std::string& path) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open backend database " + path + ": " + why);
  }
  sqlite3_busy_timeout(db_, 5000);
  if (!Exec(db_, "PRAGMA journal_mode=WAL") || !Exec(db_, "PRAGMA synchronous=NORMAL") ||
      !Exec(db_, "PRAGMA foreign_keys=ON") || !Exec(db_, kSchema)) {
    std::string why = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot set up backend database " + path + ": " + why);
  }
}

BackendDatabase::~BackendDatabase() { sqlite3_close(db_); }

std::string BackendDatabase::journalMode() {
  std::lock_guard lock(mutex_);
  Statement q(db_, "PRAGMA journal_mode");
  return q.Step() == SQLITE_ROW ? q.Text(0) : std::string();
}

std::optional<Account> BackendDatabase::LoadAccount(std::int64_t accountId) {
  Statement q(db_, "SELECT id, nickname, username FROM accounts WHERE id = ?1");
  q.Bind(1, accountId);
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  return Account{q.Int(0), q.Text(1), q.Text(2)};
}

std::optional<std::string> BackendDatabase::IssueToken(std::int64_t accountId) {
  std::string token = NewSecretToken();
  Statement insert(db_,
                   "INSERT INTO access_tokens (token_hash, account_id, created_at) "
                   "VALUES (?1, ?2, ?3)");
  insert.Bind(1, Sha256Hex(token)).Bind(2, accountId).Bind(3, NowSeconds());
  if (insert.Step() != SQLITE_DONE) return std::nullopt;
  return token;
}

std::optional<SignIn> BackendDatabase::GuestSignIn(std::string_view guestDeviceId,
                                                   std::string_view nickname,
                                                   std::string_view phone) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (!tx.ok()) return std::nullopt;

  SignIn result;
  std::optional<std::int64_t> id;
  {
    Statement find(db_, "SELECT id FROM accounts WHERE guest_device_id = ?1");
    find.Bind(1, guestDeviceId);
    if (find.Step() == SQLITE_ROW) id = find.Int(0);
  }
  if (!id) {
    Statement insert(db_,
                     "INSERT INTO accounts (guest_device_id, nickname, phone, created_at) "
                     "VALUES (?1, ?2, ?3, ?4)");
    insert.Bind(1, guestDeviceId).Bind(2, nickname).Bind(4, NowSeconds());
    if (phone.empty()) insert.BindNull(3); else insert.Bind(3, phone);
    if (insert.Step() != SQLITE_DONE) return std::nullopt;
    id = sqlite3_last_insert_rowid(db_);
    Statement name(db_, "UPDATE accounts SET username = 'guest' || id WHERE id = ?1");
    name.Bind(1, *id);
    if (name.Step() != SQLITE_DONE) return std::nullopt;
    result.created = true;
  }
  auto account = LoadAccount(*id);
  auto token = IssueToken(*id);
  if (!account || !token || !tx.Commit()) return std::nullopt;
  result.account = std::move(*account);
  result.secretKey = std::move(*token);
  return result;
}

std::optional<Account> BackendDatabase::FindByToken(std::string_view secretKey) {
  if (secretKey.empty()) return std::nullopt;
  std::lock_guard lock(mutex_);
  Statement q(db_,
              "SELECT a.id, a.nickname, a.username FROM access_tokens t "
              "JOIN accounts a ON a.id = t.account_id WHERE t.token_hash = ?1");
  q.Bind(1, Sha256Hex(secretKey));
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  return Account{q.Int(0), q.Text(1), q.Text(2)};
}

}  // namespace srv
