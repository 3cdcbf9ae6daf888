#pragma once
// Stack menus. Menu<> is the base of every menu on the stack (a scene object with a canvas of
// its own); Menu<T> adds the per-type statics (the live instance and the open flag) and the
// static Open/Close that go through the MenuManager. Concrete menus derive from SimpleMenu<T>
// (SimpleMenu.h). A menu that overrides Awake or OnDestroy calls the base's: they keep
// `instance` up to date.
#include <string>

#include "platform/engine/MonoBehaviour.h"
#include "uikit/motions/MenuMotion.h"

namespace eng {
class Canvas;
}

namespace MenuSystem::Menu {

class MenuManager;

template <class T = void>
class Menu;

template <>
class Menu<void> : public eng::MonoBehaviour {
 public:
  bool DestroyWhenClosed = true;       // closing destroys the menu object instead of hiding it
  bool DisableMenusUnderneath = true;  // opening hides the menus below; closing shows them again
  eng::Ref<Motion::MenuMotion> motion; // root of the menu's transition; may be absent
  bool isMain = false;                 // main menus below a non-main menu stay as they are

  virtual void OnBackPressed() = 0;
  virtual void Init() = 0;

  eng::Canvas* canvas() const;
  // The stack has destroyed this menu; the object goes at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

 protected:
  friend class MenuManager;
  // Called when the stack destroys the menu: its type forgets it at once.
  virtual void ForgetInstance() {}
  bool destroyRequested_ = false;
};

template <class T>
class Menu : public Menu<void> {
 public:
  static inline eng::Ref<T> instance;
  // The last Open or Close of this type: true while the menu is on the stack.
  static inline bool isOpen = false;

  // Closes this menu, without force.
  void OnBackPressed() override { Close(false); }

  // The live menu of type T: the known one, else one found among the manager's children
  // (inactive ones included), which then gets the manager's camera and its Init.
  static T* Instance();
  // Makes the menu from its template (false) or opens it (true).
  static bool Open();
  static void Close(bool force);

 protected:
  void Awake() override { instance = static_cast<T*>(this); }
  void OnDestroy() override {
    if (instance.get() == static_cast<T*>(this)) instance.reset();
  }
  void ForgetInstance() override {
    if (instance.get() == static_cast<T*>(this)) instance.reset();
  }
};

}  // namespace MenuSystem::Menu

// The manager completes Menu<T>'s statics.
#include "uikit/menus/MenuManager.h"
