/*
 * Prepares the engine for the game's data by loading two shared tables and then registering
 * component types. RegisterGameTypes is the full entry point: it runs the engine's registration
 * functions area by area and finishes with RegisterGameComponents. That function reads the layer
 * names and the stick figure's clips first, then adds the game's component types to the global
 * TypeRegistry. Both work on state shared by the whole program and return nothing, so a failed
 * load shows itself as an exception. Registration has to be finished before a game file that names
 * one of these types is loaded.
 */
#include "game/game_components.h"

#include "engine/anim/anim_components.h"
#include "engine/audio/audio_components.h"
#include "engine/core/core_components.h"
#include "engine/core/layers.h"
#include "engine/core/resources.h"
#include "engine/core/type_info.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/render/stick_figure.h"
#include "engine/ui/ui_components.h"
#include "game/elements/check_raycast_cant_draw.h"
#include "game/elements/collapse.h"
#include "game/elements/collectibles.h"
#include "game/elements/contact_checks.h"
#include "game/elements/freeze_moving.h"
#include "game/elements/hazards.h"
#include "game/elements/landed_inside.h"
#include "game/elements/level_data.h"
#include "game/elements/movers.h"
#include "game/elements/reactions.h"
#include "game/elements/screen_edges.h"
#include "game/elements/tutorial.h"
#include "game/elements/water.h"
#include "game/level/draw_area.h"
#include "game/level/drawing_manager.h"
#include "game/level/game_controller.h"
#include "game/level/game_ui.h"
#include "game/level/hint_ghost.h"
#include "game/level/level_manager.h"
#include "game/level/level_maps.h"
#include "game/platform_client/database_controller.h"
#include "game/platform_client/notification_popups.h"
#include "game/platform_client/platform_panels.h"
#include "game/platform_client/platform_widgets.h"
#include "game/platform_client/vexo_manager.h"
#include "game/platform_client/vexo_notification_service.h"
#include "game/platform_client/web_view_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/presentation/effects/effect_components.h"
#include "game/presentation/sound_manager.h"
#include "game/presentation/sound_prefab.h"
#include "game/progress/progress_counter.h"
#include "game/rewards/coin_ads_panel.h"
#include "game/rewards/daily_checkin_panel.h"
#include "game/rewards/reward_panel.h"
#include "game/rewards/shop_panel.h"
#include "game/rewards/win_game_panel.h"
#include "game/services/house_ad_overlay.h"
#include "game/services/master_control.h"
#include "game/shared/daily_reward_prefab.h"
#include "game/shared/game_info_prefab.h"
#include "game/shell/controller.h"
#include "game/shell/dialogs.h"
#include "game/shell/game_loader.h"
#include "game/shell/home_controller.h"
#include "game/shell/level_controller.h"
#include "game/shell/max_level_panel.h"
#include "game/shell/mode_button.h"
#include "game/shell/mode_controller.h"
#include "game/shell/pause_panel.h"
#include "game/shell/scene.h"
#include "game/shell/scene_manager_tarn.h"
#include "game/shell/setting_panel.h"

