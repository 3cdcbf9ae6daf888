/*
 * Builds the strip's icons by copying the template and dressing each copy for its kind: pictures,
 * name colour, text and cross. An icon of a player colour also gets a tail, hung under the shared
 * line object. Awake has to come before the first icon, because it finds that line when the scene
 * has not set it. The parts of the newest icon and the newest tail stay in fields, so each call
 * overwrites what the last one left there.
 */
#include "online/RankData.h"

#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Text.h"
#include "run/effects/CarEffects.h"

using namespace eng;

namespace {

constexpr const char* kColourWords[4] = {"RED", "BLUE", "GREEN", "YELLOW"};

// Gives null for a missing object or too few children, so a template without some part still makes
// an icon.
Transform* Child(GameObject* go, int i) {
  Transform* t = go ? go->transform() : nullptr;
  return t && i < t->childCount() ? t->GetChild(i) : nullptr;
}

}  // namespace

void RankData::Awake() {
  instance = this;
  if (!line) line = GameObject::Find("LineRanking");
}

void RankData::OnDestroy() {
  // A newer strip may already have registered itself, and its entry must survive this one's end.
  if (instance.get() == this) instance = nullptr;
}

GameObject* RankData::createPlayer(Vector2 position, int type, const std::string& name) {
  if (!player) return nullptr;
  GameObject* icon = Instantiate(player);
  if (!icon) return nullptr;
  Transform* body = Child(icon, 0);
  Transform* person = body ? Child(body->gameObject(), 0) : nullptr;
  Transform* label = body ? Child(body->gameObject(), 1) : nullptr;
  Transform* cross = body ? Child(body->gameObject(), 2) : nullptr;
  PersonUi = person ? person->gameObject() : nullptr;
  Text = label ? label->gameObject() : nullptr;
  // A null sprite leaves the template's own picture in place.
  auto bodyImage = [&](const std::shared_ptr<Sprite>& s) {
    if (auto* img = body ? body->GetComponent<Image>() : nullptr; img && s) img->setSprite(s);
  };
  auto personImage = [&](const std::shared_ptr<Sprite>& s) {
    if (auto* img = person ? person->GetComponent<Image>() : nullptr; img && s) img->setSprite(s);
  };
  auto* text = label ? label->GetComponent<eng::Text>() : nullptr;
  auto nameColour = [&](const Color& c) {
    if (text) text->setColor(c);
  };
  // Slot 0 is null on purpose: colour 1 keeps the template's body. Type 3 reads index 2, so it
  // gets Splayer3, name3 and the word "GREEN".
  const std::shared_ptr<Sprite> colours[4] = {nullptr, Splayer2, Splayer3, Splayer4};
  const Color names[4] = {name1, name2, name3, name4};
  if (type >= 1 && type <= 4) {
    bodyImage(colours[type - 1]);
    nameColour(names[type - 1]);
    if (auto* t = icon->GetComponent<tale>()) t->type = kColourWords[type - 1];
    createTail(type);
  } else if (type == kOther || type == kLeft) {
    bodyImage(Sunknown);
    personImage(unkownBack);
    nameColour(name5);
    if (type == kLeft && cross) cross->gameObject()->SetActive(true);
  }
  // A bare copy leaves here, before it is given a name, parent or place.
  if (type == 0) return icon;
  if (text) text->setText(name);
  // Parenting comes first because the scale and position below are relative to the strip.
  icon->transform()->SetParent(transform(), false);
  icon->transform()->setLocalScale({1, 1, 1});
  icon->transform()->setLocalPosition({position.x, position.y, 0});
  return icon;
}

void RankData::createTail(int whitch) {
  PrefabRef prefab = Resources::LoadPrefab("tale");
  if (!prefab) return;
  GameObject* tail = Instantiate(prefab);
  if (!tail) return;
  taleObject = tail;
  const std::shared_ptr<Sprite> sprites[4] = {tale1, tale2, tale3, tale4};
  // Any other number, or a sprite not set, leaves the prefab's picture on the tail.
  if (whitch >= 1 && whitch <= 4 && sprites[whitch - 1])
    if (auto* img = tail->GetComponent<Image>()) img->setSprite(sprites[whitch - 1]);
  if (line) tail->transform()->SetParent(line->transform(), false);
  // The negative x mirrors the picture.
  tail->transform()->setLocalScale({-1, 1, 1});
  created = true;
}
