/*
 * Init decides which target carries the colour and must run before Set or To, because it also
 * takes the resting colour from that target. When both exist the image wins.
 */
#include "uikit/motions/ColorMotion.h"

#include "platform/tween/DOTween.h"

namespace MenuSystem::Menu::Motion {

void ColorMotion::Set(const eng::Color& c) {
  if (image)
    image->setColor(c);
  else if (text)
    text->setColor(c);
}

eng::Tween ColorMotion::To(const eng::Color& c) {
  // The tween holds these references instead of this motion, and tests them on each call, so a
  // target destroyed midway is skipped.
  eng::Ref<eng::Image> img = image;
  eng::Ref<eng::Text> txt = text;
  return eng::DOColor([img, txt] { return img ? img->color() : txt ? txt->color() : eng::Color::white(); },
                      [img, txt](eng::Color v) {
                        if (img)
                          img->setColor(v);
                        else if (txt)
                          txt->setColor(v);
                      },
                      c, duration);
}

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
