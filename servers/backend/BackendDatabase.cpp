#include "servers/backend/BackendDatabase.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <map>
#include <algorithm>
#include <utility>
#include <stdexcept>

#include "servers/backend/SqliteStatement.h"

namespace srv {
namespace {

using sql::Exec;
using sql::Statement;
using sql::Transaction;

// New tables only ever get added (CREATE ... IF NOT EXISTS), so a database file made by an
// older server opens as it is.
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
CREATE TABLE IF NOT EXISTS game_services_accounts (
  subject     TEXT PRIMARY KEY,
  account_id  INTEGER NOT NULL UNIQUE REFERENCES accounts(id) ON DELETE CASCADE,
  email       TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS parameters (
  account_id  INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  event_id    INTEGER NOT NULL,
  name        TEXT NOT NULL,
  value,
  PRIMARY KEY (account_id, event_id, name)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS score_posts (
  id               INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id       INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  trace_id         INTEGER NOT NULL,
  event            INTEGER NOT NULL,
  points           INTEGER NOT NULL,
  client_timestamp INTEGER NOT NULL,
  posted_at        INTEGER NOT NULL,
  UNIQUE (account_id, trace_id)
);
CREATE TABLE IF NOT EXISTS board_points (
  event       INTEGER NOT NULL,
  account_id  INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  points      INTEGER NOT NULL,
  reached     INTEGER NOT NULL,
  PRIMARY KEY (event, account_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS board_points_rank
  ON board_points(event, points DESC, reached, account_id);
CREATE TABLE IF NOT EXISTS board_counts (
  event       INTEGER NOT NULL,
  level       INTEGER NOT NULL,
  prefix      INTEGER NOT NULL,
  entries     INTEGER NOT NULL,
  PRIMARY KEY (event, level, prefix)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS push_tokens (
  account_id  INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  fcm_id      TEXT NOT NULL,
  updated_at  INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS cloud_records (
  account_id  INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  data        TEXT NOT NULL,
  updated_at  INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS referrals (
  id           INTEGER PRIMARY KEY AUTOINCREMENT,
  app_key      TEXT NOT NULL,
  body         TEXT NOT NULL,
  received_at  INTEGER NOT NULL
);
)sql";

// The parameter a board row shows as the player's picture.
constexpr const char* kAvatarParameter = "PlayerAvatar";

std::int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// How long a checked token is taken on trust before the database is asked again. A revoked
// token leaves the cache at once; this only bounds what a change made outside this server
// (another process on the same file) takes to be seen.
constexpr auto kTokenCacheTime = std::chrono::seconds(10);
constexpr std::size_t kMaxCachedTokens = 100'000;
// Posts waiting together go into one transaction, up to this many.
constexpr std::size_t kMaxPostsPerCommit = 64;
// How long a commit waits at most for the posts it expects to join it.
constexpr auto kGatherTime = std::chrono::microseconds(500);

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

void BindValue(Statement& s, int index, const ParameterValue& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) s.Bind(index, *i);
  else if (const auto* d = std::get_if<double>(&value)) s.Bind(index, *d);
  else s.Bind(index, std::get<std::string>(value));
}

ParameterValue ColumnValue(const Statement& s, int column, ParameterType type) {
  switch (type) {
    case ParameterType::Int: return s.Int(column);
    case ParameterType::Float: return s.Double(column);
    case ParameterType::Text: break;
  }
  return s.Text(column);
}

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

BackendDatabase::BackendDatabase(const std::string& path, std::function<std::int64_t()> clock,
                                 std::chrono::seconds tokenLifetime)
    : clock_(std::move(clock)), tokenLifetime_(tokenLifetime) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open backend database " + path + ": " + why);
  }
  sqlite3_busy_timeout(db_, 5000);
  // FULL: the journal is synced at every commit, so nothing answered as done is lost when the
  // machine goes down; grouping the score posts keeps that affordable.
  if (!Exec(db_, "PRAGMA journal_mode=WAL") || !Exec(db_, "PRAGMA synchronous=FULL") ||
      !Exec(db_, "PRAGMA foreign_keys=ON") || !Exec(db_, kSchema)) {
    std::string why = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot set up backend database " + path + ": " + why);
  }
  // A board of a million accounts is about 100 MB: keep its hot pages in the process.
  Exec(db_, "PRAGMA cache_size=-65536");
  statements_ = std::make_unique<sql::StatementCache>(db_);
  if (journalMode() == "wal") StartCheckpointer(path);
}

BackendDatabase::~BackendDatabase() {
  {
    std::lock_guard lock(checkpointMutex_);
    closing_ = true;
  }
  checkpointWanted_.notify_all();
  if (checkpointer_.joinable()) checkpointer_.join();
  statements_.reset();
  sqlite3_close(db_);  // the last connection to close checkpoints what is left
}

// Copying the journal back into the database file (and syncing it) takes milliseconds; done
// inside a commit, it would hold up every post waiting on that commit. So the connection that
// serves never checkpoints itself: once the journal passes kCheckpointPages, a thread of its
// own copies it back, on a connection of its own.
namespace {
constexpr int kCheckpointPages = 1000;
}

void BackendDatabase::StartCheckpointer(const std::string& path) {
  Exec(db_, "PRAGMA wal_autocheckpoint=0");
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int pages) {
        if (pages >= kCheckpointPages) {
          auto* database = static_cast<BackendDatabase*>(self);
          {
            std::lock_guard lock(database->checkpointMutex_);
            database->checkpointDue_ = true;
          }
          database->checkpointWanted_.notify_one();
        }
        return SQLITE_OK;
      },
      this);
  checkpointer_ = std::thread([this, path] {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return;
    }
    sqlite3_busy_timeout(db, 5000);
    Exec(db, "PRAGMA synchronous=FULL");
    std::unique_lock lock(checkpointMutex_);
    while (true) {
      checkpointWanted_.wait(lock, [this] { return checkpointDue_ || closing_; });
      if (closing_) break;
      checkpointDue_ = false;
      lock.unlock();
      // Most of the copying happens while posts go on; under steady posting that never
      // catches up with the journal's end, so the last few pages are copied with the writer
      // held, which lets the next commit start the journal over instead of growing it.
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      {
        std::lock_guard writer(mutex_);
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      }
      lock.lock();
    }
    sqlite3_close(db);
  });
}

std::int64_t BackendDatabase::Now() const { return clock_ ? clock_() : SystemSeconds(); }

std::string BackendDatabase::journalMode() {
  std::lock_guard lock(mutex_);
  Statement q(*statements_, "PRAGMA journal_mode");
  return q.Step() == SQLITE_ROW ? q.Text(0) : std::string();
}

// ---- Accounts ----

std::optional<Account> BackendDatabase::LoadAccount(std::int64_t accountId) {
  Statement q(*statements_, "SELECT id, nickname, username FROM accounts WHERE id = ?1");
  q.Bind(1, accountId);
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  return Account{q.Int(0), q.Text(1), q.Text(2)};
}

std::optional<std::string> BackendDatabase::IssueToken(std::int64_t accountId) {
  std::string token = NewSecretToken();
  Statement insert(*statements_,
                   "INSERT INTO access_tokens (token_hash, account_id, created_at) "
                   "VALUES (?1, ?2, ?3)");
  insert.Bind(1, Sha256Hex(token)).Bind(2, accountId).Bind(3, Now());
  if (insert.Step() != SQLITE_DONE) return std::nullopt;
  return token;
}

std::optional<std::int64_t> BackendDatabase::NewAccount(std::string_view usernamePrefix,
                                                        std::string_view nickname) {
  Statement insert(*statements_, "INSERT INTO accounts (nickname, created_at) VALUES (?1, ?2)");
  insert.Bind(1, nickname).Bind(2, Now());
  if (insert.Step() != SQLITE_DONE) return std::nullopt;
  const std::int64_t id = sqlite3_last_insert_rowid(db_);
  Statement name(*statements_, "UPDATE accounts SET username = ?1 || id WHERE id = ?2");
  name.Bind(1, usernamePrefix).Bind(2, id);
  if (name.Step() != SQLITE_DONE) return std::nullopt;
  return id;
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
    Statement find(*statements_, "SELECT id FROM accounts WHERE guest_device_id = ?1");
    find.Bind(1, guestDeviceId);
    if (find.Step() == SQLITE_ROW) id = find.Int(0);
  }
  if (!id) {
    id = NewAccount("guest", nickname);
    if (!id) return std::nullopt;
    Statement device(*statements_, "UPDATE accounts SET guest_device_id = ?1, phone = ?2 WHERE id = ?3");
    device.Bind(1, guestDeviceId).Bind(3, *id);
    if (phone.empty()) device.BindNull(2); else device.Bind(2, phone);
    if (device.Step() != SQLITE_DONE) return std::nullopt;
    result.created = true;
  }
  auto account = LoadAccount(*id);
  auto token = IssueToken(*id);
  if (!account || !token || !tx.Commit()) return std::nullopt;
  result.account = std::move(*account);
  result.secretKey = std::move(*token);
  return result;
}

std::optional<SignIn> BackendDatabase::GameServicesSignIn(std::string_view subject,
                                                          std::string_view email,
                                                          std::string_view nickname) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (!tx.ok()) return std::nullopt;

