#pragma once
// The game's REST backend, run locally: its own HTTP/1.1 listener (HttpServer) in front,
// a storage behind (SQLite, or PostgreSQL shared by several processes). It runs as its own
// program (main.cpp) or inside the app and the tests on a
// free loopback port.
//
// Every call under "api/" is answered with HTTP 200 and the envelope
// {"status", "data", "message", "totalpage"}; the real outcome is the envelope's status. The
// caller is identified by its "SecretKey" header. Operations live in one table (see
// BackendServer.cpp); a call that matches no entry gets an envelope error naming it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "servers/backend/BackendStorage.h"
#include "servers/backend/HttpServer.h"
#include "servers/backend/IdTokenVerifier.h"

namespace srv {

using Json = nlohmann::ordered_json;

// The version record served, packed, as "InGameData.zip".
struct VersionData {
  float HeadVersion = 0.0f;
  std::string BanMessage;
  int LocalizationVersion = 0;
  std::string ForceUpdateUrl;
};
Json ToJson(const VersionData& version);

// One call of an operation, as its handler sees it.
struct OperationCall {
  std::string verb;       // "GET" or "POST"
  std::string operation;  // the path after "api/standalone/" (or "api/"), without the final "/"
  std::vector<std::pair<std::string, std::string>> query;
  Json body;                      // the parsed JSON body of a POST; null otherwise
  std::optional<Account> caller;  // the owner of the "SecretKey" header, when it names one
  std::string secretKey;          // that header's value, when it names a caller

  // The first value of a query key, matched without regard to letter case.
  const std::string* Query(const std::string& key) const;
};

// What goes into the envelope.
struct Reply {
  int status = 200;
  Json data;  // null when there is nothing to send
  std::string message = "Success";
  int totalpage = 0;
  // Writes "data" right before "totalpage": the client turns a record sent as JSON text back
  // into an object by a text rewrite that needs the two members side by side.
  bool dataLast = false;

  static Reply Ok(Json data) { return Reply{200, std::move(data), "Success", 0, false}; }
  static Reply Fail(int status, std::string message) {
    return Reply{status, nullptr, std::move(message), 0, false};
  }
};

Json Envelope(const Reply& reply);

struct BackendServerOptions {
  // A SQLite file (WAL journal) or ":memory:", or a PostgreSQL address ("postgresql://...")
  // that several server processes may share.
  std::string databasePath = ":memory:";
  VersionData versionData;
  // When set, sign-ins must send this game key; empty accepts any.
  std::string gameKey;
  // Unix seconds of the server clock; the system clock when empty. It also decides which
  // leaderboard event a score counts for.
  std::function<std::int64_t()> clock;
  // Checks the ID tokens of game-services sign-ins. When unset, tokens signed with
  // idTokenSecret are accepted (SharedSecretIdTokenVerifier); with neither, none is.
  std::shared_ptr<const IdTokenVerifier> idTokenVerifier;
  std::string idTokenSecret;
  // How long an access token signs its account in, counted from the sign-in that issued it.
  std::chrono::seconds accessTokenLifetime = kDefaultAccessTokenLifetime;
  // Limits on one request: its size, and how long its head and body may take to arrive.
  HttpServerOptions http;
  // Accept connections but never answer (for time-limit tests).
  bool neverAnswer = false;
  // One line per call (method, path, envelope status, time); never headers, queries or bodies.
  std::function<void(const std::string&)> log;
};

class BackendServer {
 public:
  explicit BackendServer(BackendServerOptions options = {});
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  // Binds and starts serving; port 0 picks a free one. Returns the bound port. Throws
  // std::runtime_error when already running or when the address cannot be bound.
  int Start(const std::string& host = "127.0.0.1", int port = 0);
  // Stops serving and waits for the worker threads; calls held by neverAnswer are let go.
  void Stop();

  bool running() const { return http_ != nullptr; }
  int port() const { return port_; }
  // "http://host:port/": the core server address the client is configured with.
  std::string baseUrl() const;

  void SetVersionData(const VersionData& version);
  void SetNeverAnswer(bool on);

  BackendStorage& database() { return *database_; }

 private:
  using Handler = Reply (BackendServer::*)(const OperationCall&);
  struct Operation {
    bool needsCaller = false;
    Handler handler = nullptr;
  };

  void RegisterOperations();
  void Add(const std::string& verb, const std::string& path, bool needsCaller, Handler handler);
  void Serve(const HttpRequest& req, HttpResponse& res);
  // POST "/0/" + app key + "/referral" (the test path is the key "test"): keeps the record.
  static bool IsReferralPath(const std::string& path, std::string& appKey);
  std::string Referral(const HttpRequest& req, HttpResponse& res, const std::string& appKey);
  Reply Dispatch(const HttpRequest& req, std::string operation);  // operation: after "api/"
  void HoldIfNeverAnswer();
  void Log(const std::string& line);

  // Operations. Accounts:
  Reply GuestLogin(const OperationCall& call);
  Reply GameServicesLogin(const OperationCall& call);
  Reply UpdateProfile(const OperationCall& call);
  Reply LogOut(const OperationCall& call);
  Reply UserMe(const OperationCall& call);
  Reply CurrentDate(const OperationCall& call);
  // Player parameters and cloud record (StorageOperations.cpp):
  Reply GetParameters(const OperationCall& call);
  Reply SetParameters(const OperationCall& call);
  Reply GetCloudRecord(const OperationCall& call);
  Reply SetCloudRecord(const OperationCall& call);
  // Scores, boards and push tokens (LeaderboardOperations.cpp):
  Reply PostPoint(const OperationCall& call);
  Reply GetBoardBySyncKey(const OperationCall& call);
  Reply UpdateFcmId(const OperationCall& call);

  std::int64_t Now() const;
  std::optional<Reply> CheckGameKey(const Json& body) const;  // the refusal, if any

  BackendServerOptions options_;
  std::unique_ptr<BackendStorage> database_;
  std::shared_ptr<const IdTokenVerifier> verifier_;
  std::map<std::string, Operation> operations_;  // key: "VERB lower-case path"

  std::mutex versionMutex_;
  std::string packedVersion_;

  std::mutex holdMutex_;
  std::condition_variable holdChanged_;
  bool neverAnswer_ = false;
  bool stopping_ = false;

  std::mutex logMutex_;
  std::unique_ptr<HttpServer> http_;
  std::string host_;
  int port_ = 0;
};

}  // namespace srv
