/*
 * Raises a slider in steps on a coroutine while Update counts a clock down as text.
 */
#include "devtools/testscripts/FillTest.h"

#include <string>

#include "platform/ui/canvas/Slider.h"

using namespace eng;

void FillTest::Start() { StartCoroutine(Fill()); }

void FillTest::Update() {
  time -= Time::deltaTime();
  if (timer) timer->setText(std::to_string(static_cast<int>(time)));  // towards zero; negative after the end
}

Coroutine FillTest::Fill() {
  for (int i = 0; i < 180; ++i) {
    // At 0.01 every 1.8 s, a rise of 1 takes about 180 s.
    if (auto* slider = GetComponent<Slider>()) slider->setValue(slider->value() + 0.01f);
    co_await WaitForSeconds{1.8f};
  }
}
