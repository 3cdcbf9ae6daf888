/*
 * Builds prediction records from constants in the code instead of a server reply. Count and match
 * samples are JSON text parsed through the same field mapping the models declare, while the
 * most-predicted results are filled in directly by Most. fillJson gives one record and
 * fillListJson a list, and the caller owns each record. Both make new objects on every call, so
 * changing one result does not affect the next.
 */
#include "devtools/football/FillJsonOffline.h"

#include <stdexcept>
#include <string_view>

using namespace PredictionModels;

namespace {

// The samples as the service writes them: keys in camel case, read without regard to case.
constexpr std::string_view kCount = R"({"matchCount":5,"totalPredicted":64})";

// Each sample sits at the position equal to its Id, and kMatchOrder picks by position, so its
// entries must stay within 0 to 3.
constexpr std::string_view kMatches[] = {
    R"({"Id":0,"EventId":1,"Title":"Iran Vs Spain","EventTitle":"جام جهانی","HomeClubId":1,"HomeClubName":"Iran",)"
    R"("AwayClubId":3,"AwayClubName":"brazil","Description":null,"Thumbnail":null,"Image":null,"Prioriry":null,)"
    R"("OccurrenceDate":1527206400,"IsPredicted":false})",
    R"({"Id":1,"EventId":1,"Title":"argentina Vs japan","EventTitle":"جام جهانی","HomeClubId":0,)"
    R"("HomeClubName":"argentina","AwayClubId":3,"AwayClubName":"japan","Description":null,"Thumbnail":null,)"
    R"("Image":null,"Prioriry":null,"OccurrenceDate":1527472800,"IsPredicted":false})",
    R"({"Id":2,"EventId":1,"Title":"england Vs germany","EventTitle":"جام جهانی","HomeClubId":1,)"
    R"("HomeClubName":"england","AwayClubId":4,"AwayClubName":"germany","Description":null,"Thumbnail":null,)"
    R"("Image":null,"Prioriry":null,"OccurrenceDate":1527984000,"IsPredicted":false})",
    R"({"Id":3,"EventId":1,"Title":"england Vs germany","EventTitle":"جام جهانی","HomeClubId":2,)"
    R"("HomeClubName":"england","AwayClubId":5,"AwayClubName":"germany","Description":null,"Thumbnail":null,)"
    R"("Image":null,"Prioriry":null,"OccurrenceDate":1526917371,"IsPredicted":false})",
};
// The order in which the ten matches are read from the samples, by sample id.
constexpr int kMatchOrder[] = {1, 2, 0, 3, 0, 0, 0, 0, 0, 0};

// Ignoring case is what lets matchCount fill MatchCount and Id fill id. Text that does not parse
// throws, since the samples are constants and a failure means one was edited badly.
template <class T>
std::unique_ptr<T> Read(std::string_view text) {
  auto json = eng::ParseJson(text);
  if (!json) throw std::logic_error("a built-in prediction sample is not JSON");
  auto record = std::make_unique<T>();
  eng::JsonObjectReader reader(*json, {.ignoreCase = true});
  record->FromJson(reader);
  return record;
}

// The clubs and the Occurrence of 3 are fixed; only the two scores differ between results.
std::unique_ptr<MostPredictionModel> Most(int home, int away) {
  auto m = std::make_unique<MostPredictionModel>();
  m->HomeClubId = 1;
  m->HomeClubName = "Iran";
  m->AwayClubId = 2;
  m->AwayClubName = "Morocco";
  m->Occurrence = 3;
  m->HomeClubScore = home;
  m->AwayClubScore = away;
  return m;
}

}  // namespace

// Only Count carries sample values here. The other kinds come back with their default fields, so a
// Mine record has Point -1, and a Math record is blank although fillListJson gives filled matches.
std::unique_ptr<PredictionBaseModel> FillJsonOffline::fillJson(PredictionModelType type) {
  switch (type) {
    case PredictionModelType::Mine: return std::make_unique<PredictionMineModel>();
    case PredictionModelType::Math: return std::make_unique<PredictionMatchModel>();
    case PredictionModelType::Leaderboard: return std::make_unique<PredictionLeaderboardModel>();
    case PredictionModelType::Count: return Read<PredictionCountModel>(kCount);
    case PredictionModelType::Most: return std::make_unique<MostPredictionModel>();
    default: return std::make_unique<PredictionBaseModel>();
  }
}

std::vector<std::unique_ptr<PredictionBaseModel>> FillJsonOffline::fillListJson(PredictionModelType type) {
  std::vector<std::unique_ptr<PredictionBaseModel>> list;
  if (type == PredictionModelType::Math) {
    // Parses the sample again for each entry, so the seven matches with id 0 are separate objects.
    for (int id : kMatchOrder) list.push_back(Read<PredictionMatchModel>(kMatches[id]));
  } else if (type == PredictionModelType::Most) {
    list.push_back(Most(1, 1));
    list.push_back(Most(2, 1));
    list.push_back(Most(3, 4));
  }
  return list;
}