  SignIn result;
  std::optional<std::int64_t> id;
  {
    Statement find(*statements_, "SELECT account_id FROM game_services_accounts WHERE subject = ?1");
    find.Bind(1, subject);
    if (find.Step() == SQLITE_ROW) id = find.Int(0);
  }
  if (!id) {
    id = NewAccount("user", nickname);
    if (!id) return std::nullopt;
    Statement link(*statements_,
                   "INSERT INTO game_services_accounts (subject, account_id, email) "
                   "VALUES (?1, ?2, ?3)");
    link.Bind(1, subject).Bind(2, *id).Bind(3, email);
    if (link.Step() != SQLITE_DONE) return std::nullopt;
    result.created = true;
  } else if (!email.empty()) {
    // The provider's address may have changed since the first sign-in.
    Statement update(*statements_, "UPDATE game_services_accounts SET email = ?1 WHERE subject = ?2");
    update.Bind(1, email).Bind(2, subject);
    if (update.Step() != SQLITE_DONE) return std::nullopt;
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
  const std::int64_t now = Now();
  const auto checked = std::chrono::steady_clock::now();
  auto cached = [&]() -> std::optional<Account> {
    std::lock_guard tokens(tokenMutex_);
    if (auto it = tokens_.find(secretKey); it != tokens_.end()) {
      if (now < it->second.expiresAt && checked - it->second.checkedAt < kTokenCacheTime)
        return it->second.account;
      tokens_.erase(it);
    }
    return std::nullopt;
  };
  // A remembered token needs no database, so it does not wait for a commit in progress.
  if (auto account = cached()) return account;
  std::lock_guard lock(mutex_);
  // Looked up and remembered with the database held, so a revoke (which holds it too) cannot
  // fall between the two and leave a revoked token remembered.
  Statement q(*statements_,
              "SELECT a.id, a.nickname, a.username, t.created_at FROM access_tokens t "
              "JOIN accounts a ON a.id = t.account_id WHERE t.token_hash = ?1");
  q.Bind(1, Sha256Hex(secretKey));
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  const std::int64_t expiresAt = q.Int(3) + tokenLifetime_.count();
  if (now >= expiresAt) return std::nullopt;
  Account account{q.Int(0), q.Text(1), q.Text(2)};
  std::lock_guard tokens(tokenMutex_);
  if (tokens_.size() >= kMaxCachedTokens) tokens_.clear();
  tokens_[std::string(secretKey)] = CachedToken{account, expiresAt, checked};
  return account;
}

bool BackendDatabase::RevokeToken(std::string_view secretKey) {
  std::lock_guard lock(mutex_);
  {
    std::lock_guard tokens(tokenMutex_);
    if (auto it = tokens_.find(secretKey); it != tokens_.end()) tokens_.erase(it);
  }
  Statement q(*statements_, "DELETE FROM access_tokens WHERE token_hash = ?1");
  q.Bind(1, Sha256Hex(secretKey));
  return q.Step() == SQLITE_DONE;
}

std::optional<Account> BackendDatabase::UpdateNickname(std::int64_t accountId,
                                                       std::string_view nickname) {
  std::lock_guard lock(mutex_);
  Statement update(*statements_, "UPDATE accounts SET nickname = ?1 WHERE id = ?2");
  update.Bind(1, nickname).Bind(2, accountId);
  if (update.Step() != SQLITE_DONE) return std::nullopt;
  auto account = LoadAccount(accountId);
  // Calls that follow must see the new name, not the one cached with the token.
  std::lock_guard tokens(tokenMutex_);
  if (account)
    for (auto& [token, cached] : tokens_)
      if (cached.account.id == accountId) cached.account = *account;
  return account;
}

// ---- Player parameters ----

std::optional<std::optional<ParameterValue>> BackendDatabase::LoadParameter(
    std::int64_t accountId, std::int64_t eventId, const ParameterInfo& parameter) {
  Statement q(*statements_,
              "SELECT value FROM parameters WHERE account_id = ?1 AND event_id = ?2 AND name = ?3");
  q.Bind(1, accountId).Bind(2, eventId).Bind(3, parameter.name);
  const int step = q.Step();
  if (step == SQLITE_DONE) return std::optional<ParameterValue>();
  if (step != SQLITE_ROW) return std::nullopt;
  return std::optional<ParameterValue>(ColumnValue(q, 0, parameter.type));
}

std::optional<std::vector<ParameterState>> BackendDatabase::ReadParameters(
    std::int64_t accountId, std::int64_t eventId,
    const std::vector<const ParameterInfo*>& parameters) {
  std::lock_guard lock(mutex_);
  std::vector<ParameterState> out;
  out.reserve(parameters.size());
  for (const auto* p : parameters) {
    auto stored = LoadParameter(accountId, eventId, *p);
    if (!stored) return std::nullopt;
    out.push_back({p, std::move(*stored), true});
  }
  return out;
}

std::optional<ParameterBatch> BackendDatabase::WriteParameters(
    std::int64_t accountId, const std::vector<ParameterUpdate>& updates) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (!tx.ok()) return std::nullopt;
  Statement upsert(*statements_,
                   "INSERT INTO parameters (account_id, event_id, name, value) "
                   "VALUES (?1, ?2, ?3, ?4) "
                   "ON CONFLICT (account_id, event_id, name) DO UPDATE SET value = excluded.value");
  if (!upsert.ok()) return std::nullopt;

