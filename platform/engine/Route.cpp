/*
 * Formats game events as single text lines and sends them all through Event, which prints them
 * when the switch is on and hands them to the listeners. The helpers only build the text, and the
 * switch, the listeners and the id counter share one static state.
 */
#include "platform/engine/Route.h"

#include <cstdio>

#include "platform/engine/Engine.h"

namespace eng {
namespace {

struct RouteState {
  bool enabled = false;
  int nextId = 1;
  std::vector<std::pair<int, Route::Listener>> listeners;
};

RouteState& state() {
  static RouteState s;
  return s;
}

}  // namespace

bool Route::enabled() { return state().enabled; }
void Route::setEnabled(bool on) { state().enabled = on; }

void Route::Event(std::string_view line) {
  auto& s = state();
  // With no printing and no listeners the line is dropped before it is copied.
  if (!s.enabled && s.listeners.empty()) return;
  // The copy gives printf the terminating zero that a string_view need not have, and listeners the
  // string they take.
  const std::string text(line);
  if (s.enabled) {
    const Engine* e = Engine::currentOrNull();
    std::printf("[%.2f] %s\n", e ? e->unscaledTime() : 0.0f, text.c_str());
    // A script reads the trail while the game runs.
    std::fflush(stdout);
  }
  // Because of the copy, a listener added during an event first hears the next one, and one
  // removed by another listener still gets the current line.
  auto listeners = s.listeners;  // a listener may remove itself
  for (auto& [id, fn] : listeners) fn(text);
}

void Route::Scene(int buildIndex, std::string_view name) {
  Event("scene " + std::to_string(buildIndex) + " (" + std::string(name) + ")");
}

void Route::Menu(std::string_view name, bool opened) {
  Event("menu " + std::string(name) + (opened ? " opened" : " closed"));
}

// For example, key Quit with buttons Yes and No gives "dialog: Quit [Yes, No]"; an empty list
// gives "[]".
void Route::Dialog(std::string_view key, const std::vector<std::string>& buttons) {
  std::string line = "dialog: " + std::string(key) + " [";
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (i) line += ", ";
    line += buttons[i];
  }
  Event(line + "]");
}

void Route::Panel(std::string_view name) { Event("panel: " + std::string(name)); }
void Route::Toast(std::string_view text) { Event("toast: " + std::string(text)); }
void Route::Tap(std::string_view what) { Event("tap: " + std::string(what)); }

int Route::AddListener(Listener listener) {
  auto& s = state();
  const int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

// Ids are not handed out again after removal, so an old or unknown id removes nothing.
void Route::RemoveListener(int id) {
  std::erase_if(state().listeners, [id](const auto& p) { return p.first == id; });
}

}  // namespace eng
