#pragma once
// Shapes the text of the label on its object for Persian each time it is enabled. The text
// as written is kept and shaped from, so enabling again gives the same shaped text; a text
// set by someone else in between becomes the new source.
#include <string>

#include "platform/engine/EngineAll.h"

class SetPersian : public eng::MonoBehaviour {
 public:
  const std::string& sourceText() const { return source_; }

 protected:
  void OnEnable() override;

 private:
  std::string source_;
  std::string shaped_;
  bool hasShaped_ = false;
};
