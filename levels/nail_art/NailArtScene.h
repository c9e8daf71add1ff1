#pragma once
// The nail-art scene both nail-painting levels share: level 7 paints the toe nails of a foot
// (`NailPaint_Feet_Main`), level 9 the finger nails of a hand (`NailPaint_Hand_Main`). The two
// are one design; what differs between them is data (levels/nail_art/NailArtVariant).
//
// The frame built here: the in-level panel with its menu button parked and its done button
// moved, the hand or foot with its seventeen nail-shape masks, the nail clip that shows the paint
// canvas only through the visible mask, the step panel with next and prev, the pickers (the shape
// strip is on screen from the start, also during the story), the own menu button, the story, and
// one all-at-once touch listener. `Selected_View` is set first: the pickers read it.
//
// The painting steps (what next and prev do, the step panels of the dryer, the share button and
// the cotton, the glitter dots, the strokes and touches) and the stickers are built on this frame
// in the places marked below; until then next and prev and the touches do nothing, and the
// level is finished, as always, with the panel's done button.
//
// While the story runs (the backdrop is shown or the character moves) and while the
// level-complete popup is open, the scene ignores the player: `ignoresPlayer`.
#include <array>
#include <vector>

#include "engine/base/Types.h"
#include "levels/nail_art/NailArtVariant.h"
#include "levels/nail_art/NailPaint.h"
#include "menus/PhaseLayer.h"

namespace engine {
class ClippingNode;
class Event;
class EventListenerTouchAllAtOnce;
class Menu;
class MenuItemImage;
class Ref;
class RenderTexture;
class Sprite;
class Touch;
}  // namespace engine

class NailPaint_Hand_Step_1;
class NailPaint_Hand_Step_3;

class NailArtScene : public PhaseLayer {
public:
    // z-orders in the scene layer
    static constexpr int kProbeZ = -1;
    static constexpr int kHandZ = 1;
    static constexpr int kCoverZ = 2;
    static constexpr int kPickerZ = 20;
    static constexpr int kStepPanelZ = 30;
    static constexpr int kStepMenuZ = 31;
    static constexpr int kSmootherTipZ = 50;
    static constexpr int kMenuButtonZ = 100;
    // z-orders inside the nail clip
    static constexpr int kCanvasZ = 1;
    static constexpr int kShineZ = 2;

    static constexpr int kNextTag = 1001;
    static constexpr int kPrevTag = 1002;
    static constexpr uint8_t kDisabledOpacity = 150;
    static constexpr float kClipAlphaThreshold = 0.95f;
    static constexpr int kCanvasWidth = 768;
    static constexpr int kCanvasHeight = 1024;
    /// The hint on next: forever up to 1.1 and back, 0.5 s each way.
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseHalf = 0.5f;
    static constexpr float kBackgroundScaleY = 1.25f;
    static constexpr float kStickerScaleMin = 0.5f;
    static constexpr int kFirstStickerTag = 3000;
    static constexpr float kStickerPickerScale = 0.95f;

    const NailArtVariant& variant() const { return _variant; }

    /// Stops the last voice line; says nothing.
    void Start_Vocal(float dt = 0) override;
    /// The level-complete popup hides the own menu button.
    void hideOverlayControls() override;
    /// The scene's own listener is the all-at-once one: these (and so the template's
    /// `lockTouch`) switch it.
    void EnableTouch(float dt = 0) override;
    void DisableTouch(float dt = 0) override;

    /// The shape picker's choice: shows mask `shape` (0 to 16) and clips the nails to it. Paint,
    /// shines and dots stay; only what shows through changes. Next starts its hint pulse when it
    /// runs no action. Out of range, during the story or under the popup: nothing.
    void Change_Nail_Shape(int shape);
    /// The colour and brush picker's choices (no check, no visible change).
    void Change_Color_To_Draw(int category, int index, const engine::Color3B& colour);
    /// Size 1 to 6 sets the stamp scale (1, 0.8, 0.6, 0.5, 0.4, 0.3); other sizes change nothing.
    void Change_Brush_Size(int size);
    /// The step buttons' press (tag 1001 next, 1002 prev). The step flow is built on it.
    void BottomPanel_Action(engine::Ref* sender);
    /// Starts the hint pulse on next unless next already runs an action.
    void startNextPulse();

    /// The story popup shows (its backdrop is visible).
    bool isStoryShown() const;
    /// The level-complete popup is asked to open or the story runs: presses and touches do nothing.
    bool ignoresPlayer() const;

