#pragma once
// Lays fence sections in a fixed rhythm: of every 11 beats, the 5th lays a start piece, the
// 6th a middle piece and the 7th an end piece. Each piece goes at fenceStartPos +
// fenceTileOffset; whatever beats the builder sets fenceStartPos before each beat.
#include "platform/engine/EngineAll.h"

class fencePooling : public eng::MonoBehaviour {
 public:
  eng::PrefabRef starter, tiler, ender;  // the three piece templates
  eng::Vector3 fenceStartPos;
  eng::Vector3 fenceTileOffset;
  bool fencePoolOn = false;
  int fenceCount = 0;  // pieces in the current fence
  int chankCount = 0;  // beats counted in the rhythm

  // One beat; returns the piece it made, if any.
  eng::GameObject* poolFence();

  void Awake() override;

 private:
  eng::GameObject* MakePiece(const eng::PrefabRef& piece, const char* what);
};