  ParameterBatch batch;
  batch.items.reserve(updates.size());
  for (std::size_t i = 0; i < updates.size(); ++i) {
    const auto& u = updates[i];
    auto stored = LoadParameter(accountId, u.eventId, *u.parameter);
    if (!stored) return std::nullopt;
    if (!u.value) {
      if (u.operation != ParameterOperation::Replace) {
        batch.items.clear();
        batch.refusal = "Item " + std::to_string(i) + ": " + u.parameter->name + " needs a value";
        return batch;
      }
      // Nothing to apply: a client that never had the value must not wipe the stored one.
      batch.items.push_back({u.parameter, std::move(*stored), false});
      continue;
    }
    std::string error;
    auto next = ApplyOperation(*u.parameter, u.operation,
                               stored->value_or(DefaultValue(u.parameter->type)), *u.value, error);
    if (!next) {
      batch.items.clear();
      batch.refusal = "Item " + std::to_string(i) + ": " + error;
      return batch;  // rolled back: a batch is applied whole or not at all
    }
    upsert.Reset();
    upsert.Bind(1, accountId).Bind(2, u.eventId).Bind(3, u.parameter->name);
    BindValue(upsert, 4, *next);
    if (upsert.Step() != SQLITE_DONE) return std::nullopt;
    batch.items.push_back({u.parameter, std::move(*next), true});
  }
  if (!tx.Commit()) return std::nullopt;
  return batch;
}