    // --- nodes and state --------------------------------------------------------------------------
    engine::Sprite* getBackground() const { return Background; }
    engine::Sprite* getHandShadow() const { return Hand_Shadow; }
    engine::Sprite* getHand() const { return Hand; }
    engine::Sprite* getNailMask(int i) const;
    /// The visible mask's index (-1 when none is visible).
    int visibleMask() const;
    engine::ClippingNode* getNailClip() const { return Nail_Clip; }
    engine::RenderTexture* getPaintCanvas() const { return PaintCanvas; }
    engine::Sprite* getBrushProbe() const { return Brush_Probe; }
    engine::Sprite* getNailCover(int i) const;
    engine::Sprite* getCommonCover() const { return Common_Cover; }
    engine::Sprite* getNailShine(int i) const;
    engine::Sprite* getSmoother() const { return Smoother; }
    engine::Sprite* getSmootherTip() const { return Smoother_Tip; }
    engine::Sprite* getStepPanel() const { return Step_Panel; }
    engine::Menu* getStepMenu() const { return Step_Menu; }
    engine::MenuItemImage* getNextStepButton() const { return Next_Step_Button; }
    engine::MenuItemImage* getPrevStepButton() const { return Prev_Step_Button; }
    NailPaint_Hand_Step_1* getShapePicker() const { return Shape_Picker; }
    NailPaint_Hand_Step_3* getColourPicker() const { return Colour_Picker; }
    engine::Sprite* getMenuButton() const { return Menu_Button; }
    engine::EventListenerTouchAllAtOnce* getTouchesListener() const { return Touch_Listener; }
    int getCurrentStep() const { return Current_Step; }
    const PaintState& paint() const { return Paint; }
    float getStickerScaleMin() const { return Sticker_Scale_Min; }
    float getStickerScaleMax() const { return Sticker_Scale_Max; }
    int getNextStickerTag() const { return Next_Sticker_Tag; }

protected:
    explicit NailArtScene(const NailArtVariant& v);

    bool buildLevel() override;
    /// Last in the set-up: the scene's all-at-once touch listener in place of the template's
    /// one-finger listener.
    void afterSetUp() override;
    /// After the story (its end or a skip): the own menu button shows.
    void afterStory() override;

    // The places of the painting steps and the stickers in the set-up, in its order: the glitter
    // dots and the dryer panel after the colour picker; the sticker picker and the hue slider;
    // the share button and the cotton.
    void Step_3_PlayArea() {}
    void Step_4_PlayArea() {}
    void createStickerPicker() {}
    void Step_5_PlayArea() {}
    void Step_6_PlayArea() {}
    void Step_7_PlayArea() {}

    /// The all-at-once touch handlers; each step's touch handling is built on them.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);

    void Create_Hand();
    void Create_BottomPanel();

    const NailArtVariant& _variant;

    engine::EventListenerTouchAllAtOnce* Touch_Listener = nullptr;
    engine::Sprite* Background = nullptr;
    int Current_Step = 1;
    engine::Sprite* Hand_Shadow = nullptr;
    engine::Sprite* Hand = nullptr;
    std::array<engine::Sprite*, kNailMaskCount> Nail_Masks{};
    engine::ClippingNode* Nail_Clip = nullptr;
    engine::RenderTexture* PaintCanvas = nullptr;
    engine::Sprite* Brush_Probe = nullptr;
    std::array<engine::Sprite*, kMaxNails> Nail_Covers{};
    engine::Sprite* Common_Cover = nullptr;
    std::array<engine::Sprite*, kMaxNails> Nail_Shines{};
    engine::Sprite* Smoother = nullptr;
    engine::Sprite* Smoother_Tip = nullptr;
    engine::Sprite* Step_Panel = nullptr;
    engine::Menu* Step_Menu = nullptr;
    engine::MenuItemImage* Next_Step_Button = nullptr;
    engine::MenuItemImage* Prev_Step_Button = nullptr;
    NailPaint_Hand_Step_1* Shape_Picker = nullptr;
    NailPaint_Hand_Step_3* Colour_Picker = nullptr;
    engine::Sprite* Menu_Button = nullptr;
    PaintState Paint;
    float Sticker_Scale_Min = kStickerScaleMin;
    float Sticker_Scale_Max = 2.f;
    int Next_Sticker_Tag = kFirstStickerTag;
};
