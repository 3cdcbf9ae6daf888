/*
 * Answers the game client's HTTP calls: it picks a route, runs a handler against the storage and
 * wraps the resulting Reply in a JSON envelope. HttpServer calls Serve on its connection threads,
 * which sends "api/" paths to Dispatch; that finds the operation, parses the body, resolves the
 * caller from the SecretKey header and calls the handler. The operation table is filled in the
 * constructor and just read afterwards, so it has no lock, while the packed version text, the hold
 * flags and the log callback each have a mutex. Start may follow Stop, because Stop drops the
 * listener and Start makes a new one.
 */
#include "servers/backend/BackendServer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <stdexcept>

#include "platform/data/Json.h"
#include "servers/backend/OperationHelpers.h"
#include "servers/backend/PackedText.h"
#include "servers/backend/ServerClock.h"

namespace srv {
namespace {

std::string Lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char holds for non-ASCII bytes where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Strips every slash at both ends and keeps the inner ones: "/api/x//" becomes "api/x", and "/"
// becomes an empty path.
std::string TrimSlashes(std::string path) {
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// Indent -1 puts the whole text on one line. Bytes that are not valid UTF-8 come out as the
// replacement character, where the default handler would throw.
std::string Dump(const Json& json) {
  // Stored texts came in as JSON, but never let one bad byte turn into an exception here.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The shortest decimal form of the float, so 1.05f is sent as 1.05, not 1.0499999523.
Json FloatJson(float value) {
  // 32 characters are more than the shortest form of any float needs, so the error branch below is
  // a fallback that sends the widened value.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return static_cast<double>(value);
  double shortest = 0;
  // Read back as a double because JSON numbers are doubles here: the text "1.05" gives the double
  // nearest 1.05, which prints as 1.05 again.
  std::from_chars(buffer, end, shortest);
  return shortest;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A nickname sent at sign-in or in a profile update; the error when it does not do.
std::optional<Reply> CheckNickname(const Json& body, std::string& nickname) {
  // The text goes out through the reference and the return value carries just the refusal, so
  // callers write "if (auto bad = ...) return *bad" and go on with the nickname filled in.
  if (!ops::OptionalText(body, "Nickname", nickname))
    return Reply::Fail(400, "Nickname must be a text");
  if (ops::CharacterCount(nickname) > ops::kMaxNicknameCharacters)
    return Reply::Fail(400, "Nickname is longer than " +
                                std::to_string(ops::kMaxNicknameCharacters) + " characters");
  return std::nullopt;
}

}  // namespace

Json ToJson(const VersionData& version) {
  Json json = Json::object();
  json["HeadVersion"] = FloatJson(version.HeadVersion);
  json["BanMessage"] = version.BanMessage;
  json["LocalizationVersion"] = version.LocalizationVersion;
  json["ForceUpdateUrl"] = version.ForceUpdateUrl;
  return json;
}

// The pointer leads into this call's own query list, so it lasts as long as the call. A key sent
// without a value ("?a") gives a pointer to an empty text, while an absent key gives nullptr.
const std::string* OperationCall::Query(const std::string& key) const {
  for (const auto& [k, v] : query)
    if (SameTextIgnoringCase(k, key)) return &v;
  return nullptr;
}

// The JSON type keeps members in insertion order, so where "data" is inserted decides where it
// stands in the text: second by default, or third, right before "totalpage", when dataLast is set.
Json Envelope(const Reply& reply) {
  Json envelope = Json::object();
  envelope["status"] = reply.status;
  if (!reply.dataLast) envelope["data"] = reply.data;
  envelope["message"] = reply.message;
  if (reply.dataLast) envelope["data"] = reply.data;
  envelope["totalpage"] = reply.totalpage;
  return envelope;
}

// options_ is declared first in the class and so is built first: the storage's clock calls Now(),
// which reads options_.clock, and the other initializers read options_ as well. The clock captures
// this, which is one reason the server can't be copied.
BackendServer::BackendServer(BackendServerOptions options)
    : options_(std::move(options)),
      database_(OpenBackendStorage(
          options_.databasePath, [this] { return Now(); }, options_.accessTokenLifetime)),
      verifier_(options_.idTokenVerifier
                    ? options_.idTokenVerifier
                    : std::make_shared<SharedSecretIdTokenVerifier>(options_.idTokenSecret)),
      neverAnswer_(options_.neverAnswer) {
  // Packs the version record before Start can be called, so the first request already finds it.
  SetVersionData(options_.versionData);
  RegisterOperations();
}

// Ends the connection threads before any member they use is destroyed.
BackendServer::~BackendServer() { Stop(); }

// The operations served. Paths are written as the client writes them after "api/"; matching
// ignores letter case and the final "/". Add a line here (and its handler) for a new one.
void BackendServer::RegisterOperations() {
  Add("POST", "standalone/user/guestlogin", false, &BackendServer::GuestLogin);
  Add("POST", "standalone/user/googleoauth2", false, &BackendServer::GameServicesLogin);
  Add("POST", "standalone/user/updateprofile", true, &BackendServer::UpdateProfile);
  Add("GET", "standalone/user/me", true, &BackendServer::UserMe);
  Add("POST", "standalone/user/logout", true, &BackendServer::LogOut);
  Add("GET", "infrastructure/currentdate", false, &BackendServer::CurrentDate);
  Add("GET", "standalone/storage/getparameters", true, &BackendServer::GetParameters);
  Add("POST", "standalone/storage/setparameters", true, &BackendServer::SetParameters);
  Add("GET", "standalone/storage/get", true, &BackendServer::GetCloudRecord);
  Add("POST", "standalone/storage/set", true, &BackendServer::SetCloudRecord);
  Add("POST", "standalone/LeaderBoard/postpoint", true, &BackendServer::PostPoint);
  Add("GET", "standalone/leaderBoard/user/getallpointsonmultipledatabasebysynckey", true,
      &BackendServer::GetBoardBySyncKey);
  Add("POST", "standalone/pushnotification/UpdateUserFcmId", true, &BackendServer::UpdateFcmId);
}

void BackendServer::Add(const std::string& verb, const std::string& path, bool needsCaller,
                        Handler handler) {
  // "POST" with "standalone/LeaderBoard/postpoint" gives the key "POST
  // standalone/leaderboard/postpoint". Dispatch builds its key by the same steps, so the two must
  // change together. Adding the same verb and path twice keeps the later entry.
  operations_[verb + " " + Lower(TrimSlashes(path))] = Operation{needsCaller, handler};
}

int BackendServer::Start(const std::string& host, int port) {
  if (running()) throw std::runtime_error("backend server already running");
  {
    std::lock_guard lock(holdMutex_);
    // Cleared for a restart: after an earlier Stop the flag is still set, and HoldIfNeverAnswer
    // would let every call through.
    stopping_ = false;
  }
  // Kept in a local until the port is bound. If Start throws, http_ stays null, running() stays
  // false and a new attempt is possible. Requests may arrive before http_ is assigned, which works
  // because Serve does not use it.
  auto http = std::make_unique<HttpServer>(
      [this](const HttpRequest& req, HttpResponse& res) { Serve(req, res); }, options_.http);
  port_ = http->Start(host, port);
  host_ = host;
  http_ = std::move(http);
  return port_;
}

void BackendServer::Stop() {
  {
    // The held calls must be let go before http_->Stop(), which joins the connection threads: a
    // thread still waiting in HoldIfNeverAnswer would block that join forever.
    std::lock_guard lock(holdMutex_);
    stopping_ = true;
  }
  holdChanged_.notify_all();
  if (http_) http_->Stop();
  // Makes running() false, so Start may be called again; a second Stop finds nothing left to do.
  http_.reset();
}

// Uses the port that was really bound, so it is right for port 0 too, once Start has returned.
// Stop leaves the last address in place.
std::string BackendServer::baseUrl() const {
  return "http://" + host_ + ":" + std::to_string(port_) + "/";
}

void BackendServer::SetVersionData(const VersionData& version) {
  // Packed before the lock is taken, so requests for the version wait for no more than a move of
  // the finished text. It may be called while serving: a request gets the old text or the new one,
  // whole.
  std::string packed = PackText(Dump(ToJson(version)));
  std::lock_guard lock(versionMutex_);
  packedVersion_ = std::move(packed);
}

void BackendServer::SetNeverAnswer(bool on) {
  {
    // Changed under the mutex the waiters check it with; otherwise a waiter could test the old
    // value, miss the notification and sleep on.
    std::lock_guard lock(holdMutex_);
    neverAnswer_ = on;
  }
  holdChanged_.notify_all();
}

// Blocks the connection's thread until the flag is cleared or the server stops. With the flag off
// it returns at once.
void BackendServer::HoldIfNeverAnswer() {
  std::unique_lock lock(holdMutex_);
  holdChanged_.wait(lock, [this] { return stopping_ || !neverAnswer_; });
}

void BackendServer::Log(const std::string& line) {
  if (!options_.log) return;
  // Connection threads finish calls at the same time; the lock hands their lines to the callback
  // one by one.
  std::lock_guard lock(logMutex_);
  options_.log(line);
}

std::int64_t BackendServer::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The route is chosen from the path without its outer slashes, first match wins: referral, version
// file, "api/", else a plain 404. The referral and 404 routes report their outcome in the HTTP
// status, the "api/" route in the envelope.
void BackendServer::Serve(const HttpRequest& req, HttpResponse& res) {
  HoldIfNeverAnswer();
  // Taken after the hold, so the logged time leaves out any wait in HoldIfNeverAnswer.
  const auto started = std::chrono::steady_clock::now();
  const std::string path = TrimSlashes(req.path);

  std::string logged;
  std::string appKey;
  if (IsReferralPath(path, appKey)) {
    logged = Referral(req, res, appKey);
  } else if (path == "InGameData.zip" && req.method == "GET") {
    Reply reply;
    {
      // The lock covers just the copy into the reply; building the envelope and its text needs no
      // lock.
      std::lock_guard lock(versionMutex_);
      reply = Reply::Ok(packedVersion_);
    }
    res.status = 200;
    res.contentType = "application/json; charset=utf-8";
    res.body = Dump(Envelope(reply));
    logged = "200";
  } else if (path.rfind("api/", 0) == 0) {
    Reply reply;
    // An exception from a handler ends here as an envelope with status 500. Its text is not passed
    // on to the client.
    try {
      reply = Dispatch(req, path.substr(4));
    } catch (const std::exception&) {
      reply = Reply::Fail(500, "Internal server error");
    }
    res.status = 200;
    res.contentType = "application/json; charset=utf-8";
    res.body = Dump(Envelope(reply));
    logged = std::to_string(reply.status);
  } else {
    res.status = 404;
    res.contentType = "text/plain";
    res.body = "Not Found";
    logged = "HTTP 404";
  }

  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
  // The path only: queries and bodies may carry secret values.
  Log(req.method + " /" + path + " -> " + logged + " (" + std::to_string(ms) + " ms)");
}

bool BackendServer::IsReferralPath(const std::string& path, std::string& appKey) {
  static constexpr std::string_view kFront = "0/", kBack = "/referral";
  // The front has 2 characters and the back 9, so the path needs at least 12, which leaves a key
  // of one or more. "0/test/referral" has 15: the key is the 4 characters from position 2, "test".
  if (path.size() <= kFront.size() + kBack.size() || path.rfind(kFront, 0) != 0 ||
      path.compare(path.size() - kBack.size(), kBack.size(), kBack) != 0)
    return false;
  appKey = path.substr(kFront.size(), path.size() - kFront.size() - kBack.size());
  // A key holding a slash is no referral path. appKey has been written by then, so it means
  // something only when the result is true.
  return appKey.find('/') == std::string::npos;
}

// Here the HTTP status tells the outcome as well as the envelope. The body is parsed just to check
// that it is an object; what gets stored is the text as it was sent.
std::string BackendServer::Referral(const HttpRequest& req, HttpResponse& res, const std::string& appKey) {
  res.contentType = "application/json; charset=utf-8";
  Reply reply;
  if (req.method != "POST") {
    res.status = 405;
    reply = Reply::Fail(405, "The referral service takes POST only");
  } else if (auto body = eng::ParseJson(req.body); !body || !body->is_object()) {
    res.status = 400;
    reply = Reply::Fail(400, "The referral must be a JSON object");
  } else if (!database_->RecordReferral(appKey, req.body)) {
    // An answer the client takes for a failure: it sends the record again later.
    res.status = 500;
    reply = ops::DatabaseFailed();
  } else {
    res.status = 200;
    reply = Reply::Ok("Recorded");
  }
  res.body = Dump(Envelope(reply));
  return "HTTP " + std::to_string(res.status);
}

// Checks run in a fixed order, and the first failure decides the answer: unknown operation 501,
// unreadable POST body 400, missing or unknown caller 401. A POST with a broken body thus gets 400
// even without a SecretKey.
Reply BackendServer::Dispatch(const HttpRequest& req, std::string operation) {
  OperationCall call;
  call.verb = req.method;
  operation = TrimSlashes(std::move(operation));
  const std::string key = call.verb + " " + Lower(operation);
  // "standalone/" has 11 characters. The lookup key was made before this cut and keeps the prefix;
  // call.operation loses it but keeps the client's letter case.
  if (Lower(operation).rfind("standalone/", 0) == 0) operation.erase(0, 11);
  call.operation = operation;

  auto it = operations_.find(key);
  if (it == operations_.end())
    return Reply::Fail(501, "Operation not offered: " + call.verb + " " + call.operation);

  call.query = req.query;
  if (call.verb == "POST") {
    std::string problem;
    auto body = eng::ParseJson(req.body, &problem);
    if (!body) return Reply::Fail(400, "Request body is " + problem);
    call.body = std::move(*body);
  }
  const std::string* secretKey = req.Header("SecretKey");
  // The header is looked up for operations that need no caller too. A token that names nobody
  // leaves both caller and secretKey unset, and just operations with needsCaller refuse the call
  // for it.
  if (secretKey) {
    call.caller = database_->FindByToken(*secretKey);
    if (call.caller) call.secretKey = *secretKey;
  }
  if (it->second.needsCaller && !call.caller)
    return Reply::Fail(401, secretKey ? "Unknown, expired or revoked SecretKey" : "Not authenticated");
  return (this->*(it->second.handler))(call);
}

// The field must be present even when no key is configured; an empty configured key merely skips
// the comparison. A number is compared by its text, so 12 and "12" are the same key.
std::optional<Reply> BackendServer::CheckGameKey(const Json& body) const {
  auto it = body.find("GameKey");
  if (it == body.end()) return Reply::Fail(400, "GameKey is required");
  auto text = ops::TextOrNumber(*it);
  if (!text) return Reply::Fail(400, "GameKey must be a number or a text");
  if (!options_.gameKey.empty() && *text != options_.gameKey)
    return Reply::Fail(403, "Unknown GameKey");
  return std::nullopt;
}

// Every check comes before GuestSignIn, so a refused request makes no account and issues no token.
Reply BackendServer::GuestLogin(const OperationCall& call) {
  if (!call.body.is_object()) return Reply::Fail(400, "Request body must be a JSON object");
  auto device = call.body.find("GuestDeviceId");
  if (device == call.body.end() || !device->is_string() || device->get<std::string>().empty())
    return Reply::Fail(400, "GuestDeviceId is required");
  std::string nickname, phone;
  if (auto bad = CheckNickname(call.body, nickname)) return *bad;
  if (!ops::OptionalText(call.body, "Phone", phone))
    return Reply::Fail(400, "Phone must be a text");
  if (auto refused = CheckGameKey(call.body)) return *refused;

  auto signIn = database_->GuestSignIn(device->get<std::string>(), nickname, phone);
  if (!signIn) return Reply::Fail(500, "Sign-in failed");
  return Reply::Ok(ops::UserModelJson(signIn->account, &signIn->secretKey));
}

Reply BackendServer::GameServicesLogin(const OperationCall& call) {
  if (!call.body.is_object()) return ops::NotAnObject();
  auto token = call.body.find("OAuthToken");
  if (token == call.body.end() || !token->is_string() || token->get<std::string>().empty())
    return Reply::Fail(400, "OAuthToken is required");
  std::string nickname, email, browser;
  if (auto bad = CheckNickname(call.body, nickname)) return *bad;
  if (!ops::OptionalText(call.body, "Email", email))
    return Reply::Fail(400, "Email must be a text");
  if (!ops::OptionalText(call.body, "Browser", browser))
    return Reply::Fail(400, "Browser must be a text");
  if (auto refused = CheckGameKey(call.body)) return *refused;

  // The identity is the token's, never the body's: only a genuine token signs anyone in.
  auto claims = verifier_->Verify(token->get<std::string>(), Now());
  if (!claims) return Reply::Fail(401, "The ID token is not valid");
  // Compared just when both sides give an address, ignoring letter case. An e-mail missing from
  // either the body or the token does not stop the sign-in.
  if (!email.empty() && !claims->email.empty() && !SameTextIgnoringCase(email, claims->email))
    return Reply::Fail(401, "Email does not match the ID token");
  // Without a nickname of its own, a new account takes the provider's display name.
  if (nickname.empty()) nickname = ops::FirstCharacters(claims->name, ops::kMaxNicknameCharacters);

  // The storage gets the e-mail from the token, not the one in the body.
  auto signIn = database_->GameServicesSignIn(claims->subject, claims->email, nickname);
  if (!signIn) return Reply::Fail(500, "Sign-in failed");
  return Reply::Ok(ops::UserModelJson(signIn->account, &signIn->secretKey));
}

Reply BackendServer::UpdateProfile(const OperationCall& call) {
  if (!call.body.is_object()) return ops::NotAnObject();
  std::string nickname;
  if (auto bad = CheckNickname(call.body, nickname)) return *bad;
  // Accounts here have no passwords: the two fields are accepted for the client's sake, and
  // their values are dropped right here, never stored or logged.
  for (const char* key : {"OldPassword", "Password"}) {
    auto it = call.body.find(key);
    if (it != call.body.end() && !it->is_null() && !it->is_string())
      return Reply::Fail(400, std::string(key) + " must be a text");
  }
  // Starts as a copy of the caller, so a request without a nickname answers with the account as it
  // is. With one, the storage's result replaces it, and an empty result means the update failed.
  std::optional<Account> account = *call.caller;
  // An empty nickname is what the client leaves out: it changes nothing.
  if (!nickname.empty()) account = database_->UpdateNickname(call.caller->id, nickname);
  if (!account) return ops::DatabaseFailed();
  return Reply::Ok(ops::UserModelJson(*account, nullptr));
}

Reply BackendServer::LogOut(const OperationCall& call) {
  // Only the token this call came with: the account's other devices stay signed in.
  if (!database_->RevokeToken(call.secretKey)) return ops::DatabaseFailed();
  return Reply::Ok("Logged out");
}

// call.caller can be dereferenced without a check because the table marks this operation as
// needing a caller, and Dispatch answers 401 before the handler runs.
Reply BackendServer::UserMe(const OperationCall& call) {
  // The token is not repeated: the client keeps the one it has.
  return Reply::Ok(ops::UserModelJson(*call.caller, nullptr));
}

// The three forms come from one reading of the server clock, so they describe the same moment.
// They sit one level down, under data.CurrentDate.
Reply BackendServer::CurrentDate(const OperationCall& call) {
  const auto date = MakeCurrentDate(Now());
  Json current = Json::object();
  current["UnixTimestamp"] = date.UnixTimestamp;
  current["Grigorian"] = date.Grigorian;
  current["Persian"] = date.Persian;
  Json data = Json::object();
  data["CurrentDate"] = std::move(current);
  return Reply::Ok(std::move(data));
}

}  // namespace srv