// ---- Leaderboards ----
//
// A rank is 1 + the number of accounts with more points. Counting those rows one by one costs
// as much as the rank is deep, so each event also keeps exact counts of its totals by prefix:
// at level L (0..7) the count of accounts whose points >> (8 * L) equal the prefix. The number
// of totals above x is then, summed over the levels, the counts of the prefixes that share
// x's parent and come after x's own prefix: at most 255 entries per level.

namespace {

constexpr int kCountLevels = 8;  // 8 bits a level cover the whole non-negative 64-bit range

}  // namespace

bool BackendDatabase::AdjustCounts(std::int64_t event, std::optional<std::int64_t> before,
                                   std::optional<std::int64_t> after) {
  Statement add(*statements_,
                "INSERT INTO board_counts (event, level, prefix, entries) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (event, level, prefix) DO UPDATE SET "
                "entries = entries + excluded.entries");
  for (std::int64_t level = 0; level < kCountLevels; ++level) {
    const int shift = static_cast<int>(level) * 8;
    const auto oldPrefix = before ? std::optional<std::int64_t>(*before >> shift) : std::nullopt;
    const auto newPrefix = after ? std::optional<std::int64_t>(*after >> shift) : std::nullopt;
    if (oldPrefix == newPrefix) continue;
    for (const auto& [prefix, delta] : {std::pair{oldPrefix, std::int64_t{-1}},
                                        std::pair{newPrefix, std::int64_t{1}}}) {
      if (!prefix) continue;
      add.Reset().Bind(1, event).Bind(2, level).Bind(3, *prefix).Bind(4, delta);
      if (add.Step() != SQLITE_DONE) return false;
    }
  }
  return true;
}

