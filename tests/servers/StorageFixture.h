#pragma once
// Runs a backend test on each storage: SQLite (an in-memory database) and PostgreSQL (a
// schema of its own on the server the test script started, named by BACKEND_TEST_POSTGRES,
// dropped after the test). Without that server the PostgreSQL runs are skipped, saying why.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace storage_test {

enum class Storage { Sqlite, Postgres };

// The database a test's servers open when the test names none (":memory:" outside a run).
inline std::string& CurrentDatabase() {
  static std::string database = ":memory:";
  return database;
}

// A default database path taken as the current test's storage.
inline std::string Resolve(const std::string& path) {
  return path == ":memory:" ? CurrentDatabase() : path;
}

class OnEachStorage : public ::testing::TestWithParam<Storage> {
 protected:
  void SetUp() override {
    if (GetParam() == Storage::Sqlite) return;
    const char* server = std::getenv("BACKEND_TEST_POSTGRES");
    if (!server || !*server)
      GTEST_SKIP() << "no PostgreSQL server to test against: scripts/test.sh starts one and "
                      "names it in BACKEND_TEST_POSTGRES";
    admin_ = PQconnectdb(server);
    if (PQstatus(admin_) != CONNECTION_OK)
      GTEST_SKIP() << "the PostgreSQL server in BACKEND_TEST_POSTGRES is not reachable: "
                   << PQerrorMessage(admin_);
    PQsetNoticeProcessor(admin_, [](void*, const char*) {}, nullptr);  // "drop cascades to"
    static int made = 0;
    schema_ = "test_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    ASSERT_TRUE(Exec("CREATE SCHEMA " + schema_));
    const std::string base = server;
    CurrentDatabase() = base + (base.find('?') == std::string::npos ? "?" : "&") +
                        "options=-csearch_path%3D" + schema_;
  }
  void TearDown() override {
    CurrentDatabase() = ":memory:";
    if (!schema_.empty()) Exec("DROP SCHEMA " + schema_ + " CASCADE");
    if (admin_) PQfinish(admin_);
    admin_ = nullptr;
  }
  // The database this test runs on.
  static std::string Database() { return CurrentDatabase(); }

 private:
  bool Exec(const std::string& sql) {
    PGresult* r = PQexec(admin_, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
  }
  PGconn* admin_ = nullptr;
  std::string schema_;
};

inline std::string StorageName(const ::testing::TestParamInfo<Storage>& info) {
  return info.param == Storage::Sqlite ? "Sqlite" : "Postgres";
}

}  // namespace storage_test

// Runs the suite's TEST_P cases once per storage.
#define RUN_ON_EACH_STORAGE(suite)                                                          \
  INSTANTIATE_TEST_SUITE_P(                                                                \
      , suite, ::testing::Values(storage_test::Storage::Sqlite, storage_test::Storage::Postgres), \
      storage_test::StorageName)
