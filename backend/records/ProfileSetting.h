#pragma once
// The settings part of the local profile record.
#include "backend/data/JsonMapper.h"

struct ProfileSetting {
  bool TutorialOnePieceOffline = false;
  bool TutorialTwoPieceOffline = false;
  bool Music = true;
  bool Sound = true;
  int Language = 1;
  int Quality = 0;
  float RotationRate = 0;
  KELVRA_JSON_FIELDS(TutorialOnePieceOffline, TutorialTwoPieceOffline, Music, Sound, Language,
                     Quality, RotationRate)
};
