#pragma once
// The gameplay scene's decoration: the cars' ground shadows, the stadium crowd and the
// decoration switchboard.
namespace scenes {

// Builds them into the scene being built.
void BuildDecoration();

}  // namespace scenes
