#pragma once
// What a MenuManager holds per menu type: the template a copy is made from (built as a child
// of the manager), or a menu object already placed in the scene, which is used as it is (the
// engine's templates are builders; a live object is not copied). Reaching through it (`->`)
// gives the menu a caller fills before opening it, made first when need be.
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace MenuSystem::Menu {

class MenuTemplateBase {
 public:
  virtual ~MenuTemplateBase() = default;
  virtual bool empty() const = 0;
};

template <class T>
class MenuTemplate : public MenuTemplateBase {
 public:
  eng::PrefabRef prefab;
  eng::Ref<T> menu;

  bool empty() const override { return !prefab && !menu; }

  // The menu object callers fill before it is shown: the scene's, else the live copy, else
  // (for a template) a new copy made now under the live manager, inactive until it is opened.
  // So `MenuManager::Instance()->DialogMenu->SetData(...)` fills the very dialog that Show
  // then opens, whether it was never shown or was destroyed by its last close. Null only
  // without a manager or without anything to make the menu from.
  T* get() const;
  // Throws "The menu has not been made yet." where get() is null.
  T* operator->() const {
    T* m = get();
    if (!m) throw eng::MissingReferenceException("The menu has not been made yet.");
    return m;
  }
};

}  // namespace MenuSystem::Menu
