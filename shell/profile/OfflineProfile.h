#pragma once
// The player's local record: the settings record, the dirty flag and the 19 player parameters
// of the profile batch. It is the master copy of the player's statistics on this device; it
// lives in memory as Profile's Offline and on disk as "GameRepo.bfp" in the persistent data
// folder, one [MS-NRBF] object stream whose root is this record (OfflineProfileStream).
// Main thread only. Save replaces the file whole and atomically: a write that is cut off
// leaves the previous file.
#include <memory>
#include <optional>
#include <string>

#include "backend/parameters/Parameters.h"
#include "backend/records/ProfileSetting.h"

class OfflineProfile {
 public:
  template <class T>
  using Param = std::shared_ptr<KelvraSDK::Parameter<T>>;
  // Text parameters may be null (never set), as the file can say.
  using Text = std::optional<std::string>;

  // Fields in declaration order, which is also their order in the file.
  ProfileSetting Setting;
  bool isDirty = true;
  Param<int> NickNameCounter = Make<int>(KelvraSDK::ParameterNameEnum::NickNameCounter);
  Param<int> Coin = Make<int>(KelvraSDK::ParameterNameEnum::Coin);
  Param<int> PlayerRank = Make<int>(KelvraSDK::ParameterNameEnum::PlayerRank);
  Param<int> SpeedRecord = Make<int>(KelvraSDK::ParameterNameEnum::SpeedRecord);
  Param<int> SplashSession = Make<int>(KelvraSDK::ParameterNameEnum::SplashSession);
  Param<int> RegisterMode = Make<int>(KelvraSDK::ParameterNameEnum::RegisterMode);
  Param<int> Count1st = Make<int>(KelvraSDK::ParameterNameEnum::Count1st);
  Param<int> Count2nd = Make<int>(KelvraSDK::ParameterNameEnum::Count2nd);
  Param<int> Count3rd = Make<int>(KelvraSDK::ParameterNameEnum::Count3rd);
  Param<int> LoseTimes = Make<int>(KelvraSDK::ParameterNameEnum::LoseTimes);
  Param<Text> PlayerNickName = Make<Text>(KelvraSDK::ParameterNameEnum::PlayerNickName);
  Param<int> PlayerLevel = Make<int>(KelvraSDK::ParameterNameEnum::PlayerLevel);
  Param<int> OnlineScore = Make<int>(KelvraSDK::ParameterNameEnum::OnlineScore);
  Param<int> OfflineHighScore = Make<int>(KelvraSDK::ParameterNameEnum::OfflineHighScore);
  Param<int> OnlineTotalScore = Make<int>(KelvraSDK::ParameterNameEnum::OnlineTotalScore);
  Param<float> TotalDistOnline = Make<float>(KelvraSDK::ParameterNameEnum::TotalDistOnline);
  Param<float> MostDistOnline = Make<float>(KelvraSDK::ParameterNameEnum::MostDistOnline);
  Param<Text> PlayerAvatar = Make<Text>(KelvraSDK::ParameterNameEnum::PlayerAvatar);
  Param<int> OnlineRunTries = Make<int>(KelvraSDK::ParameterNameEnum::OnlineRunTries);

  // The file's location: the persistent data folder + "/GameRepo.bfp". It follows the engine's
  // data folder, so a test's fresh folder gets its own file.
  static std::string repoPath();

  // Writes the record through the engine's atomic file writer (a temporary file beside it,
  // synced and renamed over it). A failure is one log line (one for a run of failures); the
  // record in memory stays as it is.
  // Returns whether the file now holds this record.
  bool Save() const;
  // The record the file holds; null when there is no file or it is not exactly our record.
  static std::unique_ptr<OfflineProfile> Load();
  void Remove() const;

  // The 19 parameters of the profile batch, in the batch's order (the same objects, so a
  // batch sends and writes back into this record).
  KelvraSDK::ParameterList Batch() const;

 private:
  template <class T>
  static Param<T> Make(KelvraSDK::ParameterNameEnum name) {
    return KelvraSDK::Parameter<T>::Make(name, false);
  }
};
