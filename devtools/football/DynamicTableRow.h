/*
 * Fills a table row through three SetRow overloads, each longer one calling the next shorter and
 * then setting its own widget if it is assigned.
 */
#pragma once
// A labelled table row: title, value and an avatar sprite.
#include <memory>
#include <string>

#include "platform/engine/EngineAll.h"
#include "platform/ui/widgets/UI2DSprite.h"
#include "platform/ui/widgets/UILabel.h"

class DynamicTableRow : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::UILabel> title;
  eng::Ref<eng::UILabel> value;
  eng::Ref<eng::UI2DSprite> avatar;

  void SetRow(const std::string& t, const std::string& v, std::shared_ptr<eng::Sprite> sprite) {
    SetRow(t, v);
    // The shorter overloads leave the avatar alone, so a reused row keeps its earlier sprite.
    if (avatar) avatar->setSprite2D(std::move(sprite));
  }
  void SetRow(const std::string& t, const std::string& v) {
    SetRow(t);
    if (value) value->setText(v);
  }
  void SetRow(const std::string& t) {
    if (title) title->setText(t);
  }
};
