#pragma once
// A titled table: the title label and the grid of its rows.
#include <string>

#include "platform/engine/EngineAll.h"
#include "platform/ui/scroll/UIGrid.h"
#include "platform/ui/widgets/UILabel.h"

class DynamicTable : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::UILabel> lable;
  eng::Ref<eng::UIGrid> table;

  void SetTable(const std::string& text) {
    if (lable) lable->setText(text);
  }
};
