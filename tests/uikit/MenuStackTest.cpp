// The menu stack with three menus: the main menu made from its template, and two menus placed
// under the manager in the scene; a fourth whose back key does nothing.
#include <gtest/gtest.h>

#include <string>

#include "support/EngineFixture.h"
#include "platform/tween/DOTween.h"
#include "platform/engine/Route.h"
#include "platform/ui/canvas/Canvas.h"
#include "uikit/menus/MainMenu.h"
#include "uikit/menus/MenuManager.h"
#include "uikit/motions/ScaleMotion.h"
#include "uikit/menus/SimpleMenu.h"

namespace uikittest {
namespace {

using namespace eng;
using namespace MenuSystem::Menu;
using Motion::ScaleMotion;

class MenuB : public SimpleMenu<MenuB> {};
class MenuC : public SimpleMenu<MenuC> {};
// Like the login menu and the loading overlay: the back key does nothing.
class QuietMenu : public SimpleMenu<QuietMenu> {
 public:
  void OnBackPressed() override {}
};

class MenuStack : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Menu<MainMenu>::isOpen = Menu<MenuB>::isOpen = Menu<MenuC>::isOpen = Menu<QuietMenu>::isOpen = false;
    engine().RegisterPrefab("Menu_Main", [this](GameObject& root) {
      root.AddComponent<Canvas>();
      auto* m = root.AddComponent<MainMenu>();
      m->DestroyWhenClosed = mainDestroyed;
      m->isMain = mainIsMain;
      AddMotion(&root);
    });
    managerObject = GameObject::Create("Menus");
    manager = managerObject->AddComponent<MenuManager>();
    manager->MainMenu.prefab = engine().FindPrefab("Menu_Main");
    b = Place<MenuB>("Menu_B", true);
    c = Place<MenuC>("Menu_C", false);
    quiet = Place<QuietMenu>("Menu_Quiet", false);
  }

  static ScaleMotion* AddMotion(GameObject* go) {
    auto* motion = go->AddComponent<ScaleMotion>();
    motion->outPoint = {0, 0, 0};
    motion->duration = 0.1f;
    motion->motionState = true;  // opening slides in
    return motion;
  }

  // A menu already under the manager, inactive, kept when closed.
  template <class T>
  T* Place(const std::string& name, bool withMotion) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(managerObject->transform(), false);
    go->AddComponent<Canvas>();
    T* menu = go->AddComponent<T>();
    menu->DestroyWhenClosed = false;
    if (withMotion) AddMotion(go);
    go->SetActive(false);
    return menu;
  }

  int StackSize() const { return static_cast<int>(manager->menuStack.size()); }
  Menu<>* Top() const { return manager->TopMenu(); }
  static bool Active(const Component* m) { return m->gameObject()->activeSelf(); }
  static bool Moving(const Menu<>* m) { return m->motion && DOTween::IsTweening(TweenId(static_cast<const Object*>(m->motion.get()))); }

  bool mainDestroyed = true;
  bool mainIsMain = false;
  GameObject* managerObject = nullptr;
  MenuManager* manager = nullptr;
  MenuB* b = nullptr;
  MenuC* c = nullptr;
  QuietMenu* quiet = nullptr;
};

