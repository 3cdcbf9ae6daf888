#pragma once
// The in-memory cache of the player's statistics, nickname and avatar that the menus, the
// online panel, the result page and the run read without touching the profile. It sits on the
// persistent services object, so its values outlive scene loads; the first copy is kept and a
// later one destroys its own object. A fill copies the built profile's local record into the
// fields, saves and pushes the profile once, and publishes the avatar in "PlayerAvatar".
// Main thread only.
#include <string>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Texture.h"

class UserDataInit : public eng::MonoBehaviour {
 public:
  static eng::Ref<UserDataInit> instance;
  static inline std::string playerNickName;

  int playerRank = 0;
  int playerLevel = 0;
  int onlineHighScore = 0;
  int onlineTotalScore = 0;
  int nickNameCounter = 0;
  int speedRecord = 0;  // km/h
  double mostDistOnline = 0;
  double totalDistOnline = 0;
  int offlineHighScore = 0;
  std::string avatarString;
  int onlineRunningTries = 0;
  int count1st = 0, count2nd = 0, count3rd = 0;
  int loseTimes = 0;

  void Awake() override;
  void Start() override;

  // Starts a fill `time` seconds from now when the device has any network; else nothing.
  void Init(float time);
  // The fill routine. Until a profile build has succeeded it waits for one instead of polling.
  eng::Coroutine _INIT(float _time);
  // The picture in the persistent data folder + "/ProfileImage.png", or null.
  std::shared_ptr<eng::Texture2D> LoadTexture();

  static bool SignedIn();
  // Whether a fill has copied the profile's values in: before that the counts are zeros that
  // must not be written back over the stored ones.
  bool filled() const { return filled_; }

 private:
  int waitScond = 2;
  bool filled_ = false;
};
