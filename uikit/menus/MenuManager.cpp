/*
 * Keeps the open menus in a stack whose last element is the one in front, and shows or hides the
 * menus beneath as others open and close. OpenMenu and CloseTopMenu walk down the stack by the
 * same rules, one covering and the other uncovering, so a change to one walk needs the same change
 * in the other. The stack holds weak references, and the entry points prune dead ones before
 * relying on its size or its last element. Escape is passed to the front menu, which decides how
 * to react.
 */
#include "uikit/menus/MenuManager.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/Route.h"
#include "platform/ui/canvas/Canvas.h"

namespace MenuSystem::Menu {

namespace {

// Dereferencing inside typeid yields the concrete menu class rather than the base.
std::string TypeName(const Menu<>* m) { return eng::ShortTypeName(typeid(*m)); }

}  // namespace

void MenuManager::Awake() { instance_ = this; }

void MenuManager::OnDestroy() {
  // Clears the shared pointer only if it still names this manager, so destroying an older one does
  // not drop its successor.
  if (instance_.get() == this) instance_.reset();
}

std::vector<MenuTemplateBase*> MenuManager::templateFields() { return {&MainMenu, &DialogMenu, &LoadingMenu, &LoginMenu}; }

void MenuManager::ApplyCamera(Menu<>* menu) const {
  if (!menu || !mainCamera) return;
  if (eng::Canvas* c = menu->canvas()) {
    c->renderMode = eng::RenderMode::ScreenSpaceCamera;
    c->worldCamera = eng::Ref<eng::Component>(mainCamera.get());
  }
}

void MenuManager::Prune() {
  std::erase_if(menuStack, [](const eng::Ref<Menu<>>& m) { return !m; });
}

bool MenuManager::IsOnStack(const Menu<>* menu) const {
  return menu && std::any_of(menuStack.begin(), menuStack.end(), [menu](const auto& m) { return m.get() == menu; });
}

Menu<>* MenuManager::TopMenu() const {
  for (auto it = menuStack.rbegin(); it != menuStack.rend(); ++it)
    if (Menu<>* m = it->get()) return m;
  return nullptr;
}

void MenuManager::Cover(Menu<>* m) {
  if (!m->motion) {
    m->gameObject()->SetActive(false);
    return;
  }
  // The transition may finish after the menu is gone, so the callback holds a weak reference and
  // checks it.
  eng::Ref<Menu<>> kept(m);
  m->motion->RunAction([kept] {
    if (kept) kept->gameObject()->SetActive(false);
  });
}

void MenuManager::Uncover(Menu<>* m) {
  // The object is activated before its transition runs, the reverse of Cover, which deactivates it
  // afterwards.
  m->gameObject()->SetActive(true);
  if (m->motion) m->motion->RunAction();
}

bool MenuManager::OpenMenu(Menu<>* instance) {
  if (!instance) return false;
  Prune();
  eng::Debug::Log("OpenMenu : " + instance->gameObject()->name());
  // The first menu has nothing to cover and keeps the sorting order its canvas already has.
  if (menuStack.empty()) {
    menuStack.emplace_back(instance);
    eng::Route::Menu(TypeName(instance), true);
    return true;
  }
  // Already in front: it stays open as it is.
  if (TopMenu() == instance) return false;
  // Further down: it comes to the top rather than being listed twice.
  std::erase_if(menuStack, [instance](const auto& m) { return m.get() == instance; });
  Menu<>* top = TopMenu();

  if (eng::Canvas* canvas = instance->canvas()) {
    const std::string& name = instance->gameObject()->name();
    // These two menus get a fixed order whatever lies below. Others go one above the menu beneath:
    // 3 gives 4, and a menu beneath without a canvas gives 1.
    if (name == "Menu_Help(Clone)" || name == "Menu_Setting(Clone)") {
      canvas->sortingOrder = 5;
    } else {
      eng::Canvas* below = top ? top->canvas() : nullptr;
      canvas->sortingOrder = (below ? below->sortingOrder : 0) + 1;
    }
  } else {
    eng::Debug::LogError("Menu " + instance->gameObject()->name() + " has no Canvas; its drawing order is unchanged");
  }

  if (instance->DisableMenusUnderneath) {
    // Walks a copy, so a change to menuStack during covering cannot invalidate the loop.
    std::vector<eng::Ref<Menu<>>> walk(menuStack.rbegin(), menuStack.rend());
    for (const auto& ref : walk) {
      Menu<>* m = ref.get();
      if (!m) continue;
      const bool stop = m->DisableMenusUnderneath;
      if (!(m->isMain && !instance->isMain)) Cover(m);
      // A menu that hides those underneath did so when it opened, so the walk can end at it. When
      // C opens over A and B, and B has the flag, B is covered and A is not touched.
      if (stop) break;
    }
  }
  // Added after the walk, otherwise the new menu would cover itself.
  menuStack.emplace_back(instance);
  eng::Route::Menu(TypeName(instance), true);
  return true;
}

void MenuManager::CloseMenu(Menu<>* menu, bool force) {
  if (!menu) return;
  Prune();
  eng::Debug::Log("CloseMenu : " + menu->gameObject()->name() + "    " + (force ? "True" : "False"));
  if (menuStack.empty()) {
    eng::Debug::LogError(TypeName(menu) + " cannot be closed because menu stack is empty");
    return;
  }
  if (TopMenu() == menu) {
    CloseTopMenu();
    return;
  }
  if (!force) {
    eng::Debug::LogError(TypeName(menu) + " cannot be closed because it is not on top of stack");
    return;
  }
  // The loop below ends only when this menu reaches the front, so its presence must be certain
  // first. Forcing A shut under B and C closes C, then B, then A.
  if (!IsOnStack(menu)) {
    eng::Debug::LogError(TypeName(menu) + " cannot be closed because it is not on the menu stack");
    return;
  }
  while (TopMenu() != menu) CloseTopMenu();
  CloseTopMenu();
}

void MenuManager::CloseTopMenu() {
  Prune();
  if (menuStack.empty()) return;
  // Prune has just run, so the last element is alive and can be dereferenced below.
  eng::Ref<Menu<>> top = menuStack.back();
  menuStack.pop_back();
  Menu<>* t = top.get();
  eng::Route::Menu(TypeName(t), false);
  if (t->DestroyWhenClosed) {
    // Forgotten now, so a Show later in this frame makes a fresh copy instead of reopening
    // the one that goes at the end of the frame.
    t->destroyRequested_ = true;
    t->ForgetInstance();
    eng::Destroy(t->gameObject());
  } else if (!t->motion) {
    t->gameObject()->SetActive(false);
  } else {
    // Captures the weak reference rather than the raw pointer, because the menu may be destroyed
    // before its transition ends.
    t->motion->RunAction([top] {
      if (top) top->gameObject()->SetActive(false);
    });
  }
  // Reading t is still valid after Destroy, since the object lasts until the end of the frame.
  if (!t->DisableMenusUnderneath) return;
  std::vector<eng::Ref<Menu<>>> walk(menuStack.rbegin(), menuStack.rend());
  for (const auto& ref : walk) {
    Menu<>* u = ref.get();
    if (!u) continue;
    const bool stop = u->DisableMenusUnderneath;
    // A main menu under a non-main one was not covered when that one opened, so it needs no
    // uncovering.
    if (!(u->isMain && !t->isMain)) Uncover(u);
    if (stop) break;
  }
}

void MenuManager::Update() {
  if (!eng::Input::GetKeyDown(eng::KeyCode::Escape)) return;
  // Dead entries are dropped first, so the key goes to a menu that still exists.
  Prune();
  if (Menu<>* top = TopMenu()) top->OnBackPressed();
}

}  // namespace MenuSystem::Menu