std::optional<std::int64_t> BackendDatabase::CountAbove(std::int64_t event,
                                                        std::int64_t points) {
  // At each level only the siblings of x's prefix (one parent, 256 prefixes) matter. Sum the
  // shorter side: the prefixes after x's, or the parent's own count less those up to x's.
  Statement sum(*statements_,
                "SELECT COALESCE(SUM(entries), 0) FROM board_counts "
                "WHERE event = ?1 AND level = ?2 AND prefix >= ?3 AND prefix <= ?4");
  Statement parent(*statements_,
                   "SELECT entries FROM board_counts WHERE event = ?1 AND level = ?2 AND prefix = ?3");
  std::int64_t above = 0;
  // The levels where x's prefix is 0 need no walk: every total with a nonzero prefix there is
  // above x, and that is all totals less those under the lowest such level's prefix 0. Most
  // totals are far below 2^56, so this saves most of the levels' statements.
  std::int64_t zeroFrom = 0;  // the lowest level from which x's prefixes are all 0
  while (zeroFrom < kCountLevels && (points >> (zeroFrom * 8)) != 0) ++zeroFrom;
  if (zeroFrom < kCountLevels - 1) {
    Statement all(*statements_,
                  "SELECT COALESCE(SUM(entries), 0) FROM board_counts WHERE event = ?1 AND level = ?2");
    all.Bind(1, event).Bind(2, std::int64_t{kCountLevels - 1});
    if (all.Step() != SQLITE_ROW) return std::nullopt;
    parent.Reset().Bind(1, event).Bind(2, zeroFrom).Bind(3, std::int64_t{0});
    const int step = parent.Step();
    if (step != SQLITE_ROW && step != SQLITE_DONE) return std::nullopt;
    above = all.Int(0) - (step == SQLITE_ROW ? parent.Int(0) : 0);
  } else {
    zeroFrom = kCountLevels;
  }
  for (std::int64_t level = 0; level < zeroFrom; ++level) {
    const std::int64_t prefix = points >> (level * 8);
    const std::int64_t first = prefix & ~std::int64_t{0xff};
    if ((prefix & 0xff) >= 0x80 || level == kCountLevels - 1) {
      sum.Reset().Bind(1, event).Bind(2, level).Bind(3, prefix + 1).Bind(4, prefix | 0xff);
      if (sum.Step() != SQLITE_ROW) return std::nullopt;
      above += sum.Int(0);
      continue;
    }
    parent.Reset().Bind(1, event).Bind(2, level + 1).Bind(3, prefix >> 8);
    const int step = parent.Step();
    if (step != SQLITE_ROW && step != SQLITE_DONE) return std::nullopt;
    const std::int64_t all = step == SQLITE_ROW ? parent.Int(0) : 0;
    sum.Reset().Bind(1, event).Bind(2, level).Bind(3, first).Bind(4, prefix);
    if (sum.Step() != SQLITE_ROW) return std::nullopt;
    above += all - sum.Int(0);
  }
  return above;
}

std::optional<std::optional<std::int64_t>> BackendDatabase::PointsOf(std::int64_t accountId,
                                                                     std::int64_t event) {
  Statement q(*statements_, "SELECT points FROM board_points WHERE event = ?1 AND account_id = ?2");
  q.Bind(1, event).Bind(2, accountId);
  const int step = q.Step();
  if (step == SQLITE_DONE) return std::optional<std::int64_t>();
  if (step != SQLITE_ROW) return std::nullopt;
  return std::optional<std::int64_t>(q.Int(0));
}

std::optional<BoardStanding> BackendDatabase::Standing(std::int64_t accountId,
                                                       std::int64_t event) {
  auto points = PointsOf(accountId, event);
  if (!points) return std::nullopt;
  if (!*points) return BoardStanding{};
  auto above = CountAbove(event, **points);
  if (!above) return std::nullopt;
  return BoardStanding{*above + 1, **points};
}

struct BackendDatabase::PendingPost {
  std::int64_t accountId, event, traceId, points, clientTimestamp;
  std::optional<PostedPoints> result;
  bool done = false;
};

std::optional<PostedPoints> BackendDatabase::PostPoints(std::int64_t accountId,
                                                        std::int64_t event,
                                                        std::int64_t traceId,
                                                        std::int64_t points,
                                                        std::int64_t clientTimestamp) {
  PendingPost post{accountId, event, traceId, points, clientTimestamp, std::nullopt, false};
  // Group commit: the first waiting post commits itself and whatever queued up behind it
  // while the previous group was syncing; the others wait for the commit that holds them.
  std::unique_lock lock(postMutex_);
  postQueue_.push_back(&post);
  if (gathering_ && postQueue_.size() >= lastGroupSize_) postArrived_.notify_one();
  while (!post.done) {
    if (committing_) {
      postsDone_.wait(lock);
      continue;
    }
    committing_ = true;
    // Under steady load the posts of the last group come back at about the same time. A commit
    // that does not block (a fast disk, or memory) would otherwise leave before they queue, and
    // every commit would carry one or two posts, each paying a commit's writes and locks alone.
    // So wait a moment for as many as the last group had, never longer than kGatherTime.
    if (postQueue_.size() < lastGroupSize_) {
      gathering_ = true;
      postArrived_.wait_for(lock, kGatherTime,
                            [this] { return postQueue_.size() >= lastGroupSize_; });
      gathering_ = false;
    }
    const std::size_t take = std::min(postQueue_.size(), kMaxPostsPerCommit);
    lastGroupSize_ = take;
    std::vector<PendingPost*> group(postQueue_.begin(), postQueue_.begin() + take);
    postQueue_.erase(postQueue_.begin(), postQueue_.begin() + take);
    lock.unlock();
    CommitGroup(group);
    lock.lock();
    for (auto* p : group) p->done = true;
    committing_ = false;
    postsDone_.notify_all();
  }
  return post.result;
}

