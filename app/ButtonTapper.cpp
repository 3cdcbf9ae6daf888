/*
 * Plays scripted taps and typed texts against the live UI from one time-sorted list. Parse and
 * ParseTyping build the entries, Attach sorts them and adds the pump, and each Step then either
 * lifts the finger or passes one due entry to Press. next_ divides the used entries from the
 * waiting ones, and fingerDown_ carries a press over to the following Step. The engine must
 * outlive the attachment, since Detach still calls it.
 */
#include "app/ButtonTapper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Route.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/InputField.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/input/UICamera.h"

namespace app {

namespace {

// Far from the fingers the autopilot and the window use.
constexpr int kTapFinger = 9;

void Say(const std::string& what) {
  eng::Route::Tap(what);
  // Without --route the tester still learns that a tap missed.
  if (!eng::Route::enabled() && what.ends_with(" not found")) std::fprintf(stderr, "game: tap: %s\n", what.c_str());
}

std::optional<eng::Vector2> CentreOf(eng::Button* b) {
  auto* rt = dynamic_cast<eng::RectTransform*>(b->transform());
  if (!rt) return std::nullopt;
  const auto corners = rt->GetWorldCorners();
  const eng::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  const eng::Canvas* canvas = b->gameObject()->GetComponentInParent<eng::Canvas>();
  const eng::UICamera* cam = canvas ? canvas->eventCamera() : nullptr;
  return eng::RectTransformUtility::WorldToScreenPoint(cam, centre);
}

std::optional<eng::Vector2> CentreOf(eng::UIButton* b) {
  eng::UICamera* cam = eng::UICamera::FindCameraForLayer(b->gameObject()->layer());
  if (!cam) return std::nullopt;
  const eng::Vector3 at = cam->WorldToScreenPoint(b->transform()->position());
  return eng::Vector2{at.x, at.y};
}

// The screen point of the active, clickable button named `name`.
std::optional<eng::Vector2> FindButton(eng::Engine& engine, const std::string& name) {
  // Button matches are tried before UIButton ones, and a match with no screen point is passed
  // over, so a later button of the same name can still be found.
  for (eng::Button* b : engine.FindObjectsOfType<eng::Button>())
    if (b->gameObject()->name() == name && b->IsInteractable())
      if (auto at = CentreOf(b)) return at;
  for (eng::UIButton* b : engine.FindObjectsOfType<eng::UIButton>())
    if (b->gameObject()->name() == name && b->isEnabled())
      if (auto at = CentreOf(b)) return at;
  return std::nullopt;
}

}  // namespace

std::optional<ButtonTapper::Tap> ButtonTapper::Parse(std::string_view spec) {
  const auto at = spec.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == spec.size()) return std::nullopt;
  const std::string number(spec.substr(at + 1));
  double seconds = 0;
  try {
    std::size_t used = 0;
    seconds = std::stod(number, &used);
    // stod stops at the first character it cannot use: "2.5s" uses 3 of 4 and is refused. It also
    // reads "nan", which would break the ordering Attach sorts by.
    if (used != number.size() || !std::isfinite(seconds)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return Tap{std::string(spec.substr(0, at)), seconds};
}

bool ButtonTapper::Findable(eng::Engine& engine, const std::string& name) { return FindButton(engine, name).has_value(); }

std::optional<ButtonTapper::Tap> ButtonTapper::ParseTyping(std::string_view spec) {
  const auto eq = spec.find('=');
  const auto at = spec.rfind('@');
  if (eq == std::string_view::npos || eq == 0 || at == std::string_view::npos || at < eq) return std::nullopt;
  // Cuts the text out and lets Parse check the rest: "Nick=a@b=c@2" gives "Nick@2" and the text
  // "a@b=c". An empty text still makes a typing entry, because Press tests only that text is set.
  auto tap = Parse(std::string(spec.substr(0, eq)) + std::string(spec.substr(at)));
  if (!tap) return std::nullopt;
  tap->text = std::string(spec.substr(eq + 1, at - eq - 1));
  return tap;
}

ButtonTapper::~ButtonTapper() { Detach(); }

// Does not sort: once attached, an entry earlier than the last one waits behind it.
void ButtonTapper::Add(Tap tap) { taps_.push_back(std::move(tap)); }

void ButtonTapper::TapNow(std::string name) {
  const double now = engine_ ? engine_->unscaledTime() : 0;
  // Of two calls made before the next Step, the later one plays first.
  taps_.insert(taps_.begin() + static_cast<std::ptrdiff_t>(next_), Tap{std::move(name), now});
}

void ButtonTapper::Attach(eng::Engine& engine) {
  Detach();
  engine_ = &engine;
  // Stable, so entries with equal times keep the order they were added in.
  std::stable_sort(taps_.begin(), taps_.end(), [](const Tap& a, const Tap& b) { return a.at < b.at; });
  next_ = 0;
  const double now = engine.unscaledTime();
  while (next_ < taps_.size() && taps_[next_].at < now) {
    const Tap& t = taps_[next_++];
    char when[32];
    std::snprintf(when, sizeof when, "%.2f", t.at);
    Say(t.name + "@" + when + " is in the past");
  }
  pump_ = engine.AddPump([this] { Step(); });
}

void ButtonTapper::Detach() {
  if (engine_ && pump_) engine_->RemovePump(pump_);
  if (fingerDown_) eng::Input::ReleaseTouch(kTapFinger);
  fingerDown_ = false;
  engine_ = nullptr;
  pump_ = 0;
}

void ButtonTapper::Step() {
  // Lifting takes a Step of its own: a press in Step 1 is released in Step 2, and the next entry
  // starts in Step 3 at the earliest.
  if (fingerDown_) {
    eng::Input::ReleaseTouch(kTapFinger);
    fingerDown_ = false;
    return;
  }
  // The small margin absorbs clock rounding: 0.9999995 counts as having reached 1. next_ moves on
  // whatever the outcome, so a missed name is not tried again.
  if (next_ < taps_.size() && taps_[next_].at <= engine_->unscaledTime() + 1e-6) Press(taps_[next_++]);
}

void ButtonTapper::Press(const Tap& tap) {
  if (tap.text) {
    for (eng::InputField* field : engine_->FindObjectsOfType<eng::InputField>()) {
      if (field->gameObject()->name() != tap.name || !field->IsInteractable()) continue;
      eng::Route::Event("type: " + tap.name);
      field->setText(*tap.text);
      return;
    }
    eng::Route::Event("type: " + tap.name + " not found");
    return;
  }
  const auto at = FindButton(*engine_, tap.name);
  if (!at) {
    Say(tap.name + " not found");
    return;
  }
  Say(tap.name);
  eng::Input::PressTouch(kTapFinger, *at);
  // Set only after a press; a miss or a typing entry leaves the next Step free for another one.
  fingerDown_ = true;
}

}  // namespace app
