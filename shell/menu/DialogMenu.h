#pragma once
// The app's one message dialog on the menu stack: a localised message and one to three
// localised buttons, each bound to an action of the caller. Callers fill the dialog the menu
// manager holds (MenuManager::Instance()->DialogMenu) with SetData, which also opens it.
// Main thread only; the dialog object is reused from call to call.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Text.h"
#include "uikit/menus/SimpleMenu.h"

namespace MenuSystem::Menu {

class DialogMenu : public SimpleMenu<DialogMenu> {
 public:
  using Action = std::function<void()>;

  int buttonType = 0;  // the number of keys of the last SetData
  eng::Ref<eng::Text> button1Text, button2Text, button3Text;
  eng::Ref<eng::Button> button1, button2, button3;
  eng::Ref<eng::Text> Message;

  // keys[0] is the message term, keys[1..] the button terms; buttonsAction[i] runs for the
  // button of keys[i + 1]. A missing or empty action closes the dialog. Both lists are copied:
  // the caller's own lists are never written. No keys: an error line, and nothing opens.
  void SetData(const std::vector<std::string>& keys, const std::vector<Action>& buttonsAction);

  // What the last SetData showed: the message term, then the shown buttons' terms in order.
  const std::string& messageKey() const { return messageKey_; }
  const std::vector<std::string>& buttonKeys() const { return buttonKeys_; }
  // The frame in which a dialog last closed (-1: never): a key press handled by the menu stack
  // in that frame was meant for the dialog, whichever component saw the key first.
  static inline long long closedFrame = -1;

 protected:
  // A menu that goes with its scene is no longer open.
  void OnDestroy() override {
    SimpleMenu<DialogMenu>::OnDestroy();
    isOpen = false;
  }
  void OnDisable() override;

 private:
  void Bind(eng::Button* button, eng::Text* label, const std::string& key, std::size_t action);

  std::vector<Action> actions_;
  std::string messageKey_;
  std::vector<std::string> buttonKeys_;
};

}  // namespace MenuSystem::Menu
