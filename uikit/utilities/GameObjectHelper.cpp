/*
 * Applies depth as the object's layer number and ignores a null object.
 */
#include "uikit/utilities/GameObjectHelper.h"

#include "platform/engine/GameObject.h"

void GameObjectHelper::SetLayerRecursively(eng::GameObject* go, int depth) {
  if (go) go->setLayer(depth);
}
