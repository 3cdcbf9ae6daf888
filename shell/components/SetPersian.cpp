/*
 * Shapes a label's text for display whenever it is enabled.
 */
#include "shell/components/SetPersian.h"

#include "platform/text/PersianShaper.h"
#include "platform/ui/canvas/Text.h"

using namespace eng;

void SetPersian::OnEnable() {
  auto* text = gameObject()->GetComponent<Text>();
  if (!text) return;
  // Text equal to the last result is not a new source, so it isn't shaped twice.
  if (!hasShaped_ || text->text() != shaped_) source_ = text->text();
  shaped_ = PersianShaper::ShapeMultiLine(source_, DigitMode::Keep);
  hasShaped_ = true;
  text->setText(shaped_);
}
