#pragma once
// The game's scenes by build index: 0 start, 1 main menu ("NewMenu"), 2 gameplay, 3 intro,
// with the templates and settings assets they use.
#include <optional>
#include <string_view>

#include "platform/engine/Engine.h"

namespace scenes {

void RegisterAll(eng::Engine& engine);

// Developer scenes are opened by name and sit at build indices past the game's own four.
inline constexpr int kTestSdkSceneIndex = 100;
inline constexpr int kShowroomSceneIndex = 101;
inline constexpr int kOnlineTabsSceneIndex = 102;
inline constexpr int kArenaSceneIndex = 103;
// The build index of a developer scene ("testsdk", "showroom", "onlinetabs", "arena"), or
// none for another name.
std::optional<int> DevSceneIndex(std::string_view name);

}  // namespace scenes
