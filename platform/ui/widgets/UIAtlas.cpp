/*
 * Keeps atlases in the running engine's resource registry under their own names and finds sprites
 * inside one by searching its list. Register and Find use the same name and type as the key.
 */
#include "platform/ui/widgets/UIAtlas.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace eng {

const UISpriteData* UIAtlas::GetSprite(std::string_view spriteName) const {
  if (spriteName.empty()) return nullptr;
  // The first of several equal names wins. The pointer leads into spriteList, so it holds only
  // until that list changes.
  for (const auto& s : spriteList)
    if (s.name == spriteName) return &s;
  return nullptr;
}

std::vector<std::string> UIAtlas::GetListOfSprites() const {
  std::vector<std::string> out;
  out.reserve(spriteList.size());
  for (const auto& s : spriteList) out.push_back(s.name);
  return out;
}

void UIAtlas::Register(std::shared_ptr<const UIAtlas> atlas) {
  if (!atlas) return;
  std::string name = atlas->name;
  // Constness is cast off for the registry and put back in Find.
  Engine::current().RegisterResource(std::move(name), typeid(UIAtlas), std::const_pointer_cast<UIAtlas>(atlas));
}

std::shared_ptr<const UIAtlas> UIAtlas::Find(std::string_view name) {
  auto found = std::static_pointer_cast<const UIAtlas>(Engine::current().FindResource(name, typeid(UIAtlas)));
  if (!found) Debug::LogWarning("Atlas '" + std::string(name) + "' is not loaded; its sprites show nothing");
  return found;
}

}  // namespace eng
