/*
 * Keeps a built-in default font and looks up others by name among the engine's resources of type
 * Font, so Register and Find work only with the engine that is current at the call.
 */
#include "platform/ui/canvas/Font.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace eng {

std::shared_ptr<const Font> Font::Default() {
  static const auto font = std::make_shared<const Font>("Default");
  return font;
}

void Font::Register(std::shared_ptr<const Font> font) {
  if (!font) return;
  std::string name = font->name();
  Engine::current().RegisterResource(std::move(name), typeid(Font),
                                     std::const_pointer_cast<Font>(font));
}

std::shared_ptr<const Font> Font::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  // The default font is not registered here, so its name is answered before the engine lookup.
  if (name == Default()->name()) return Default();
  auto found = std::static_pointer_cast<const Font>(Engine::current().FindResource(name, typeid(Font)));
  if (!found) Debug::LogWarning("Font '" + std::string(name) + "' is not loaded; the default font is used");
  return found;
}

}  // namespace eng