void BackendDatabase::CommitGroup(const std::vector<PendingPost*>& group) {
  std::lock_guard lock(mutex_);
  // Straight through first; only a group in which a post failed is run again with a savepoint
  // per post, so that the failing one leaves the others of its group standing.
  if (!ApplyGroup(group, false)) ApplyGroup(group, true);
}

bool BackendDatabase::ApplyGroup(const std::vector<PendingPost*>& group, bool savepoints) {
  Transaction tx(db_);
  if (!tx.ok()) {
    for (auto* post : group) post->result.reset();
    return true;
  }
  for (auto* post : group) {
    if (!savepoints) {
      post->result = ApplyPost(*post);
      if (!post->result) return false;  // rolled back whole; run again post by post
      continue;
    }
    Statement(*statements_, "SAVEPOINT post").Step();
    post->result = ApplyPost(*post);
    if (post->result) {
      Statement(*statements_, "RELEASE post").Step();
    } else {
      Statement(*statements_, "ROLLBACK TO post").Step();
      Statement(*statements_, "RELEASE post").Step();
    }
  }
  // Nobody hears "done" of a post that is not on disk.
  if (!tx.Commit())
    for (auto* post : group) post->result.reset();
  return true;
}

std::optional<PostedPoints> BackendDatabase::ApplyPost(const PendingPost& p) {
  PostedPoints result;
  std::optional<std::int64_t> total;  // the account's new total, once known
  {
    Statement post(*statements_,
                   "INSERT INTO score_posts "
                   "(account_id, trace_id, event, points, client_timestamp, posted_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (account_id, trace_id) DO NOTHING");
    post.Bind(1, p.accountId).Bind(2, p.traceId).Bind(3, p.event).Bind(4, p.points);
    post.Bind(5, p.clientTimestamp).Bind(6, Now());
    if (post.Step() != SQLITE_DONE) return std::nullopt;
    result.counted = sqlite3_changes(db_) > 0;
  }
  if (result.counted) {
    const std::int64_t postId = sqlite3_last_insert_rowid(db_);
    auto before = PointsOf(p.accountId, p.event);
    if (!before) return std::nullopt;
    const std::int64_t after = before->value_or(0) + p.points;
    // A post of 0 changes no total, so it does not move the account behind its equals.
    Statement add(*statements_,
                  "INSERT INTO board_points (event, account_id, points, reached) "
                  "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (event, account_id) DO UPDATE SET "
                  "points = excluded.points, "
                  "reached = CASE WHEN excluded.points <> points THEN excluded.reached "
                  "ELSE reached END");
    add.Bind(1, p.event).Bind(2, p.accountId).Bind(3, after).Bind(4, postId);
    if (add.Step() != SQLITE_DONE || !AdjustCounts(p.event, *before, after)) return std::nullopt;
    total = after;
  }
  if (total) {
    auto above = CountAbove(p.event, *total);
    if (!above) return std::nullopt;
    result.standing = BoardStanding{*above + 1, *total};
    return result;
  }
  auto standing = Standing(p.accountId, p.event);
  if (!standing) return std::nullopt;
  result.standing = *standing;
  return result;
}

