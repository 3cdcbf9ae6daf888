#pragma once
// Shows a localisation term in the label (or engine UI text) on its object, and again
// whenever the language changes while it is enabled.
#include <string>

#include "platform/engine/MonoBehaviour.h"

namespace eng {

class UILocalize : public MonoBehaviour {
 public:
  std::string key;

  // Writes a text into the label or text on this object.
  void setValue(const std::string& text);
  // Looks the key up again and shows it.
  void OnLocalize();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int listener_ = 0;
  bool started_ = false;
};

}  // namespace eng
