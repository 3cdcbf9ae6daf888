// The kit's leaderboard, clock and score operations.
#include "backend/kit/KelvraKit.h"
#include "platform/engine/Engine.h"

namespace KelvraSDK {

// Shows the pattern of the calls here: Core starts a builder from a verb and path segments,
// AddParam fills it, and Build's template argument names the reply model. The three flags are
// passed to Build unchanged, in the same order.
KelvraKit::Req<PostScroreModel> KelvraKit::PostScore(const Score& score,
                                                     KelvraGenericCallback<PostScroreModel> callback, bool autoFire,
                                                     bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"LeaderBoard", "postpoint"});
  builder.AddParam("Point", score.Point)
      .AddParam("ParameterKey", score.ParameterKey)
      .AddParam("TraceId", score.TraceId)
      .AddParam("Timestamp", score.Timestamp);
  return builder.Build<PostScroreModel>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Lists the boards of the kit's own game: the key is GameID as it stands at the time of the call,
// not an argument, so it must be set beforehand.
KelvraKit::Req<std::vector<LeaderBoardModel>> KelvraKit::GetLeaderBoards(
    KelvraGenericCallback<std::vector<LeaderBoardModel>> callback, int Index, int Size, bool autoFire,
    bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"LeaderBoard", "GetLeaderBoardsByGamekey"});
  builder.AddParam("gamekey", GameID).Page(Index, Size);
  return builder.Build<std::vector<LeaderBoardModel>>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Selects by a text key instead of by GameID, and expects the detailed model rather than a plain
// list.
KelvraKit::Req<LeaderBoardModelsDetailed> KelvraKit::GetLeaderBoardsBySyncKey(
    KelvraGenericCallback<LeaderBoardModelsDetailed> callback, const std::string& syncKey, int Index, int Size,
    bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"LeaderBoard", "GetByKey"});
  builder.AddParam("Key", syncKey).Page(Index, Size);
  return builder.Build<LeaderBoardModelsDetailed>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Queries four boards in one request and receives one merged model; a single Index and Size apply
// to the whole request. The four ids are all int, so the compiler cannot catch arguments given in
// the wrong order.
KelvraKit::Req<MergedLeaderBoardItemModel> KelvraKit::GetAllPointsOnMultipleDatabase(
    int pimbraVossenLID, int leagueVossenLID, int halvorinLID, int LeagueVossenMTNLID,
    KelvraGenericCallback<MergedLeaderBoardItemModel> callback, int Index, int Size, bool autoFire,
    bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"leaderBoard", "user", "getallpointsonmultipledatabase"});
  builder.AddParam("pimbraVossenLeaderBoardId", pimbraVossenLID)
      .AddParam("leagueVossenLeaderBoardId", leagueVossenLID)
      .AddParam("halvorinLeaderBoardId", halvorinLID)
      .AddParam("LeagueVossenDODLeaderBoardId", LeagueVossenMTNLID)
      .Page(Index, Size);
  return builder.Build<MergedLeaderBoardItemModel>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Gets the same merged model as GetAllPointsOnMultipleDatabase, with one sync key in place of the
// four board ids.
KelvraKit::Req<MergedLeaderBoardItemModel> KelvraKit::getallpointsonmultipledatabasebysynckey(
    const std::string& SyncKey, KelvraGenericCallback<MergedLeaderBoardItemModel> callback, int index,
    int pageSize, bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"leaderBoard", "user", "getallpointsonmultipledatabasebysynckey"});
  builder.AddParam("SyncKey", SyncKey).Page(index, pageSize);
  return builder.Build<MergedLeaderBoardItemModel>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Reads the user entries of one board. GetLeaderBoardClubPoints sends the same parameters; the