std::optional<BoardPage> BackendDatabase::ReadBoard(std::int64_t accountId, std::int64_t event,
                                                    std::int64_t offset, std::int64_t limit) {
  std::lock_guard lock(mutex_);
  // One read transaction, so the page, the count and the own line agree.
  if (!Exec(db_, "BEGIN")) return std::nullopt;
  struct EndRead {
    sqlite3* db;
    ~EndRead() { Exec(db, "COMMIT"); }
  } endRead{db_};

  BoardPage page;
  auto mine = Standing(accountId, event);
  if (!mine) return std::nullopt;
  page.mine = *mine;
  {
    // Every account is counted once at each level; the top level has the fewest rows.
    Statement count(*statements_,
                    "SELECT COALESCE(SUM(entries), 0) FROM board_counts "
                    "WHERE event = ?1 AND level = ?2");
    count.Bind(1, event).Bind(2, std::int64_t{kCountLevels - 1});
    if (count.Step() != SQLITE_ROW) return std::nullopt;
    page.entries = count.Int(0);
  }
  if (offset >= page.entries || limit <= 0) return page;  // past the end

  // The row at the offset, without walking the rows above it: from the top level down, skip
  // whole prefixes (best first) while their counts stay within the offset. At level 0 the
  // prefix is the row's points, `aboveTop` the accounts with more, and only its equals remain.
  std::int64_t aboveTop = 0;
  std::int64_t top = 0;
  {
    Statement prefixes(*statements_,
                       "SELECT prefix, entries FROM board_counts WHERE event = ?1 AND level = ?2 "
                       "AND prefix >= ?3 AND prefix <= ?4 AND entries > 0 ORDER BY prefix DESC");
    std::int64_t low = 0, high = std::numeric_limits<std::int64_t>::max();
    for (std::int64_t level = kCountLevels - 1; level >= 0; --level) {
      prefixes.Reset().Bind(1, event).Bind(2, level).Bind(3, low).Bind(4, high);
      bool found = false;
      int step;
      while ((step = prefixes.Step()) == SQLITE_ROW) {
        const std::int64_t entries = prefixes.Int(1);
        if (aboveTop + entries > offset) {
          top = prefixes.Int(0);
          found = true;
          break;
        }
        aboveTop += entries;
      }
      if (!found) return step == SQLITE_DONE ? std::optional<BoardPage>(page) : std::nullopt;
      if (level > 0) {
        low = top << 8;
        high = low | 0xff;
      }
    }
  }
  // The page: the rest of the top's equals from the offset on, then the rows below them.
  std::vector<std::pair<std::int64_t, std::int64_t>> picked;  // (account, points)
  picked.reserve(static_cast<std::size_t>(limit));
  {
    Statement equals(*statements_,
                     "SELECT account_id FROM board_points WHERE event = ?1 AND points = ?2 "
                     "ORDER BY reached, account_id LIMIT ?3 OFFSET ?4");
    equals.Bind(1, event).Bind(2, top).Bind(3, limit).Bind(4, offset - aboveTop);
    int step;
    while ((step = equals.Step()) == SQLITE_ROW) picked.emplace_back(equals.Int(0), top);
    if (step != SQLITE_DONE) return std::nullopt;
  }
  if (static_cast<std::int64_t>(picked.size()) < limit) {
    Statement below(*statements_,
                    "SELECT account_id, points FROM board_points WHERE event = ?1 AND points < ?2 "
                    "ORDER BY points DESC, reached, account_id LIMIT ?3");
    below.Bind(1, event).Bind(2, top).Bind(3, limit - static_cast<std::int64_t>(picked.size()));
    int step;
    while ((step = below.Step()) == SQLITE_ROW) picked.emplace_back(below.Int(0), below.Int(1));
    if (step != SQLITE_DONE) return std::nullopt;
  }
  // Every row above the page has at least the top's points. So the top's equals rank after
  // the `aboveTop` accounts, and a row with fewer points after all `offset` rows and the
  // page's rows with more points than its own.
  Statement who(*statements_,
                "SELECT a.nickname, v.value FROM accounts a LEFT JOIN parameters v "
                "ON v.account_id = a.id AND v.event_id = -1 AND v.name = ?2 WHERE a.id = ?1");
  page.rows.reserve(picked.size());
  for (std::size_t i = 0; i < picked.size(); ++i) {
    BoardRow row;
    row.accountId = picked[i].first;
    row.points = picked[i].second;
    if (row.points == top) row.rank = aboveTop + 1;
    else if (i > 0 && picked[i - 1].second == row.points) row.rank = page.rows.back().rank;
    else row.rank = offset + static_cast<std::int64_t>(i) + 1;
    who.Reset().Bind(1, row.accountId).Bind(2, kAvatarParameter);
    const int step = who.Step();
    if (step == SQLITE_ROW) {
      row.nickname = who.Text(0);
      row.avatar = who.IsNull(1) ? std::string() : who.Text(1);
    } else if (step != SQLITE_DONE) {
      return std::nullopt;
    }
    page.rows.push_back(std::move(row));
  }
  return page;
}

