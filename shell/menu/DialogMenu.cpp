/*
 * Fills one reusable dialog from a list of text keys and actions, then opens it. SetData resets
 * the buttons, stores one action per button in actions_, and lets Bind show, label and connect the
 * buttons that this number of keys calls for. Clicks go through an index into actions_, so the
 * stored list decides what runs. OnDisable notes the frame of closing.
 */
#include "shell/menu/DialogMenu.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Route.h"
#include "platform/text/Localization.h"

using namespace eng;

namespace MenuSystem::Menu {

namespace {

std::string Term(const std::string& key) { return Localization::Instance().GetTranslation(key, true); }

}  // namespace

void DialogMenu::Bind(Button* button, Text* label, const std::string& key, std::size_t action) {
  if (!button) {
    Debug::LogError("DialogMenu: a button of the layout is missing");
    return;
  }
  button->gameObject()->SetActive(true);
  if (label) label->setText(Term(key));
  buttonKeys_.push_back(key);
  // The entry is looked up at the click, so a later SetData's actions are the ones that run.
  Ref<DialogMenu> self(this);
  button->onClick.AddListener([self, action] {
    // The dialog may be gone, or a later SetData may have stored fewer actions than this index
    // needs.
    if (!self || action >= self->actions_.size()) return;
    Action run = self->actions_[action];  // a copy: the action may call SetData again
    run();
  });
}

void DialogMenu::OnDisable() {
  // Without a running engine there is no frame to record, and closedFrame keeps its value.
  if (Engine* e = Engine::currentOrNull()) closedFrame = e->frameCount();
}

void DialogMenu::SetData(const std::vector<std::string>& keys, const std::vector<Action>& buttonsAction) {
  if (keys.empty()) {
    Debug::LogError("DialogMenu.SetData: no message key; the dialog stays closed");
    return;
  }
  messageKey_ = keys[0];
  buttonKeys_.clear();
  if (Message) Message->setText(Term(keys[0]));
  buttonType = static_cast<int>(keys.size());

  for (Button* b : {button1.get(), button2.get(), button3.get()}) {
    if (!b) continue;
    // The buttons are reused, so listeners from the last call would otherwise fire along with the
    // new one.
    b->onClick.RemoveAllListeners();
    b->gameObject()->SetActive(false);
  }

  // Two to four keys give one to three buttons; any other number, such as five, shows the message
  // alone.
  const std::size_t buttons = keys.size() >= 2 && keys.size() <= 4 ? keys.size() - 1 : 0;
  actions_.assign(buttons, Action());
  for (std::size_t i = 0; i < buttons; ++i) {
    if (i < buttonsAction.size() && buttonsAction[i]) {
      actions_[i] = buttonsAction[i];
    } else {
      // A missing action (or one the caller left out) closes the dialog.
      actions_[i] = [] { SimpleMenu<DialogMenu>::Hide(); };
    }
  }

  switch (keys.size()) {
    case 2:
      Bind(button1.get(), button1Text.get(), keys[1], 0);
      break;
    case 3:
      // A pair uses the second and third buttons and leaves the first hidden, so keys[1] with
      // action 0 sits on button2.
      Bind(button2.get(), button2Text.get(), keys[1], 0);
      Bind(button3.get(), button3Text.get(), keys[2], 1);
      break;
    case 4:
      Bind(button1.get(), button1Text.get(), keys[1], 0);
      Bind(button2.get(), button2Text.get(), keys[2], 1);
      Bind(button3.get(), button3Text.get(), keys[3], 2);
      break;
    default:
      break;  // only the message
  }
  // Comes after the binding, because Bind fills buttonKeys_ and leaves out the key of a button the
  // layout lacks.
  Route::Dialog(messageKey_, buttonKeys_);
  Show();
}

}  // namespace MenuSystem::Menu
