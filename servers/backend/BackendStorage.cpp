/*
 * Chooses the storage by the form of its address: a PostgreSQL address opens PostgresStorage, and
 * anything else is taken as a SQLite path for BackendDatabase.
 */
#include "servers/backend/BackendStorage.h"

#include "servers/backend/BackendDatabase.h"
#include "servers/backend/PostgresStorage.h"

namespace srv {

// rfind with position 0 tests just the start of the text, and letter case counts.
bool IsPostgresAddress(std::string_view db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::unique_ptr<BackendStorage> OpenBackendStorage(const std::string& db,
                                                   std::function<std::int64_t()> clock,
                                                   std::chrono::seconds tokenLifetime) {
  if (IsPostgresAddress(db))
    return std::make_unique<PostgresStorage>(db, std::move(clock), tokenLifetime);
  return std::make_unique<BackendDatabase>(db, std::move(clock), tokenLifetime);
}

}  // namespace srv
