/*
 * Most of these scripts are trigger responses that act at once: they compare the collider's tag or
 * name, then hide or show objects. Two work over time through coroutines: the hole maker spaces
 * out its instantiations, and the blast's end screen runs a fixed sequence while its Update passes
 * the fade flag to the animator. Unset references are skipped, so a scene may leave out single
 * effects.
 */
#include "run/highway/RoadHazards.h"

#include <algorithm>

#include "online/room/ServerHandler.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Animator.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Image.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

namespace {

bool IsPlayer(Collider* other) { return other && other->gameObject()->CompareTag("Player"); }

void HideParent(Component* c) {
  if (Transform* p = c->transform()->parent()) p->gameObject()->SetActive(false);
}

void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

void HoleMaker::OnTriggerEnter(Collider* other) {
  if (IsPlayer(other)) StartCoroutine(MakeHoles());
}

// The shorter list sets the count, so an unmatched marker or template is ignored. The wait comes
// before the check: the first hole opens 4 s after entry, and an incomplete pair still takes up
// its 4 s.
Coroutine HoleMaker::MakeHoles() {
  const size_t n = std::min(spawnTransform.size(), holeObject.size());
  for (size_t i = 0; i < n; ++i) {
    co_await WaitForSeconds{4};
    if (!spawnTransform[i] || !holeObject[i]) continue;
    Instantiate(holeObject[i], spawnTransform[i]->position(), Quaternion::identity());
  }
}

void ChunkRemover::OnTriggerEnter(Collider* other) {
  if (!IsPlayer(other)) return;
  HideParent(this);
  if (!holeMaker) return;
  for (Transform* child : holeMaker->transform()->children()) Destroy(child->gameObject());
}

// Goes by the collider object's name, not its tag, so renaming the shield object stops this from
// working.
void disableChunck::OnTriggerEnter(Collider* other) {
  if (!ServerHandler::instance || !ServerHandler::instance->botMode) return;
  if (other && other->gameObject()->name() == "ShieldCollider") HideParent(this);
}

void testExplosion::OnTriggerEnter(Collider* other) {
  if (!IsPlayer(other)) return;
  for (auto& p : prefabs) Show(p, true);
}

void brakeCreator::OnDisable() { Show(breakZone, false); }

void Explosion::Start() {
  player = FindObjectOfType<ZEP_PlayerHandler>();
  StartCoroutine(Sequence());
}

// Counted from Start, the fade begins at 1.5 s, the layout replaces the other UI and the car goes
// at 3 s, and the restart button appears at 4.5 s.
Coroutine Explosion::Sequence() {
  Show(gameoverPanel, false);
  Show(smoke, true);
  co_await WaitForSeconds{1.5f};
  fadeKey = true;
  co_await WaitForSeconds{1.5f};
  Show(gameoverLayout, true);
  for (auto& e : uiElements) Show(e, false);
  if (player) player->gameObject()->SetActive(false);
  co_await WaitForSeconds{1.5f};
  if (restartGame) restartGame->gameObject()->SetActive(true);
}

// Copies the flag to the animator each frame, so Sequence only has to set fadeKey.
void Explosion::Update() {
  if (fadeAnim) fadeAnim->SetBool("FadeWhite", fadeKey);
}
