/*
 * Applies mode ownership, stored as PlayerPrefs keys, to each mode's collider and price label.
 * Awake grants the defaults before Start calls Check, and Purchase stores a new key and then
 * repeats Check.
 */
#include "devtools/template/ZEP_LevelHandler.h"

#include <string>

#include "platform/physics/BoxCollider.h"

using namespace eng;

void ZEP_LevelHandler::Awake() {
  for (const char* key : {"OwnedModeIndex0", "OwnedModeIndex1"})
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, 1);
}

void ZEP_LevelHandler::Check() {
  for (std::size_t n = 0; n < modes.size(); ++n) {
    GameObject* mode = modes[n].get();
    if (!mode) continue;
    // The key's presence decides, not its value, so a stored 0 would also count as owned.
    const bool owned = PlayerPrefs::HasKey("OwnedModeIndex" + std::to_string(n));
    if (auto* box = mode->GetComponent<BoxCollider>()) box->setEnabled(owned);
    if (Transform* label = mode->transform()->Find("Price Label")) label->gameObject()->SetActive(!owned);
  }
}

void ZEP_LevelHandler::Purchase(int index) {
  if (index < 0 || index >= static_cast<int>(modes.size())) return;
  PlayerPrefs::SetInt("OwnedModeIndex" + std::to_string(index), 1);
  if (GameObject* mode = modes[index].get()) {
    mode->SetActive(false);
    mode->SetActive(true);
  }
  Check();
}