// path segment and reply model differ, and must be changed together.
KelvraKit::Req<LeaderBoardItemUserModel> KelvraKit::GetLeaderBoardPoints(
    int leaderBoardId, KelvraGenericCallback<LeaderBoardItemUserModel> callback, int Index, int Size,
    bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"leaderBoard", "user", "getallpoints"});
  builder.AddParam("leaderBoardId", leaderBoardId).Page(Index, Size);
  return builder.Build<LeaderBoardItemUserModel>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Club counterpart of GetLeaderBoardPoints: the segment "club" replaces "user", and the reply is
// read as the club model.
KelvraKit::Req<LeaderBoardItemClubModel> KelvraKit::GetLeaderBoardClubPoints(
    int leaderBoardId, KelvraGenericCallback<LeaderBoardItemClubModel> callback, int Index, int Size,
    bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"leaderBoard", "club", "getallpoints"});
  builder.AddParam("leaderBoardId", leaderBoardId).Page(Index, Size);
  return builder.Build<LeaderBoardItemClubModel>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Asks for one user's rank on one board. Paging is fixed at index 0 and size 10, so callers cannot
// request another page.
KelvraKit::Req<LeaderBoardUserRank> KelvraKit::GetUserRank(int leaderBoardId, int userId,
                                                           KelvraGenericCallback<LeaderBoardUserRank> callback,
                                                           bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"LeaderBoard", "getCompetiterrank"});
  builder.AddParam("leaderBoardId", leaderBoardId).AddParam("CompetitorUserId", userId).Page(0, 10);
  return builder.Build<LeaderBoardUserRank>(autoFire, forceRetry, isVirtual, std::move(callback));
}

KelvraKit::Req<ServerDateTime> KelvraKit::GetTimeByLocalServer(KelvraGenericCallback<ServerDateTime> callback,
                                                               bool autoFire, bool forceRetry, bool isVirtual) {
  RequestHelper* helper = RequestHelper::Instance();
  // The helper's address is used when an instance exists, otherwise the static default, so the
  // clock can be requested before the helper is created. The path is joined by plain
  // concatenation, so either address has to end with a slash.
  const std::string core = helper ? helper->TorvikULR : RequestHelper::CoreServerAddress;
  RequestBuilder builder(core + "api/infrastructure/currentdate");
  builder.Method(Verb::GET);
  return builder.Build<ServerDateTime>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Goes through GetFile with a fixed service address instead of building a core server request. The
// last flag is unnamed and has no effect: GetFile receives true whatever the caller passes.
KelvraKit::Req<IpClass> KelvraKit::GetIP(KelvraGenericCallback<IpClass> callback, bool autoFire, bool forceRetry,
                                         bool) {
  return GetFile<IpClass>(GeoIpServiceAddress, std::move(callback), autoFire, forceRetry, true);
}

// A callback that is set is stored under a random key; an empty one leaves the dictionary
// untouched.
void KelvraKit::TrySyncingLocalScoresWithRemoteService(std::int64_t, KelvraCallback callback) {
  if (callback) CallbacksDictionary[getRandomStringKey()] = std::move(callback);
}

void KelvraKit::TrySyncingLocalScoresWithRemoteService(KelvraCallback callback) {
  TrySyncingLocalScoresWithRemoteService(0, std::move(callback));
}

void KelvraKit::internalPostScore(const std::string&, const std::string&, KelvraCallback callback) {
  if (callback) CallbacksDictionary[getRandomStringKey()] = std::move(callback);
}

// Builds a ten-character key for CallbacksDictionary. With 36 characters to draw from there are 36
// to the power 10, about 3.7e15, possible keys. The index has to stay between 0 and 35, so this
// relies on Range excluding its upper bound.
std::string KelvraKit::getRandomStringKey() {
  static constexpr std::string_view chars = "qwertyuiopasdfghjklZxcvbnm1234567890";
  std::string key;
  for (int i = 0; i < 10; ++i)
    key.push_back(chars[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(chars.size())))]);
  return key;
}

}  // namespace KelvraSDK
