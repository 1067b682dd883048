#pragma once
// The shop's live preview: the pen picture writing a sample line in the pen's ink colour, and
// the draw effect's burst at the end of the line (DisplayEffect, called by the preview's
// animation). Shows the equipped items, or an item being tried on.

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/ui/image.h"

namespace game {

class PreviewShopController : public engine::Component {
  ENGINE_COMPONENT(PreviewShopController)
 public:
  // The preview pen; carries the pen's picture.
  engine::Ref<engine::Image> penTrans;
  // The sample line, tinted with the pen's colour.
  engine::Ref<engine::Image> lineSpriteRenderer;
  // The draw effect's burst at the end of the line.
  engine::Ref<engine::Image> effectImg;
  int idPen = 0;
  int idEffect = 0;

  static void Describe(engine::TypeBuilder<PreviewShopController>& type);

  void OnChangePen(int pen);
  void OnChangeEffect(int effect);
  // The equipped pen and effect.
  void ChangeToDefault();
  void DisplayEffect();
  void HideEffect();

 private:
  void ShowPen();
  void Restart();
};

}  // namespace game
