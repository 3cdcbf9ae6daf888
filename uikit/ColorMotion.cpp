/*
 * Fades an image, or failing that a text, between two colours. Init finds the target and takes its
 * present colour as inPoint, so it has to run before the other steps. The two Init...Action steps
 * set the starting colour at once, and InAction and OutAction tween from the current colour to the
 * other end.
 */
#include "uikit/ColorMotion.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/DOTween.h"

namespace MenuSystem::Menu::Motion {

void ColorMotion::Revert() { KillTweens(); }

void ColorMotion::set(const eng::Color& c) {
  if (image)
    image->setColor(c);
  else if (text)
    text->setColor(c);
}

void ColorMotion::tweenTo(const eng::Color& c, eng::Ease ease) {
  if (!hasTarget()) {
    // With no target no tween is started, so the motion's completion has to be signalled here.
    CompleteNow();
    return;
  }
  // The tween's callbacks hold copies of these references instead of this, and test them at each
  // call.
  eng::Ref<eng::Image> img = image;
  eng::Ref<eng::Text> txt = text;
  tweener = PlayTween(eng::DOColor(
                          [img, txt] { return img ? img->color() : txt ? txt->color() : eng::Color::white(); },
                          [img, txt](eng::Color v) {
                            if (img)
                              img->setColor(v);
                            else if (txt)
                              txt->setColor(v);
                          },
                          c, duration),
                      ease);
}

void ColorMotion::InitInAction() {
  gameObject()->SetActive(true);
  set(outPoint);
}

void ColorMotion::InAction() {
  gameObject()->SetActive(true);
  tweenTo(inPoint, inEase);
}

void ColorMotion::InitOutAction() { set(inPoint); }

void ColorMotion::OutAction() { tweenTo(outPoint, outEase); }

void ColorMotion::Init() {
  image = GetComponent<eng::Image>();
  text = GetComponent<eng::Text>();
  if (image)
    inPoint = image->color();
  else if (text)
    inPoint = text->color();
  else
    inPoint = eng::Color::white();
}

}  // namespace MenuSystem::Menu::Motion
