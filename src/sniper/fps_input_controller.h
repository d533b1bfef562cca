// The fire and zoom hooks of the rifle rig's player object (tagged "Player"): the HUD's
// controls call them and they forward to the rifle holder on the same object.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class GunHanddle;
class InGameGUI;

class FPSInputController : public km::behaviour {
  KM_COMPONENT(FPSInputController, km::behaviour)
 public:
  km::ref<GunHanddle> gunHanddle;
  km::ref<InGameGUI> gui_script;
  km::ref<km::game_object> store;  // the in-level store's object, on "ingamegui"

  void on_start() override;
  void shoot_pressed();
  void zoom_pressed();

 private:
  GunHanddle* holder();
};

// A fire control that fires every frame while it is held; the rifle's own fire rate and state
// decide which of those calls become shots.
class continous_clicked : public km::behaviour {
  KM_COMPONENT(continous_clicked, km::behaviour)
 public:
  void on_start() override;
  void on_update() override;
  // A press fires at once (the held frames that follow go through the same rifle checks).
  void on_press();

 private:
  km::ref<FPSInputController> controller_;
  bool player_found_ = false;
};

// A zoom-step button: zoomIn raises the rifles' shared zoom step up to 3, zoomOut lowers it to 0.
class ZoomInOut : public km::component {
  KM_COMPONENT(ZoomInOut, km::component)
 public:
  enum class ButtonType { zoomIn = 0, zoomOut = 1 };
  ButtonType btnType = ButtonType::zoomIn;

  void ButtonPressedAction();
};

}  // namespace kestrelmoor
