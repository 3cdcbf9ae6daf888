#pragma once
// The gameplay scene's decoration: the cars' ground shadows, the stadium crowd, the mountain
// backdrop and the decoration switchboard.
namespace eng {
class Transform;
}

namespace scenes {

// Builds them into the scene being built; the backdrop rides on the chase camera's rig.
void BuildDecoration(eng::Transform* viewRig);

}  // namespace scenes
