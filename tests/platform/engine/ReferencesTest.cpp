/*
 * These tests pin down how long engine objects live and what a Ref to one reads as afterwards.
 * Destroy takes effect at the end of the frame, so the tests run a frame before expecting a handle
 * to be empty; DestroyImmediate, used inside an Awake, does not wait. The rest covers what depends
 * on those lifetimes: lookups by name, tag and type, clones made from prefabs, parent and child
 * transforms, and a cached find that searches again once its object is gone.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace eng;

namespace {
// Keeps a static handle to itself, set in Awake and never cleared by hand, so only Ref itself can
// make it read as unset.
class Solo : public MonoBehaviour {
 public:
  static Ref<Solo> instance;
  void Awake() override { instance = this; }
};
Ref<Solo> Solo::instance;

class Plain : public MonoBehaviour {};
}  // namespace

using References = testsupport::EngineTest;

TEST_F(References, DestroyedObjectsAndComponentsReadAsEmptyAfterTheFrame) {
  auto* go = GameObject::Create("X");
  Ref<GameObject> ref(go);
  Ref<Plain> comp(go->AddComponent<Plain>());
  Ref<Transform> tr(go->transform());
  Destroy(go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Frames(1);
  EXPECT_FALSE(ref);
  // Destroying the object empties handles to its component and its transform as well.
  EXPECT_FALSE(comp);
  EXPECT_FALSE(tr);
  EXPECT_EQ(ref, nullptr);
  // Going through an empty Ref throws instead of reaching for an object that is gone.
  EXPECT_THROW(ref->name(), MissingReferenceException);
}

TEST_F(References, DestroyingAComponentLeavesTheObject) {
  auto* go = GameObject::Create("X");
  Ref<Plain> comp(go->AddComponent<Plain>());
  Destroy(comp.get());
  Frames(1);
  EXPECT_FALSE(comp);
  EXPECT_EQ(go->GetComponent<Plain>(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(go));
}

TEST_F(References, ChildrenDieWithTheirParentAndLeaveNoDanglingChildList) {
  auto* p = GameObject::Create("P");
  auto* c = GameObject::Create("C");
  auto* keep = GameObject::Create("Keep");
  c->transform()->SetParent(p->transform());
  Ref<GameObject> child(c);
  Destroy(p);
  Frames(1);
  EXPECT_FALSE(child);
  EXPECT_EQ(keep->transform()->childCount(), 0);
  // C was never passed to Destroy itself; it went because its parent did.
  EXPECT_EQ(GameObject::Find("C"), nullptr);
}

TEST_F(References, StaticInstanceOutlivingItsSceneReadsUnset) {
  engine().RegisterScene(0, "A", [] { GameObject::Create("Solo")->AddComponent<Solo>(); });
  engine().RegisterScene(1, "B", [] {});
  engine().LoadSceneNow(0);
  EXPECT_TRUE(Solo::instance);
  ASSERT_TRUE(SceneManager::LoadScene(1));
  Frames(1);
  // Loading scene B ended the object from scene A, and the static handle follows without any code
  // in Solo.
  EXPECT_FALSE(Solo::instance);
}

TEST_F(References, FindsByNameTagAndTypeRespectActivity) {
  auto* a = GameObject::Create("Car");
  a->setTag("Player");
  a->AddComponent<Plain>();
  auto* b = GameObject::Create("Hidden");
  b->setTag("Player");
  b->AddComponent<Plain>();
  b->SetActive(false);
  EXPECT_EQ(GameObject::Find("Car"), a);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Plain>().size(), 1u);
  // Passing true takes in inactive objects, so the Plain on Hidden is counted as well.
  EXPECT_EQ(FindObjectsOfType<Plain>(true).size(), 2u);
  auto* child = GameObject::Create("Wheel");
  child->transform()->SetParent(b->transform());
  // GameObject::Find skips inactive objects, but a search through a transform's own children does
  // not.
  EXPECT_EQ(b->transform()->Find("Wheel"), child->transform());  // inactive children count
}

TEST_F(References, TemplatesInstantiateAsClonesAndMissingOnesAreReported) {
  engine().RegisterPrefab("Coin", [](GameObject& root) {
    root.setTag("Coin");
    auto* child = GameObject::Create("Mesh");
    // With false the child keeps its local values instead of its world pose when it is attached.
    child->transform()->SetParent(root.transform(), false);
    child->transform()->setLocalPosition({0, 1, 0});
  });
  GameObject* coin = Instantiate(Resources::LoadPrefab("Coin"), {5, 0, 10}, Quaternion::Euler(0, 90, 0));
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->name(), "Coin(Clone)");
  EXPECT_TRUE(coin->CompareTag("Coin"));
  // The turn about y leaves the local offset (0, 1, 0) as it is, so the child lands at (5, 0, 10)
  // + (0, 1, 0) = (5, 1, 10).
  EXPECT_TRUE(coin->transform()->GetChild(0)->position() == Vector3(5, 1, 10));
  LogCapture log;
  // A missing prefab gives null through both calls, and the log names what was asked for.
  EXPECT_EQ(Instantiate(Resources::LoadPrefab("Nope"), {}, Quaternion::identity()), nullptr);
  EXPECT_TRUE(log.Contains("'Nope'"));
  EXPECT_EQ(Resources::Load<int>("missing.asset"), nullptr);
  EXPECT_TRUE(log.Contains("'missing.asset'"));
  Resources::Register("answer", std::make_shared<int>(42));
  EXPECT_EQ(*Resources::Load<int>("answer"), 42);
}

TEST_F(References, HierarchyKeepsWorldPoseAndSiblingOrder) {
  auto* p = GameObject::Create("P");
  p->transform()->setPosition({10, 0, 0});
  p->transform()->setRotation(Quaternion::Euler(0, 90, 0));
  auto* c = GameObject::Create("C");
  c->transform()->setPosition({10, 0, 5});
  c->transform()->SetParent(p->transform());
  EXPECT_TRUE(c->transform()->position() == Vector3(10, 0, 5));
  // The world offset from the parent is (0, 0, 5). A 90 degree turn about y points the parent's
  // local x along world -z, so that offset reads as (-5, 0, 0) locally.
  EXPECT_TRUE(c->transform()->localPosition() == Vector3(-5, 0, 0));
  auto* d = GameObject::Create("D");
  d->transform()->SetParent(p->transform());
  // D was attached after C; moving it to the front pushes C from index 0 to 1.
  d->transform()->SetAsFirstSibling();
  EXPECT_EQ(p->transform()->GetChild(0), d->transform());
  EXPECT_EQ(c->transform()->GetSiblingIndex(), 1);
  LogCapture log;
  p->transform()->SetParent(c->transform());  // a cycle is refused
  EXPECT_EQ(p->transform()->parent(), nullptr);
  // The refusal leaves the hierarchy unchanged and logs exactly one line.
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(References, AComponentThatRemovesItsObjectAtOnceDuringABuildStopsOnlyThatObject) {
  struct SelfRemover : MonoBehaviour {
    // Removes the object while the scene build is still waking its components, with a Plain behind
    // this one on the same object.
    void Awake() override { DestroyImmediate(gameObject()); }
  };
  engine().RegisterScene(0, "S", [] {
    auto* a = GameObject::Create("A");
    a->AddComponent<SelfRemover>();
    a->AddComponent<Plain>();
    GameObject::Create("B")->AddComponent<Plain>();
  });
  LogCapture log;
  ASSERT_TRUE(engine().LoadSceneNow(0));
  Frames(1);
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_NE(GameObject::Find("B"), nullptr);
  // Exceptions in callbacks are logged and not passed on, so the log is where a failed wake-up
  // would show.
  EXPECT_FALSE(log.Contains("Exception"));
}

TEST_F(References, ACachedFindKeepsItsObjectAndLooksAgainOnceItIsGone) {
  Ref<Plain> cache;
  // An empty result does not stick: the same cache finds First below.
  EXPECT_EQ(nullptr, FindCached(cache));  // none in the scene yet
  auto* first = GameObject::Create("First")->AddComponent<Plain>();
  Frames(1);
  EXPECT_EQ(first, FindCached(cache));
  auto* second = GameObject::Create("Second")->AddComponent<Plain>();
  Frames(1);
  EXPECT_EQ(first, FindCached(cache));  // kept while it lives
  Destroy(first->gameObject());
  Frames(1);
  // The destroyed object emptied the Ref, which makes the call search again and settle on the
  // survivor.
  EXPECT_EQ(second, FindCached(cache));
}
