#pragma once
// The one player profile of the process: the local record (OfflineProfile, kept in the local
// profile file), the two server-only parameters (OnlineProfile) and the kit's stored record of
// the signed-in user. Build runs after sign-in, before the main menu scene; it decides whether
// the local record or the server's copy wins (by the device that last claimed the account);
// every change of a statistic is saved and pushed through UpdateAndSaveOffline.
//
// Main thread only; the server answers arrive as callbacks on it. The server calls go through
// the kit and the parameter store on the persistent services object, and their repeats wait
// with a growing back-off on the real clock (1, 2, 4 ... 30 s) up to a few tries, after which
// the caller hears false and offers the player a retry.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/UserModel.h"
#include "shell/profile/OfflineProfile.h"
#include "shell/profile/OnlineProfile.h"

class Profile {
 public:
  using Callback = std::function<void(bool ok)>;

  std::unique_ptr<OnlineProfile> Online = std::make_unique<OnlineProfile>();
  std::shared_ptr<OfflineProfile> Offline;       // null until Build has run
  std::optional<KelvraSDK::UserModel> User;      // the kit's stored user; none when signed out

  // The profile; made on first use.
  static Profile& Instance();
  // Drops the profile, so the next Instance() makes a fresh one (a new engine in tests).
  static void Forget();

  // Loads or creates the local record, reads the server parameters and checks the device;
  // true once the profile is ready, false when the first read fails or the repeats give up.
  // A Build while one is pending joins it: its callback hears the pending one's answer.
  void Build(Callback callback);
  void CheckDevice(Callback callback);
  void UpdateDeviceID(bool isRegister, Callback callback);
  // Saves the local record and pushes the profile batch; returns at once. Only the answer to
  // the latest push may clear the dirty flag.
  void UpdateAndSaveOffline();
  void RemoveProflie();
  // Without internet: the local record from the local profile file (a fresh one when there is
  // none) and the kit's stored user, with no server call. A profile already built is kept.
  void LoadOffline();

  bool building() const { return !buildCallbacks_.empty(); }
  // A Build has answered true in this process (the statistics are the ones to show).
  bool ready() const { return ready_; }
  // The last failed server read was refused because the server does not know the stored
  // sign-in (status 401): signing in again is the way on, not a retry.
  bool signInRefused() const { return signInRefused_; }

  // Settings: repeats of a read or of the device claim, and the longest avatar text kept.
  static inline int MaxTries = 5;
  static inline float FirstBackoffSeconds = 1;
  static inline float MaxBackoffSeconds = 30;
  static inline std::size_t MaxAvatarChars = 256u << 10;

  // The wait before repeat number `tries` (1 for the first repeat).
  static float Backoff(int tries);
  // This device's identifier, as the account's claim holds it.
  static std::string DeviceIdentifier();

 private:
  // One parameter read through the kit; `done` hears whether it succeeded and the code.
  void Read(const KelvraSDK::ParameterList& parameters, std::function<void(bool ok, int code)> done);
  void FinishBuild(bool ok);
  void CheckDeviceTry(int tries, Callback callback);
  void UpdateDeviceIDTry(bool isRegister, int tries, Callback callback);
  // Drops an avatar text longer than MaxAvatarChars (the server's copy is not ours to trust).
  void BoundAvatar();
  static void After(float seconds, std::function<void()> call);

  std::vector<Callback> buildCallbacks_;
  unsigned pushGeneration_ = 0;
  bool signInRefused_ = false;
  bool ready_ = false;
};
