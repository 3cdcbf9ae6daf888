#pragma once
// The tester's trail (the game's --route switch): one line per event a tester follows through
// the game, on standard output, each stamped with the engine's unscaled clock, e.g.
//   "[12.35] scene 1 (NewMenu)", "[12.40] menu MainMenu opened", "[13.02] tap: Play".
// Screens call the helper for their kind of event; the line forms are fixed here so that a
// script reads every screen the same way. Off by default; main thread only. Listeners see
// every line (with or without the switch) so tests can follow a route without a process.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Route {
 public:
  using Listener = std::function<void(const std::string& line)>;

  static bool enabled();
  static void setEnabled(bool on);

  // "scene N (Name)" on every scene load (the engine calls this).
  static void Scene(int buildIndex, std::string_view name);
  // "menu NAME opened" / "menu NAME closed".
  static void Menu(std::string_view name, bool opened);
  // "dialog: KEY [BUTTON, ...]": a message dialog with its message key and button keys.
  static void Dialog(std::string_view key, const std::vector<std::string>& buttons);
  // "panel: NAME": a panel (page, popup) came into view.
  static void Panel(std::string_view name);
  // "toast: TEXT": a short message shown over the screen.
  static void Toast(std::string_view text);
  // "tap: NAME": a scripted tap reached a button (or "tap: NAME not found").
  static void Tap(std::string_view what);
  // Any other event, in the same form ("KIND: DETAIL" by convention).
  static void Event(std::string_view line);

  // Returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

}  // namespace eng
