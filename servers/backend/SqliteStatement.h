#pragma once
// Small SQLite helpers for the backend database: a prepared statement whose values go in only
// through bound parameters, a cache that prepares each statement text once, and a transaction
// that rolls back unless committed. Not thread-safe: the database's own mutex guards them.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace srv::sql {

// Prepared statements by their text, kept for the connection's life: preparing is most of
// the cost of a short statement.
class StatementCache {
 public:
  explicit StatementCache(sqlite3* db) : db_(db) {}
  ~StatementCache() { Clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  struct Entry {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  // The cached entry for this text, prepared on first use; null when it does not prepare.
  Entry* Find(const char* sql) {
    auto it = entries_.find(std::string_view(sql));
    if (it != entries_.end()) return &it->second->entry;
    auto slot = std::make_unique<Slot>();
    slot->text = sql;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot->entry.stmt,
                           nullptr) != SQLITE_OK) {
      sqlite3_finalize(slot->entry.stmt);
      return nullptr;
    }
    Entry* entry = &slot->entry;
    const std::string_view key = slot->text;
    entries_.emplace(key, std::move(slot));
    return entry;
  }
  sqlite3* db() const { return db_; }
  void Clear() {
    for (auto& [text, slot] : entries_) sqlite3_finalize(slot->entry.stmt);
    entries_.clear();
  }

 private:
  struct Slot {
    std::string text;
    Entry entry;
  };
  sqlite3* db_;
  std::unordered_map<std::string_view, std::unique_ptr<Slot>> entries_;
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  // The cached statement of this text; a fresh one while the cached one is in use (a nested
  // use of the same text).
  Statement(StatementCache& cache, const char* sql) {
    auto* entry = cache.Find(sql);
    if (entry && !entry->inUse) {
      entry->inUse = true;
      cached_ = entry;
      stmt_ = entry->stmt;
    } else if (sqlite3_prepare_v2(cache.db(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      stmt_ = nullptr;
    }
  }
  ~Statement() {
    if (cached_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
      cached_->inUse = false;
    } else {
      sqlite3_finalize(stmt_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& Bind(int index, std::string_view text) {
    if (stmt_)
      sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
  Statement& Bind(int index, const std::string& text) {
    return Bind(index, std::string_view(text));
  }
  Statement& Bind(int index, std::int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  Statement& Bind(int index, double value) {
    if (stmt_) sqlite3_bind_double(stmt_, index, value);
    return *this;
  }
  Statement& BindNull(int index) {
    if (stmt_) sqlite3_bind_null(stmt_, index);
    return *this;
  }
  // Runs the statement again with new values.
  Statement& Reset() {
    if (stmt_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  double Double(int column) const { return sqlite3_column_double(stmt_, column); }
  std::string Text(int column) const {
    const auto* p = sqlite3_column_text(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  StatementCache::Entry* cached_ = nullptr;
};

inline bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db), open_(Exec(db, "BEGIN IMMEDIATE")) {}
  ~Transaction() {
    if (open_) Exec(db_, "ROLLBACK");
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool ok() const { return open_; }
  bool Commit() {
    if (!open_) return false;
    open_ = false;
    if (Exec(db_, "COMMIT")) return true;
    Exec(db_, "ROLLBACK");  // a failed commit can leave the transaction open
    return false;
  }

 private:
  sqlite3* db_;
  bool open_;
};

}  // namespace srv::sql
