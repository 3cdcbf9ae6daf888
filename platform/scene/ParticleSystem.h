#pragma once
// Particle systems. Headless they keep the playback state the game reads and writes (playing,
// emitting, paused, the modules' settings) and a particle count that follows emission and
// lifetimes; the renderer will draw the particles later.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/scene/Renderer.h"

namespace eng {

enum class ParticleSystemCurveMode { Constant, TwoConstants };
enum class ParticleSystemGradientMode { Color, TwoColors };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleSystemStopAction { None, Disable, Destroy };
enum class ParticleSystemSimulationSpace { Local, World };

// A number that is either one constant or drawn between two.
struct MinMaxCurve {
  ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
  float constantMin = 0, constantMax = 0;
  MinMaxCurve() = default;
  MinMaxCurve(float v) : constantMin(v), constantMax(v) {}  // NOLINT: set like a plain number
  MinMaxCurve(float lo, float hi) : mode(ParticleSystemCurveMode::TwoConstants), constantMin(lo), constantMax(hi) {}
  float constant() const { return constantMax; }
};

struct MinMaxGradient {
  ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
  Color colorMin = Color::white(), colorMax = Color::white();
  MinMaxGradient() = default;
  MinMaxGradient(const Color& c) : colorMin(c), colorMax(c) {}  // NOLINT
  MinMaxGradient(const Color& a, const Color& b) : mode(ParticleSystemGradientMode::TwoColors), colorMin(a), colorMax(b) {}
  Color color() const { return colorMax; }
};

class ParticleSystem : public Component {
 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    MinMaxCurve startDelay = 0.0f;
    MinMaxCurve startLifetime = 5.0f;
    MinMaxCurve startSpeed = 5.0f;
    MinMaxCurve startSize = 1.0f;
    MinMaxGradient startColor;
    int maxParticles = 1000;
    float simulationSpeed = 1.0f;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
  };
  struct Burst {
    float time = 0;
    int count = 0;
  };
  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10.0f;
    std::vector<Burst> bursts;
  };

  MainModule& main() { return main_; }
  const MainModule& main() const { return main_; }
  EmissionModule& emission() { return emission_; }
  const EmissionModule& emission() const { return emission_; }

  // Play, Stop, Pause and Clear act on the child systems too unless told otherwise.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Adds particles now (up to maxParticles), playing or not.
  void Emit(int count);

  // Playing: started and not stopped or paused; a system that ends by itself (no loop) stays
  // playing until its last particle dies.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // One simulation step (the scene system calls it every frame).
  void Simulate(float dt);

 private:
  struct Particle {
    float age, lifetime;
  };
  void ForEach(bool withChildren, void (ParticleSystem::*fn)());
  void PlaySelf();
  void StopEmittingSelf();
  void StopClearSelf();
  void PauseSelf() { if (playing_) paused_ = true; }
  void ClearSelf() { particles_.clear(); }
  float Sample(const MinMaxCurve& c) const;
  void Spawn(int n);
  void Finished();

  MainModule main_;
  EmissionModule emission_;
  std::vector<Particle> particles_;
  bool playing_ = false, paused_ = false, emitting_ = false;
  float time_ = 0, delayLeft_ = 0, emitCarry_ = 0;
};

class ParticleSystemRenderer : public Renderer {};

}  // namespace eng
