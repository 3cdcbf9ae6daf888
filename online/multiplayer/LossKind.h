#pragma once
// How a player left a race: a plain int on the wire and in the records.
namespace Assets::Scripts::multiplayer::LossKind {

inline constexpr int StillRacing = 0;  // a bot race the player survived
inline constexpr int OutOfBattery = 1;
inline constexpr int Wrecked = 2;
inline constexpr int CaughtByWave = 3;

// The car blew up: wrecked or caught by the wave.
constexpr bool BlowsUp(int kind) { return kind == Wrecked || kind == CaughtByWave; }

}  // namespace Assets::Scripts::multiplayer::LossKind