namespace game {

// Both data files are read before the first Add, so a broken one throws before this call has added
// a single type. RegisterGameTypes ends by calling this function, so a program that uses that one
// has no need to call this as well.
void RegisterGameComponents() {
  const engine::Resources assets;
  // The path goes along with the JSON so that a load error can name the file. Layer names must be
  // in place before a StrokeDrawer starts: it looks up "OnDraw" by name, and skips its collision
  // rule when the lookup gives a negative number.
  engine::Layers::Load(assets.LoadJson(kLayersResource), assets.PathOf(kLayersResource).string());
  engine::StickFigure::LoadClips(assets.LoadJson(kStickFigureClipsResource),
                                 assets.PathOf(kStickFigureClipsResource).string());
  // The reference matters: the types have to land in the global registry, not in a local copy that
  // ends with this function. A new component needs its header included above, because Add takes
  // the type as a template argument, and its own Add line here.
  auto& registry = engine::TypeRegistry::Global();
  registry.Add<Scene>();
  registry.Add<SceneManagerTarn>();
  registry.Add<Controller>();
  registry.Add<GameInfoPrefab>();
  registry.Add<HomeController>();
  registry.Add<ModeController>();
  registry.Add<ModeBtn>();
  registry.Add<LevelController>();
  registry.Add<LevelBtn>();
  registry.Add<MaxLevelPanel>();
  registry.Add<PausePanel>();
  registry.Add<SettingPanel>();
  registry.Add<ComingSoonPanel>();
  registry.Add<MessagePanel>();
  registry.Add<NoInternetPanel>();
  registry.Add<PleaseWaitPanel>();
  registry.Add<ThankPanel>();
  registry.Add<RatePanel>();
  registry.Add<WinGamePanel>();
  registry.Add<RewardPanel>();
  registry.Add<ShopPanel>();
  registry.Add<BtnShop>();
  registry.Add<PreviewShopController>();
  registry.Add<CoinAdsPanel>();
  registry.Add<DailyChekinPanel>();
  registry.Add<DailyGiftImgScripts>();
  registry.Add<DailyRewardPrefab>();
  registry.Add<ProgressCounter>();
  registry.Add<GameController>();
  // StrokeDrawer compares GameUI::Instance with the last entry of SceneManagerTarn's listScene;
  // while another scene is on top, no stroke can start.
  registry.Add<GameUI>();
  registry.Add<HintGhost>();
  registry.Add<LevelManager>();
  registry.Add<HitBadManLevelMap>();
  registry.Add<CoffeeLevelMap>();
  registry.Add<DrawLevelMap>();
  registry.Add<HitTheStarLevelMap>();
  registry.Add<OpenTheBoxLevelMap>();
  registry.Add<MasterControl>();
  registry.Add<HouseAdOverlay>();
  registry.Add<VexoManager>();
  registry.Add<DatabaseController>();
  registry.Add<WebViewManager>();
  registry.Add<VexoNotificationService>();
  registry.Add<CheckConnectionPanel>();
  registry.Add<LoadingPanel>();
  registry.Add<WelcomePanel>();
  registry.Add<BlurBackGround>();
  registry.Add<StatusText>();
  registry.Add<NotificationPopup>();
  registry.Add<PointRewardPanel>();
  registry.Add<NotificationLoginPopup>();
  registry.Add<VexoStatusIcon>();
  registry.Add<VexoLoginButton>();
  registry.Add<VexoTournamentButton>();
  registry.Add<VexoListenner>();
  registry.Add<SafeAreaDetector>();
  registry.Add<SafeAreaHandler>();
  registry.Add<TextMeshHandler>();
  registry.Add<GameLoader>();
  registry.Add<SoundManager>();
  registry.Add<SoundPrefab>();
  registry.Add<EffectManager>();
  registry.Add<FireWorkController>();
  registry.Add<EffectObject>();
  registry.Add<ButtonAnimController>();
  registry.Add<StarEndGame>();
  registry.Add<IQAnim>();
  registry.Add<ScrollTexture>();
  // DrawArea runs on the methods of StrokeDrawer, which has no entry of its own in this list.
  registry.Add<DrawArea>();
  registry.Add<DrawingManager>();
  // Besides coming from data, this one is added in code to a finished stroke that is not fixed in
  // place.
  registry.Add<FreezeMoving>();
  registry.Add<CheckRaycastCantDraw>();
  registry.Add<CheckTrigger>();
  registry.Add<CheckUnTrigger>();
  registry.Add<CheckUnCollision>();
  registry.Add<CheckBlockCollision>();
  registry.Add<CheckCollisionM2>();
  registry.Add<CheckLandedInside>();
  registry.Add<CheckLoseM2>();
  registry.Add<BombController>();
  registry.Add<KnockOver>();
  registry.Add<BoxLid>();
  registry.Add<DangerArea>();
  registry.Add<StickManController>();
  registry.Add<DestroyPath>();
  registry.Add<CollapseObject>();
  registry.Add<PlatformCollapse>();
  registry.Add<Teleport>();
  registry.Add<MoveablePad>();
  // DrawArea looks for this component on a stroke's body at release and, if it is there, passes it
  // a direction and a force through SetUp.
  registry.Add<DrawObjectM4>();
  registry.Add<StarObjectM4>();
  registry.Add<RemoveObject>();
  registry.Add<ColliderWithScreenSize>();
  registry.Add<TutController>();
  registry.Add<CheckMouseOver>();
  registry.Add<StarBox>();
  registry.Add<OpenBoxArea>();
  registry.Add<ObjectManagerM2>();
  registry.Add<NewBehaviourScript>();
  registry.Add<TestMax>();
  registry.Add<ObjectM2>();
  registry.Add<ReloadSceneOnKeyDown>();
  registry.Add<ObjectPooler>();
  registry.Add<PlayFillPotController>();
  registry.Add<CheckTriggerWater>();
  registry.Add<DangerZoneM3>();
  registry.Add<LiquidManager>();
  registry.Add<LiquidGenarate>();
}

// The game's data files are read only in the last call. If one of them is broken, the exception
// leaves a registry that holds the engine's types but none of the game's.
void RegisterGameTypes() {
  engine::RegisterCoreComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterAnimComponents();
  engine::RegisterAudioComponents();
  RegisterGameComponents();
}

}  // namespace game
