#include "devtools/template/FPSDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace eng;

void FPSDisplay::Start() { StartCoroutine(FPS()); }

void FPSDisplay::Update() {
  // A paused frame (time scale 0) has no rate to add.
  if (Time::deltaTime() <= 0) return;
  accum += Time::timeScale() / Time::deltaTime();
  ++frames;
}

Color FPSDisplay::ColorFor(float fps) {
  if (fps >= 30) return Color(0, 1, 0, 1);
  if (fps > 10) return Color(1, 0, 0, 1);
  return Color(1, 0.92f, 0.016f, 1);
}

Coroutine FPSDisplay::FPS() {
  for (;;) {
    // Before any frame was counted there is nothing to show yet.
    if (frames > 0) {
      const float fps = accum / static_cast<float>(frames);
      const int decimals = std::clamp(nbDecimal, 0, 10);
      char text[64];
      std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(fps));
      sFPS = text;
      // Coloured by the rate as shown, so a steady 30 that reads "30.0" is never red.
      const double scale = std::pow(10.0, decimals);
      color = ColorFor(static_cast<float>(std::round(fps * scale) / scale));
      accum = 0;
      frames = 0;
    }
    co_await WaitForSeconds{frequency};
  }
}

void FPSDisplay::OnGUI() {
  if (!style_) {
    style_ = GUI::skin().label;
    style_->textColor = Color(1, 1, 1, 1);
    style_->alignment = TextAnchor::MiddleCenter;
  }
  GUI::color = updateColor ? color : Color(1, 1, 1, 1);
  startRect = GUI::Window(0, startRect, [this](int id) { DoMyWindow(id); }, "");
}

void FPSDisplay::DoMyWindow(int) {
  shown_.assign(sFPS).append(" FPS");
  GUI::Label({0, 0, startRect.width, startRect.height}, shown_, *style_);
  if (allowDrag) GUI::DragWindow({0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)});
}
