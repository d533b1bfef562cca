// One rifle of the wave levels' rifle rig: the scope zoomed by a slider, shots under a fire-rate
// limit and a cooldown, the bolt between magazines, reloads of spare magazines, what a shot
// does by the tag of what it strikes, the alert of the soldiers, the scolding and punishment of
// wasted shots, the hand-over of the last soldier's shot to the kill cam, the crosshair's
// colour and the sway of the model. The holder (GunHanddle) activates one rifle and forwards
// the HUD's requests to it.
//
// Index of gun.cpp: [life] creation, the first frame, SetActive; [frame] the state step, the
// look sensitivity, the scope, the crosshair; [sway]; [shot] Shoot and its hit resolution;
// [helpers] messages to the HUD, the voice and the soldiers.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km {
class animation_player;
class camera;
class camera_motor;
struct ray_hit;
namespace ui {
class slider;
}
}  // namespace km

namespace kestrelmoor {

class Gun : public km::behaviour {
  KM_COMPONENT(Gun, km::behaviour)
 public:
  // gunState values.
  static constexpr int ready = 0;
  static constexpr int cooling = 1;
  static constexpr int bolting = 2;
  static constexpr int reload_requested = 3;
  static constexpr int reloading = 4;

  // [shared] By every rifle of the level.
  static bool Zooming;       // the scope is up
  static int IndexZoom;      // zoom step
  static bool flag_alarmed;  // the soldiers were alerted by a hit

  // [content] Tuning.
  bool Active = true;
  float FireRate = 0.2f;      // seconds between two shots at least
  float KickPower = 10.0f;    // recoil given to the camera motor per shot
  float CooldownTime = 0.8f;  // seconds after a shot before the rifle is ready again
  float BoltTime = 0.35f;     // normalised time of the bolt clip at which the shell flies out
  bool HideGunWhileZooming = true;
  float MouseSensitive = 1.0f;      // look sensitivity factor unzoomed
  bool SemiAuto = false;            // the magazine is refilled after every shot
  bool InfinityAmmo = true;         // reloads do not draw on AmmoPack
  int AmmoIn = 1;                   // cartridges in the magazine; the weapon's magazine size at start
  int Clip = 30;                    // spare magazines
  int ClipSize = 30;                // spare magazines a reload restores
  int AmmoPack = 90;                // reserve reloads draw on without InfinityAmmo
  int FirstMagazine = 1;            // the rifle's smallest magazine: a new profile's clip-size level
  int FirstZoom = 1;                // the rifle's lowest zoom level
  std::vector<float> ZoomFOVLists;  // non-empty for the scope to change the view; bounds the zoom step
  std::string IdlePose = "Idle";
  std::string ShootPose = "Shoot";
  std::string ReloadPose = "Reload";
  std::string BoltPose = "Bolt";
  km::asset_ref<km::audio_clip> SoundGunFire, SoundBoltStart, SoundBoltEnd, SoundReloadStart, SoundReloadEnd;
  km::asset_ref<km::prefab> Shell;
  km::ref<km::game_object> ShellSpawn;
  km::asset_ref<km::prefab> sparks_particles;
  km::asset_ref<km::prefab> Explosion;
  km::ref<km::camera> NormalCamera;  // set by GunHanddle
  km::ref<km::game_object> zoom_panel;
  km::ref<km::game_object> non_zoom_panel;  // the plain crosshair; its image is coloured
  km::ref<km::ui::slider> zoom_slider;
  km::asset_ref<km::prefab> golden_bullet_obj;
  km::ref<km::game_object> golden_bullet_pos;
  km::ref<km::game_object> clip_size_panel;
  km::ref<km::game_object> head_shot_obj;
  km::ref<km::animation_player> crosshair_anim;

  // [run time]
  float MouseSensitiveZoom = 0.5f;  // look sensitivity factor zoomed
  int gunState = ready;
  double timefire = -1e9;      // game time of the last shot
  double cooldowntime = -1e9;  // the same, for the cooldown
  bool boltout = false;        // the shell of this bolt is out
  float fovTemp = 60.0f;       // the camera's field of view unzoomed
  int clip_size_bullets = 1;   // magazine capacity
  float zoom_threshold = 35.0f;
  int screen_width_mid = 0;
  int screen_height_mid = 0;
  int bullet_missed = 0;     // misses in this level
  int cons_bullet_miss = 0;  // misses since the last enemy hit
  bool headshot_bool = false;
  bool first_time_zoom = false;
  km::vec3 positionTemp{0.0f};  // the model's rest pose
  km::quat rotationTemp{1, 0, 0, 0};
  km::ref<km::camera_motor> FPSmotor;

  void on_create() override;
  void on_start() override;

  // The magazine and zoom level this rifle starts a level with: the weapon data's, but never
  // below the rifle's first (see gun.cpp).
  int start_magazine() const;
  int start_zoom_level() const;
  void on_update() override;
  void on_fixed_update() override;

  void Shoot();
  void Zoom();
  void Reload();
  void ZoomDelta(int plus);
  void SetActive(bool active);
  void do_headshot_things();
  void alarm_enemies();
  void bullet_fired();

  // The one call that gives the last soldier's shot to the kill cam: the golden bullet flies to
  // `point` and strikes `target`. A rifle without a golden bullet kills `target` at once.
  void hand_over_to_kill_cam(const km::vec3& point, km::game_object& target);

 private:
  void state_step();
  void sensitivity_step();
  void scope_step();
  void crosshair_step();
  void eject_shell();
  void show_zoom(bool zoomed);
  void resolve_hit(const km::ray_hit& hit);
  void helicopter_hit(const km::vec3& point, km::game_object& heli);
  void missed(bool scold_always);
  bool centre_ray(km::ray_hit& hit, std::uint32_t mask) const;
  void play(const km::asset_ref<km::audio_clip>& clip, float volume = 1.0f);
  km::animation_player* animation() const;
  void enable_camera_shake() const;

  km::ref<km::audio_source> audio_;
  bool reported_magazine_ = false;
};

}  // namespace kestrelmoor
