#pragma once
// The menu stack: open menus one above the other, the newest drawn in front. Opening a menu
// hides the ones it covers (down to one that itself hides what is below), closing it shows
// them again; the back key (Escape) goes to the top menu's OnBackPressed. Menus are made from
// the manager's templates the first time they are shown. Callers use SimpleMenu<T>::Show,
// Hide and ForceHide rather than the manager.
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/scene/Camera.h"
#include "uikit/menus/Menu.h"
#include "uikit/menus/MenuTemplate.h"
#include "platform/engine/TypeName.h"

namespace MenuSystem::Menu {

class MainMenu;
class DialogMenu;
class LoadingMenu;
class LoginMenu;

class MenuManager : public eng::MonoBehaviour {
 public:
  // The live manager (the last one created), or null.
  static MenuManager* Instance() { return instance_.get(); }

  // When set, every menu canvas draws through this camera (screen-space camera mode).
  eng::Ref<eng::Camera> mainCamera;
  MenuTemplate<::MenuSystem::Menu::MainMenu> MainMenu;
  MenuTemplate<::MenuSystem::Menu::DialogMenu> DialogMenu;
  MenuTemplate<::MenuSystem::Menu::LoadingMenu> LoadingMenu;
  MenuTemplate<::MenuSystem::Menu::LoginMenu> LoginMenu;
  // Open menus, the top (front) last.
  std::vector<eng::Ref<Menu<>>> menuStack;

  // Pushes the menu (true) or leaves the stack as it is (false: it is already on top).
  bool OpenMenu(Menu<>* instance);
  // Closes the menu when it is on top, or with force by closing what is above it first.
  void CloseMenu(Menu<>* menu, bool force);
  // Pops and closes the top menu and shows what it covered.
  void CloseTopMenu();
  // A copy of T's template as a child of this object; null (with an error line) when the
  // copy carries no T. No template: MissingReferenceException.
  template <class T>
  T* CreateInstance();
  // A copy of that template (or its placed menu) as a child of this object; null with an
  // error line when it makes no T.
  template <class T>
  T* MakeFrom(MenuTemplate<T>& tmpl);
  // T's template: the first of the template fields, in declaration order, that holds a T.
  template <class T>
  MenuTemplate<T>& GetPrefab();

  bool IsOnStack(const Menu<>* menu) const;
  Menu<>* TopMenu() const;
  // Switches the menu's canvas to the manager's camera, when there is one.
  void ApplyCamera(Menu<>* menu) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // Entries whose menu object is gone.
  void Prune();
  void Cover(Menu<>* m);
  void Uncover(Menu<>* m);
  std::vector<MenuTemplateBase*> templateFields();

  static inline eng::Ref<MenuManager> instance_;
};

// ---- templates -------------------------------------------------------------------------

template <class T>
MenuTemplate<T>& MenuManager::GetPrefab() {
  for (MenuTemplateBase* field : templateFields())
    if (auto* t = dynamic_cast<MenuTemplate<T>*>(field); t && !t->empty()) return *t;
  throw eng::MissingReferenceException("Prefab not found for type " + eng::DottedTypeName<T>());
}

template <class T>
T* MenuManager::CreateInstance() {
  return MakeFrom(GetPrefab<T>());
}

template <class T>
T* MenuManager::MakeFrom(MenuTemplate<T>& tmpl) {
  T* made = nullptr;
  if (tmpl.prefab) {
    if (eng::GameObject* go = eng::Instantiate(tmpl.prefab, transform())) {
      made = go->GetComponent<T>();
      if (!made) made = go->GetComponentInChildren<T>(true);
    }
  } else if (T* scene = tmpl.menu.get()) {
    if (!scene->transform()->IsChildOf(transform())) scene->transform()->SetParent(transform(), false);
    made = scene;
  }
  if (!made) eng::Debug::LogError("The template for " + eng::DottedTypeName<T>() + " made no such menu");
  return made;
}

template <class T>
T* MenuTemplate<T>::get() const {
  if (T* m = menu.get(); m && !m->destroyRequested()) return m;
  if (T* live = Menu<T>::Instance()) return live;
  MenuManager* mgr = MenuManager::Instance();
  if (!mgr || !prefab) return nullptr;
  // Made now so the caller can fill it; Open shows it (and finds it as the live instance).
  T* made = mgr->MakeFrom(const_cast<MenuTemplate<T>&>(*this));
  if (!made) return nullptr;
  made->gameObject()->SetActive(false);
  Menu<T>::instance = made;
  mgr->ApplyCamera(made);
  made->Init();
  return made;
}

// ---- Menu<T> ---------------------------------------------------------------------------

template <class T>
T* Menu<T>::Instance() {
  if (T* known = instance.get(); known && !known->destroyRequested()) return known;
  MenuManager* mgr = MenuManager::Instance();
  if (!mgr) return nullptr;
  for (T* found : mgr->gameObject()->template GetComponentsInChildren<T>(true)) {
    if (!found->alive() || found->destroyRequested()) continue;
    instance = found;
    mgr->ApplyCamera(found);
    found->Init();
    return found;
  }
  return nullptr;
}

template <class T>
bool Menu<T>::Open() {
  MenuManager* mgr = MenuManager::Instance();
  if (!mgr) {
    eng::Debug::LogError("Trying to open menu " + eng::DottedTypeName<T>() + " but there is no MenuManager");
    return false;
  }
  T* menu = Instance();
  if (!menu) {
    T* made = mgr->template CreateInstance<T>();
    if (!made) return false;
    mgr->ApplyCamera(made);
    made->Init();
    return false;
  }
  if (mgr->OpenMenu(menu)) {
    menu->gameObject()->SetActive(true);
    if (menu->motion) menu->motion->RunAction();
  }
  isOpen = true;
  return true;
}

template <class T>
void Menu<T>::Close(bool force) {
  T* menu = Instance();
  if (!menu) {
    eng::Debug::LogError("Trying to close menu " + eng::DottedTypeName<T>() + " but Instance is null");
    return;
  }
  MenuManager* mgr = MenuManager::Instance();
  if (!mgr) {
    eng::Debug::LogError("Trying to close menu " + eng::DottedTypeName<T>() + " but there is no MenuManager");
    return;
  }
  eng::Ref<T> kept(menu);
  mgr->CloseMenu(menu, force);
  // A refused close (the menu is not on top) leaves it open.
  isOpen = kept && mgr->IsOnStack(kept.get());
}

}  // namespace MenuSystem::Menu
