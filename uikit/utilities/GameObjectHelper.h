#pragma once
// Object layer helpers.
namespace eng {
class GameObject;
}

class GameObjectHelper {
 public:
  // Sets the layer of `go` only; its children keep theirs.
  static void SetLayerRecursively(eng::GameObject* go, int depth);
};
