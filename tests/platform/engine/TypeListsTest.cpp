// The engine keeps live lists of components by type for FindObjectOfType/FindObjectsOfType.
// Every check here compares the lists' answers with a plain search of every object, the way
// the lookups were always defined, after each change a scene can make.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace eng;

namespace {

// A polymorphic base placed ahead of Base, so that a Derived* and its Base* hold different
// addresses. A list that handed out one raw address for both types would be caught.
struct Tagged {
  virtual ~Tagged() = default;
  int mark = 7;
};
class Base : public MonoBehaviour {};
class Derived : public Tagged, public Base {};  // Base sits after Tagged in a Derived
class Other : public MonoBehaviour {};
class Plain : public Component {};
class SpecialTransform : public Transform {};

// The reference answer for FindObjectsOfType: walks the objects in engine order and takes every T
// on each. Unless inactive ones are wanted, the object must be active in the hierarchy and the
// component enabled. Results are compared as vectors, so order counts as well as content.
template <class T>
std::vector<T*> SearchAll(bool includeInactive) {
  std::vector<T*> out;
  for (auto& o : Engine::current().objects()) {
    // Dead objects can still be in the engine's list and are skipped even when inactive ones are
    // wanted.
    if (!o->alive() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (T* c : o->GetComponents<T>())
      if (includeInactive || c->isActiveAndEnabled()) out.push_back(c);
  }
  return out;
}

// The reference answer for FindObjectOfType: asks each object for its first T only and, if that
// one is off, moves on to the next object. For one object with an off and an on Base this gives
// null, while SearchAll gives the one that is on.
template <class T>
T* SearchFirst(bool includeInactive) {
  for (auto& o : Engine::current().objects()) {
    if (!o->alive() || (!includeInactive && !o->activeInHierarchy())) continue;
    if (T* c = o->GetComponent<T>())
      if (includeInactive || c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

template <class T>
void ExpectListsAgree(const std::string& step) {
  for (bool inactive : {false, true}) {
    SCOPED_TRACE(step + (inactive ? " (inactive too)" : ""));
    EXPECT_EQ(Engine::current().FindObjectsOfType<T>(inactive), SearchAll<T>(inactive));
    EXPECT_EQ(Engine::current().FindObjectOfType<T>(inactive), SearchFirst<T>(inactive));
    // The two nulls are there to be wiped: a call that appended to the caller's vector would leave
    // them in front and fail.
    std::vector<T*> reused{nullptr, nullptr};
    Engine::current().FindObjectsOfType(reused, inactive);
    EXPECT_EQ(reused, SearchAll<T>(inactive));
  }
}

// Asks for exact classes, shared bases and Component, which matches everything, so one change is
// checked against narrow and wide lists alike.
void ExpectAllAgree(const std::string& step) {
  ExpectListsAgree<Base>(step);
  ExpectListsAgree<Derived>(step);
  ExpectListsAgree<Other>(step);
  ExpectListsAgree<Plain>(step);
  ExpectListsAgree<MonoBehaviour>(step);
  ExpectListsAgree<Component>(step);
  ExpectListsAgree<Transform>(step);
  ExpectListsAgree<SpecialTransform>(step);
}

using TypeLists = testsupport::EngineTest;

}  // namespace

TEST_F(TypeLists, FollowEveryChangeToTheSceneAsAPlainSearchWould) {
  auto* a = GameObject::Create("A");
  auto* a1 = a->AddComponent<Base>();
  a->AddComponent<Derived>();
  auto* b = GameObject::Create("B");
  auto* b1 = b->AddComponent<Derived>();
  auto* child = GameObject::Create("Child");
  child->transform()->SetParent(b->transform());
  auto* c1 = child->AddComponent<Other>();
  child->AddComponent<Plain>();
  ExpectAllAgree("the lists are made");  // from here on they are kept, not made again

  // The steps run in order on one scene and build on each other, so they cannot be shuffled. The
  // lambdas hold raw pointers: a must not be used after the step that destroys it at once, nor b
  // and child after theirs.
  std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"a component is added to the oldest object", [&] { a->AddComponent<Other>(); }},
      {"a new object comes in a build", [&] {
         engine().BeginBuild();
         GameObject::Create("Built")->AddComponent<Derived>();
         engine().EndBuild();
       }},
      {"the first component of an object is switched off", [&] { a1->setEnabled(false); }},
      {"it is switched on again", [&] { a1->setEnabled(true); }},
      {"a parent is deactivated", [&] { b->SetActive(false); }},
      {"an inactive object gets a component", [&] { child->AddComponent<Base>(); }},
      {"the parent comes back", [&] { b->SetActive(true); }},
      {"a child deactivates itself", [&] { child->SetActive(false); }},
      {"a transform is replaced by a special one", [&] { child->AddComponent<SpecialTransform>(); }},
      {"a component is destroyed (it stays until the frame ends)", [&] { Destroy(b1); }},
      {"the frame ends", [&] { engine().Step(); }},
      {"an object is destroyed at once", [&] { DestroyImmediate(a); }},
      {"the frame after that", [&] { engine().Step(); }},
      {"an object is destroyed with its children", [&] {
         Destroy(b);
         engine().Step();
       }},
      {"objects come after the dead", [&] {
         auto* d = GameObject::Create("D");
         d->AddComponent<Derived>();
         d->AddComponent<Base>()->setEnabled(false);
       }},
  };
  for (auto& [name, act] : steps) {
    // The check follows with no frame between, so a list that only caught up at the next frame
    // would fail.
    act();
    ExpectAllAgree(name);
  }
  // c1 went with Child when b was destroyed. Its address is only compared here, never read
  // through.
  EXPECT_TRUE(SearchAll<Other>(true).empty() || SearchAll<Other>(true).front() != c1);
}

TEST_F(TypeLists, OnlyAnObjectsFirstComponentOfTheTypeAnswersFindObjectOfType) {
  auto* go = GameObject::Create("Two");
  auto* off = go->AddComponent<Base>();
  auto* on = go->AddComponent<Base>();
  off->setEnabled(false);
  EXPECT_EQ(FindObjectOfType<Base>(), nullptr);  // the object's first Base is off
  EXPECT_EQ(FindObjectOfType<Base>(true), off);
  // The plural lookup considers every component, so it finds the one the singular lookup passed
  // over.
  EXPECT_EQ(FindObjectsOfType<Base>(), std::vector<Base*>{on});
  auto* later = GameObject::Create("Later")->AddComponent<Base>();
  // Later's Base is the answer although "on" is older and enabled, since the search leaves Two
  // after its first Base.
  EXPECT_EQ(FindObjectOfType<Base>(), later);
}

TEST_F(TypeLists, AnswerWithThePointerOfTheAskedType) {
  auto* d = GameObject::Create("D")->AddComponent<Derived>();
  Base* b = FindObjectOfType<Base>();
  ASSERT_EQ(b, static_cast<Base*>(d));
  // mark lives in the Tagged part, so it reads 7 only if b really points at the Base part of the
  // object and the cast can find its way back.
  EXPECT_EQ(dynamic_cast<Derived*>(b)->mark, 7);
  EXPECT_EQ(FindObjectsOfType<Base>(), std::vector<Base*>{d});
}

TEST_F(TypeLists, ALoadedSceneStartsFromItsOwnObjects) {
  engine().RegisterScene(0, "One", [] { GameObject::Create("X")->AddComponent<Derived>(); });
  engine().RegisterScene(1, "Two", [] { GameObject::Create("Y")->AddComponent<Other>(); });
  auto* kept = GameObject::Create("Kept");
  kept->AddComponent<Derived>();
  // Carries a Derived through both loads, so the lists must keep it while they drop the components
  // of the scene that goes.
  DontDestroyOnLoad(kept);
  engine().LoadSceneNow(0);
  ExpectAllAgree("the first scene");
  ASSERT_TRUE(SceneManager::LoadScene(1));
  Frames(1);
  ExpectAllAgree("the second scene");
  // X went with the first scene, so the one Derived left is on Kept.
  EXPECT_EQ(FindObjectsOfType<Derived>().size(), 1u);
}