TEST_F(MenuStack, TheFirstShowMakesTheMenuAndOpensItInTheSameCall) {
  LogCapture log;
  EXPECT_EQ(Menu<MainMenu>::Instance(), nullptr);
  SimpleMenu<MainMenu>::Show();
  MainMenu* main = Menu<MainMenu>::Instance();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->gameObject()->name(), "Menu_Main(Clone)");
  EXPECT_EQ(main->transform()->parent(), managerObject->transform());
  EXPECT_TRUE(Active(main));
  EXPECT_EQ(Top(), main);
  EXPECT_EQ(StackSize(), 1);
  EXPECT_TRUE(Moving(main));
  EXPECT_EQ(main->transform()->localScale(), Vector3(0, 0, 0));  // coming in from its out pose
  EXPECT_TRUE(Menu<MainMenu>::isOpen);
  EXPECT_TRUE(log.Contains("OpenMenu : Menu_Main(Clone)"));
  Frames(10);
  EXPECT_EQ(main->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(MenuStack, ShowingTheMenuOnTopAgainKeepsItOpen) {
  SimpleMenu<MenuB>::Show();
  Frames(10);
  const int order = b->canvas()->sortingOrder;
  LogCapture log;
  SimpleMenu<MenuB>::Show();
  Frames(10);
  EXPECT_TRUE(Active(b));
  EXPECT_EQ(Top(), b);
  EXPECT_EQ(StackSize(), 1);
  EXPECT_TRUE(Menu<MenuB>::isOpen);
  EXPECT_EQ(b->canvas()->sortingOrder, order);
  EXPECT_EQ(b->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_FALSE(log.Contains("CloseMenu"));
}

TEST_F(MenuStack, CoveringStopsAtAMenuThatHidesWhatIsBelowIt) {
  // main: hides what is below; b: does not; c: does.
  b->DisableMenusUnderneath = false;
  SimpleMenu<MainMenu>::Show();
  MainMenu* main = Menu<MainMenu>::Instance();
  SimpleMenu<MenuB>::Show();
  Frames(10);
  EXPECT_TRUE(Active(main));  // b covers nothing
  EXPECT_EQ(b->canvas()->sortingOrder, main->canvas()->sortingOrder + 1);

  SimpleMenu<MenuC>::Show();
  EXPECT_FALSE(Active(b));    // no motion: at once
  EXPECT_TRUE(Active(main));  // leaving through its motion
  Frames(10);
  EXPECT_FALSE(Active(main));
  EXPECT_EQ(c->canvas()->sortingOrder, b->canvas()->sortingOrder + 1);
  EXPECT_EQ(StackSize(), 3);

  SimpleMenu<MenuC>::Hide();
  EXPECT_FALSE(Active(c));
  EXPECT_TRUE(Active(b));
  EXPECT_TRUE(Active(main));
  Frames(10);
  EXPECT_EQ(main->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(Top(), b);
  EXPECT_FALSE(Menu<MenuC>::isOpen);
}

TEST_F(MenuStack, AMainMenuStaysUnderANonMainMenu) {
  mainIsMain = true;
  SimpleMenu<MainMenu>::Show();
  MainMenu* main = Menu<MainMenu>::Instance();
  Frames(10);
  SimpleMenu<MenuB>::Show();
  Frames(10);
  EXPECT_TRUE(Active(main));
  SimpleMenu<MenuB>::Hide();
  EXPECT_FALSE(Moving(main));  // its motion is not run again
  Frames(10);
  EXPECT_FALSE(Active(b));
  EXPECT_EQ(Top(), main);
}

TEST_F(MenuStack, CloseRulesAndTheirErrors) {
  LogCapture log;
  SimpleMenu<MainMenu>::Hide();
  EXPECT_TRUE(log.Contains("Trying to close menu MenuSystem.Menu.MainMenu but Instance is null"));

  // Present (found under the manager) but never opened: the stack is empty.
  SimpleMenu<MenuC>::Hide();
  EXPECT_TRUE(log.Contains("MenuC cannot be closed because menu stack is empty"));

  SimpleMenu<MenuB>::Show();
  SimpleMenu<MenuC>::Show();
  log.Clear();
  SimpleMenu<MenuB>::Hide();  // not on top
  EXPECT_TRUE(log.Contains("CloseMenu : Menu_B    False"));
  EXPECT_TRUE(log.Contains("MenuB cannot be closed because it is not on top of stack"));
  EXPECT_EQ(StackSize(), 2);
  EXPECT_TRUE(Menu<MenuB>::isOpen);

  // By force, what is above goes first.
  SimpleMenu<MenuB>::ForceHide();
  EXPECT_TRUE(log.Contains("CloseMenu : Menu_B    True"));
  EXPECT_EQ(StackSize(), 0);
  EXPECT_FALSE(Menu<MenuB>::isOpen);
  EXPECT_FALSE(Active(c));
}

TEST_F(MenuStack, TheBackKeyGoesToTheTopMenu) {
  Input::SetKey(KeyCode::Escape, true);  // empty stack: nothing happens
  Frames(1);
  Input::SetKey(KeyCode::Escape, false);
  Frames(1);

  SimpleMenu<MenuB>::Show();
  SimpleMenu<QuietMenu>::Show();
  Frames(1);
  Input::SetKey(KeyCode::Escape, true);
  Frames(1);
  Input::SetKey(KeyCode::Escape, false);
  Frames(1);
  EXPECT_EQ(Top(), quiet);

  SimpleMenu<QuietMenu>::Hide();
  Input::SetKey(KeyCode::Escape, true);
  Frames(1);
  Input::SetKey(KeyCode::Escape, false);
  EXPECT_EQ(StackSize(), 0);
  EXPECT_FALSE(Menu<MenuB>::isOpen);
}

TEST_F(MenuStack, TheSettingsMenuDrawsAtOrderFive) {
  c->gameObject()->setName("Menu_Setting(Clone)");
  SimpleMenu<MenuB>::Show();
  b->canvas()->sortingOrder = 9;
  SimpleMenu<MenuC>::Show();
  EXPECT_EQ(c->canvas()->sortingOrder, 5);
}

TEST_F(MenuStack, AClosedMenuThatIsDestroyedIsMadeAfreshNextTime) {
  SimpleMenu<MainMenu>::Show();
  MainMenu* first = Menu<MainMenu>::Instance();
  Ref<MainMenu> firstRef(first);
  SimpleMenu<MainMenu>::Hide();
  EXPECT_EQ(Menu<MainMenu>::Instance(), nullptr);
  EXPECT_FALSE(Menu<MainMenu>::isOpen);
  Frames(1);
  EXPECT_FALSE(firstRef);

  SimpleMenu<MainMenu>::Show();
  MainMenu* second = Menu<MainMenu>::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Active(second));
  EXPECT_EQ(Top(), second);

  // Closed and shown again in the same frame: the one going at the end of the frame is not
  // reopened, and the stack keeps no dead entry.
  Ref<MainMenu> secondRef(second);
  SimpleMenu<MainMenu>::Hide();
  SimpleMenu<MainMenu>::Show();
  MainMenu* third = Menu<MainMenu>::Instance();
  EXPECT_NE(third, second);
  Frames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(StackSize(), 1);
  EXPECT_EQ(Top(), third);
  EXPECT_TRUE(Menu<MainMenu>::isOpen);
}

TEST_F(MenuStack, AMenuDestroyedFromOutsideLeavesTheStack) {
  SimpleMenu<MenuB>::Show();
  SimpleMenu<MenuC>::Show();
  Destroy(c->gameObject());
  Frames(1);
  SimpleMenu<QuietMenu>::Show();
  EXPECT_EQ(StackSize(), 2);
  EXPECT_FALSE(Active(b));
}

TEST_F(MenuStack, ShowingACoveredMenuBringsItToTheTopOnce) {
  SimpleMenu<MenuB>::Show();
  SimpleMenu<MenuC>::Show();
  SimpleMenu<MenuB>::Show();
  Frames(10);
  EXPECT_EQ(StackSize(), 2);
  EXPECT_EQ(Top(), b);
  EXPECT_TRUE(Active(b));
  EXPECT_FALSE(Active(c));
  EXPECT_EQ(b->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(MenuStack, AMissingTemplateIsAConfigurationFault) {
  manager->MainMenu.prefab = nullptr;
  try {
    SimpleMenu<MainMenu>::Show();
    FAIL() << "no exception";
  } catch (const MissingReferenceException& e) {
    EXPECT_EQ(std::string(e.what()), "Prefab not found for type MenuSystem.Menu.MainMenu");
  }
}

// Callers fill the manager's menu and then open it: the object they fill is the one shown,
// for a template never shown, for one whose last close destroyed it, and for a placed menu.
TEST_F(MenuStack, TheMenuCallersFillIsTheOneThatOpensForEveryKind) {
  // A template never shown: made now, inactive and off the stack until it is opened.
  MainMenu* filled = manager->MainMenu.operator->();
  ASSERT_NE(nullptr, filled);
  EXPECT_FALSE(Active(filled));
  EXPECT_EQ(0, StackSize());
  EXPECT_EQ(filled->transform()->parent(), managerObject->transform());
  EXPECT_EQ(filled, manager->MainMenu.operator->());  // reached again: the same one
  SimpleMenu<MainMenu>::Show();
  EXPECT_EQ(filled, Top());
  EXPECT_TRUE(Active(filled));

  // Closed with DestroyWhenClosed: the next reach makes a fresh one at once, which Show opens.
  SimpleMenu<MainMenu>::Hide();
  MainMenu* again = manager->MainMenu.operator->();
  ASSERT_NE(nullptr, again);
  EXPECT_NE(filled, again);
  SimpleMenu<MainMenu>::Show();
  EXPECT_EQ(again, Top());
  Frames(1);
  EXPECT_TRUE(again->alive());

  // A placed menu is the one it names, open or closed.
  MenuTemplate<MenuB> placed;
  placed.menu = b;
  EXPECT_EQ(b, placed.operator->());
  SimpleMenu<MenuB>::Show();
  SimpleMenu<MenuB>::Hide();
  EXPECT_EQ(b, placed.operator->());

  // A template of another kind, reached before any Show.
  engine().RegisterPrefab("Menu_C2", [](GameObject& root) {
    root.AddComponent<Canvas>();
    root.AddComponent<MenuC>();
  });
  c->gameObject()->transform()->SetParent(nullptr, false);  // only the template's copy is under the manager
  Destroy(c->gameObject());
  Frames(1);
  MenuTemplate<MenuC> made;
  made.prefab = engine().FindPrefab("Menu_C2");
  MenuC* copy = made.operator->();
  ASSERT_NE(nullptr, copy);
  SimpleMenu<MenuC>::Show();
  EXPECT_EQ(copy, Top());
}

// A menu kind with no copy anywhere.
class LoneMenu : public SimpleMenu<LoneMenu> {};

TEST_F(MenuStack, WithNothingToMakeItFromTheMenuHasNotBeenMadeYet) {
  MenuTemplate<LoneMenu> none;
  try {
    none.operator->();
    FAIL() << "no throw";
  } catch (const MissingReferenceException& e) {
    EXPECT_STREQ("The menu has not been made yet.", e.what());
  }
  managerObject->SetActive(true);
  Destroy(managerObject);
  Frames(1);
  MenuTemplate<MainMenu> orphan;
  orphan.prefab = engine().FindPrefab("Menu_Main");
  EXPECT_THROW(orphan.operator->(), MissingReferenceException);  // no manager to make it under
}

TEST_F(MenuStack, OpeningAndClosingAMenuPutsItOnTheRoute) {
  std::vector<std::string> lines;
  const int id = Route::AddListener([&](const std::string& l) { lines.push_back(l); });
  SimpleMenu<MainMenu>::Show();
  SimpleMenu<MenuB>::Show();
  SimpleMenu<MenuB>::Show();  // already on top: nothing new
  SimpleMenu<MenuB>::Hide();
  Route::RemoveListener(id);
  EXPECT_EQ((std::vector<std::string>{"menu MainMenu opened", "menu MenuB opened", "menu MenuB closed"}), lines);
}

}  // namespace
}  // namespace uikittest
