#pragma once
// Scripted taps (the game's --tap NAME@SECONDS). When the engine's unscaled clock reaches a
// tap's time, the active button named NAME is touched at its centre and the finger lifts on
// the next frame, through the input as a finger would: the UI's own dispatch (hit test,
// press, release, click) decides what happens, so whatever covers the button takes the tap.
// Each tap prints its route line ("tap: NAME", or "tap: NAME not found"). Runs as a pump on
// the main thread; taps due together go one after the other, a frame apart.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

class ButtonTapper {
 public:
  struct Tap {
    std::string name;
    double at = 0;  // seconds on the unscaled clock
    // Typing instead of a tap: the active text input named `name` gets this text, as if the
    // player had typed it ("type: NAME", or "type: NAME not found").
    std::optional<std::string> text;
  };
  // "NAME@SECONDS" (the last '@' splits, so a name may hold one); empty for a malformed one.
  static std::optional<Tap> Parse(std::string_view spec);
  // "NAME=TEXT@SECONDS" (the first '=' and the last '@' split): text typed into a field.
  static std::optional<Tap> ParseTyping(std::string_view spec);

  ButtonTapper() = default;
  ~ButtonTapper();
  ButtonTapper(const ButtonTapper&) = delete;
  ButtonTapper& operator=(const ButtonTapper&) = delete;

  void Add(Tap tap);
  // A tap due now, ahead of the later ones (for drivers that tap once the screen is ready).
  void TapNow(std::string name);
  // A tap whose time has already passed prints its line and does nothing.
  void Attach(eng::Engine& engine);
  void Detach();
  bool pending() const { return next_ < taps_.size() || fingerDown_; }
  // Whether an active, clickable button named `name` is there to tap.
  static bool Findable(eng::Engine& engine, const std::string& name);

 private:
  void Step();
  void Press(const Tap& tap);

  std::vector<Tap> taps_;  // in time order once attached
  std::size_t next_ = 0;
  eng::Engine* engine_ = nullptr;
  int pump_ = 0;
  bool fingerDown_ = false;
};

}  // namespace app