std::optional<std::vector<std::int64_t>> BackendDatabase::SeedBoard(
    std::int64_t event, const std::vector<BoardSeed>& seeds) {
  for (const auto& seed : seeds)
    if (seed.points < 0) return std::nullopt;
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (!tx.ok()) return std::nullopt;
  Statement account(*statements_,
                    "INSERT INTO accounts (guest_device_id, nickname, created_at) "
                    "VALUES (?1, ?2, ?3)");
  Statement name(*statements_, "UPDATE accounts SET username = 'guest' || id WHERE id = ?1");
  Statement points(*statements_,
                   "INSERT INTO board_points (event, account_id, points, reached) "
                   "VALUES (?1, ?2, ?3, 0)");
  std::vector<std::int64_t> ids;
  ids.reserve(seeds.size());
  std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> counts;  // (level, prefix)
  const std::int64_t now = Now();
  for (const auto& seed : seeds) {
    account.Reset().Bind(1, seed.guestDeviceId).Bind(2, seed.nickname).Bind(3, now);
    if (account.Step() != SQLITE_DONE) return std::nullopt;
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    name.Reset().Bind(1, id);
    if (name.Step() != SQLITE_DONE) return std::nullopt;
    points.Reset().Bind(1, event).Bind(2, id).Bind(3, seed.points);
    if (points.Step() != SQLITE_DONE) return std::nullopt;
    for (std::int64_t level = 0; level < kCountLevels; ++level)
      ++counts[{level, seed.points >> (level * 8)}];
    ids.push_back(id);
  }
  Statement add(*statements_,
                "INSERT INTO board_counts (event, level, prefix, entries) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (event, level, prefix) DO UPDATE SET "
                "entries = entries + excluded.entries");
  for (const auto& [key, n] : counts) {
    add.Reset().Bind(1, event).Bind(2, key.first).Bind(3, key.second).Bind(4, n);
    if (add.Step() != SQLITE_DONE) return std::nullopt;
  }
  if (!tx.Commit()) return std::nullopt;
  return ids;
}

// ---- Push tokens and cloud records ----

bool BackendDatabase::SetPushToken(std::int64_t accountId, std::string_view fcmId) {
  std::lock_guard lock(mutex_);
  Statement q(*statements_,
              "INSERT INTO push_tokens (account_id, fcm_id, updated_at) VALUES (?1, ?2, ?3) "
              "ON CONFLICT (account_id) DO UPDATE SET fcm_id = excluded.fcm_id, "
              "updated_at = excluded.updated_at");
  q.Bind(1, accountId).Bind(2, fcmId).Bind(3, Now());
  return q.Step() == SQLITE_DONE;
}

bool BackendDatabase::ReadPushToken(std::int64_t accountId, std::optional<std::string>& out) {
  std::lock_guard lock(mutex_);
  Statement q(*statements_, "SELECT fcm_id FROM push_tokens WHERE account_id = ?1");
  q.Bind(1, accountId);
  const int step = q.Step();
  out.reset();
  if (step == SQLITE_ROW) out = q.Text(0);
  return step == SQLITE_ROW || step == SQLITE_DONE;
}

bool BackendDatabase::SetCloudRecord(std::int64_t accountId, std::string_view data) {
  std::lock_guard lock(mutex_);
  Statement q(*statements_,
              "INSERT INTO cloud_records (account_id, data, updated_at) VALUES (?1, ?2, ?3) "
              "ON CONFLICT (account_id) DO UPDATE SET data = excluded.data, "
              "updated_at = excluded.updated_at");
  q.Bind(1, accountId).Bind(2, data).Bind(3, Now());
  return q.Step() == SQLITE_DONE;
}

bool BackendDatabase::ReadCloudRecord(std::int64_t accountId, std::optional<std::string>& out) {
  std::lock_guard lock(mutex_);
  Statement q(*statements_, "SELECT data FROM cloud_records WHERE account_id = ?1");
  q.Bind(1, accountId);
  const int step = q.Step();
  out.reset();
  if (step == SQLITE_ROW) out = q.Text(0);
  return step == SQLITE_ROW || step == SQLITE_DONE;
}

// ---- Referrals ----

bool BackendDatabase::RecordReferral(std::string_view appKey, std::string_view body) {
  std::lock_guard lock(mutex_);
  Statement q(*statements_, "INSERT INTO referrals (app_key, body, received_at) VALUES (?1, ?2, ?3)");
  q.Bind(1, appKey).Bind(2, body).Bind(3, Now());
  return q.Step() == SQLITE_DONE;
}

std::optional<std::vector<ReferralRecord>> BackendDatabase::ReadReferrals() {
  std::lock_guard lock(mutex_);
  Statement q(*statements_, "SELECT app_key, body, received_at FROM referrals ORDER BY id");
  std::vector<ReferralRecord> rows;
  int step = 0;
  while ((step = q.Step()) == SQLITE_ROW) rows.push_back(ReferralRecord{q.Text(0), q.Text(1), q.Int(2)});
  if (step != SQLITE_DONE) return std::nullopt;
  return rows;
}

}  // namespace srv
