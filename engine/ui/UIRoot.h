#pragma once
/// A UI root: the top of a tree of widgets, mapped onto the whole screen. Its space is in UI
/// units with the origin at the screen's centre and y up (see Widget), and its manual height
/// is the screen's height in those units whatever the screen's size in pixels, so a screen
/// laid out for 720 units looks the same on every display. Every active root is laid out and
/// drawn in every frame (see UISystem); several roots may be on the screen at once (a pop-up
/// instantiated as a tree of its own), drawn by the depths of their panels.

#include "engine/core/Component.h"

namespace engine {

class UIRoot : public Component {
 public:
  /// The screen's height in UI units (at least 1).
  int ManualHeight() const { return manualHeight; }
  void SetManualHeight(int value);

  /// UI units per screen pixel: the manual height over the screen's height in pixels.
  float PixelSizeAdjustment() const;
  /// The screen's size in UI units.
  float ActiveWidth() const;
  float ActiveHeight() const { return static_cast<float>(manualHeight); }

  static void Reflect(TypeBuilder<UIRoot>& type);
  void OnAfterRestore();

 protected:
  void OnEnable() override;
  void OnDisable() override;

  int manualHeight = 720;
};

}  // namespace engine
