/*
 * Fills the player's own labels and the list of opponent cards. Init takes the player's figures
 * from the local cache and setMyData takes them from a roster record, both through showDistance.
 * OnlinePlayers rebuilds the list from nothing: it clears the old cards, has addPlayer make one
 * per other roster entry, and may add a bot card. The roster, the bot's name and the botShowed
 * flag live in the room controller, so without one no card is made. The cards_ counter must be
 * reset together with the list, since it decides where the next card goes.
 */
#include "online/lobby/OnlineMenu.h"

#include <cmath>
#include <random>

#include "online/room/ServerHandler.h"
#include "platform/engine/Route.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/canvas/Text.h"
#include "run/hud/showLevel.h"
#include "shell/AvatarClass.h"
#include "shell/UserDataInit.h"

using namespace eng;

Ref<OnlineMenu> OnlineMenu::instance;

namespace {

void SetText(Transform* t, const std::string& text) {
  if (!t) return;
  if (auto* label = t->gameObject()->GetComponent<Text>()) label->setText(text);
}

// A null parent or an index out of range gives null, so nested lookups need no checks in between,
// and a template without that child just leaves its label unset.
Transform* Child(Transform* t, int index) {
  return t && index >= 0 && index < t->childCount() ? t->GetChild(index) : nullptr;
}

}  // namespace

void OnlineMenu::Awake() { instance = this; }

void OnlineMenu::OnDestroy() {
  // On a scene reload a newer menu may have taken `instance` already; the old one must not clear
  // it.
  if (instance.get() == this) instance.reset();
}

void OnlineMenu::Start() { Init(); }

void OnlineMenu::showDistance(double km) {
  // Infinity and NaN have no integer value to convert to, so they show as 0. Otherwise both parts
  // are cut, not rounded, and the metres are not padded: 3.0625 km shows as 3 and 62.
  if (!std::isfinite(km)) km = 0;
  const double whole = std::trunc(km);
  if (mostDistanceKm) mostDistanceKm->setText(std::to_string(static_cast<long long>(whole)));
  if (mostDistanceM) mostDistanceM->setText(std::to_string(static_cast<long long>(std::trunc((km - whole) * 1000))));
}

void OnlineMenu::Init() {
  const UserDataInit* cache = UserDataInit::instance.get();
  if (nickName) nickName->setText(UserDataInit::playerNickName);
  showDistance(cache ? cache->mostDistOnline : 0);
  if (totalScore) totalScore->setText(std::to_string(cache ? cache->onlineTotalScore : 0));
}

void OnlineMenu::setMyData(const Assets::Scripts::multiplayer::player& record) {
  if (nickName) nickName->setText(record.name);
  showDistance(record.mostDistDbl);
  if (totalScore) totalScore->setText(std::to_string(record.totalScore));
}

void OnlineMenu::OnlinePlayers() {
  DestroyAllPlayer();
  ServerHandler* room = ServerHandler::instance.get();
  if (!room) return;
  const std::string me = room->localId();
  std::string names;
  for (std::size_t i = 0; i < room->players.size(); ++i) {
    if (room->players[i].id == me) continue;
    addPlayer(static_cast<int>(i), false);
    names += (names.empty() ? "" : ",") + room->players[i].name;
  }
  // The index means nothing for a bot card. The name is read after addPlayer because that call
  // picks it.
  if (room->timerQuantity <= 10 && room->players.size() == 1) {
    addPlayer(1, true);
    names += (names.empty() ? "" : ",") + room->botName;
  }
  Route::Event("online: cards " + names);
}

void OnlineMenu::DestroyAllPlayer() {
  if (ServerHandler* room = ServerHandler::instance.get()) room->botShowed = false;
  for (GameObject* card : GameObject::FindGameObjectsWithTag(kCardTag)) Destroy(card);
  // Cards under a hidden list are not found by tag.
  if (GameObject* list = opponentsList.get()) {
    Transform* t = list->transform();
    // The walk counts on Destroy leaving the child in the list for now; if it were detached at
    // once, every second card would be skipped.
    for (int i = 0; i < t->childCount(); ++i) Destroy(t->GetChild(i)->gameObject());
  }
  cards_ = 0;
}

void OnlineMenu::addPlayer(int index, bool bot) {
  ServerHandler* room = ServerHandler::instance.get();
  if (!room) return;
  // A card for a roster entry that is gone is skipped.
  if (!bot && (index < 0 || index >= static_cast<int>(room->players.size()))) return;
  PrefabRef prefab = Resources::LoadPrefab(kCardTemplate);
  GameObject* list = opponentsList ? opponentsList.get() : GameObject::Find("Opponents_List");
  if (!prefab || !list) return;
  GameObject* card = Instantiate(prefab);
  if (!card) return;
  card->setTag(kCardTag);
  card->transform()->SetParent(list->transform(), false);
  card->transform()->setLocalScale({1, 1, 1});
  // Places follow the cards made, not the roster index, so leaving out the local player makes no
  // gap: x is 0, 190, 380.
  if (auto* rt = dynamic_cast<RectTransform*>(card->transform()))
    rt->setAnchoredPosition({kCardStep * static_cast<float>(cards_), 0});
  ++cards_;
  Transform* t = card->transform();
  std::string avatar;
  if (bot) {
    std::minstd_rand fresh{std::random_device{}()};
    // Both ends are included, so the number has four digits. A rebuild draws a new one, and the
    // bot's name changes with it.
    plusName = std::uniform_int_distribution<int>(1000, 9998)(fresh);
    room->botName = "survivor_" + std::to_string(plusName);
    SetText(Child(t, 0), room->botName);
    // OnlinePlayers asks for a bot only when the roster has one entry, so the bot shows that
    // entry's level.
    SetText(Child(Child(t, 3), 1), room->players.empty() ? "0" : std::to_string(room->players[0].playerLevel));
    avatar = AvatarClass::defultAvatarString();
  } else {
    const auto& p = room->players[static_cast<std::size_t>(index)];
    SetText(Child(t, 0), p.name);
    SetText(Child(Child(t, 3), 1), std::to_string(p.playerLevel));
    if (Transform* bar = Child(Child(Child(t, 2), 1), 0))
      if (auto* level = bar->gameObject()->GetComponent<showLevel>()) level->SetLevelOpponent(p.totalScore);
    avatar = p.avatarString;
  }
  // A peer's text is not trusted: anything the avatar decoder refuses gives the default avatar.
  std::shared_ptr<Texture2D> texture = AvatarClass::Base64ToTexture2D(avatar);
  // The sprite spans the whole texture; without a texture or an Image the template's own picture
  // stays.
  if (Transform* picture = Child(Child(t, 1), 0))
    if (auto* image = picture->gameObject()->GetComponent<Image>(); image && texture)
      image->setSprite(Sprite::Create(texture, Rect(0, 0, static_cast<float>(texture->width()),
                                                    static_cast<float>(texture->height()))));
}

