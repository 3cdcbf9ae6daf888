/*
 * Writes the five lowest digits of a number as sprite names every frame, and once at start puts
 * the stored online high score into the object's text component.
 */
#include "run/hud/numberToSprite.h"

#include <string>

#include "platform/ui/canvas/Text.h"
#include "platform/ui/widgets/UILabel.h"
#include "platform/ui/widgets/UISprite.h"
#include "shell/UserDataInit.h"

using namespace eng;

void numberToSprite::Update() {
  long long p = 1;  // 10^i, in 64 bits so the fifth place does not overflow
  for (size_t i = 0; i < 5; ++i, p *= 10) {
    // For 472 the places from index 0 get 2, 7, 4, 0 and 0, so short numbers show leading zeros.
    const long long digit = (static_cast<long long>(number) / p) % 10;  // truncates towards zero
    if (i < sprites.size() && sprites[i]) sprites[i]->setSpriteName(std::to_string(digit));
  }
}

void levelValue::Start() {
  Debug::Log("set Level");
  if (!UserDataInit::instance) return;
  const std::string text = std::to_string(UserDataInit::instance->onlineHighScore);
  if (auto* t = GetComponent<Text>())
    t->setText(text);
  else if (auto* l = GetComponent<UILabel>())
    l->setText(text);
}
