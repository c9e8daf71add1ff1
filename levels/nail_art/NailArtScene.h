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
// The painting steps, led by next and prev: 1 nail shape, 2 smoother, 3 paint, 4 dryer, 5
// stickers, 6 share (the hand only; the feet go from 5 to 7), 7 cotton wipe. Only the dryer
// holds the player back: next stays hidden in step 4 until the nails have been dried once. The
// level has no end of its own; the player ends it with the panel's done button in any step.
//
// Touches: one all-at-once listener routes them by step and by what the finger took
// (`TouchMode`). A touch counts only when no other is held; the lift of any finger ends the whole
// gesture. The host takes several fingers only in the sticker step, and is told to take one
// again whenever the scene is left. Strokes and the wipe draw stamps into the paint canvas (in
// the layer's space, which is the canvas's), which the nail clip shows only through the chosen
// shape. A finger that begins and ends on the own menu button opens the exit popup.
//
// While the story runs (the backdrop is shown or the character moves) and while the
// level-complete popup is open, the scene ignores the player: `ignoresPlayer`.
//
// Stickers (step 5; the tree of one sticker is described in levels/nail_art/NailSticker.h): the
// sticker picker asks for one (`Generate_Sticker`), which stands in the middle with its outline
// and handles shown, every other outline hidden. A touch tests, from the newest tag down, the
// shown handles and then the pictures: a picture is selected (outline shown, drawn in front) and
// dragged, with a second finger turned and scaled; at the lift it takes the newest tag, so it is
// the first one the next touch tests. The turn and resize handles are held, delete and colour
// tapped; the colour handle opens the hue slider on the sticker's hue, which the slider changes
// until another sticker is tapped. Tags only grow: no tag is used twice.
#include <array>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "levels/nail_art/GlitterDots.h"
#include "levels/nail_art/NailArtVariant.h"
#include "levels/nail_art/NailPaint.h"
#include "menus/PhaseLayer.h"

namespace engine {
class ClippingNode;
class Event;
class EventListenerTouchAllAtOnce;
class Menu;
class MenuItemImage;
class Node;
class Ref;
class RenderTexture;
class Slider;
class Sprite;
class Touch;
}  // namespace engine

class NailPaint_Hand_Step_1;
class NailPaint_Hand_Step_3;
class NailPaint_Hand_Step_5;
class SpriteWithHue;

class NailArtScene : public PhaseLayer {
public:
    // z-orders in the scene layer
    static constexpr int kProbeZ = -1;
    static constexpr int kHandZ = 1;
    static constexpr int kCoverZ = 2;
    static constexpr int kPickerZ = 20;
    static constexpr int kStepPanelZ = 30;
    static constexpr int kStepMenuZ = 31;
    static constexpr int kDryerMachineZ = 30;
    static constexpr int kDryerButtonZ = 31;
    static constexpr int kDryerShadowZ = 29;
    static constexpr int kShareMenuZ = 100;
    static constexpr int kCottonZ = 900;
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
    // the parts of a sticker: its picture and its four handles
    static constexpr int kStickerPictureTag = 101;
    static constexpr int kTurnHandleTag = 201;
    static constexpr int kDeleteHandleTag = 202;
    static constexpr int kResizeHandleTag = 203;
    static constexpr int kColourHandleTag = 204;
    static constexpr int kHueSliderZ = 40;
    static constexpr engine::Vec2 kHueSliderAt{390.f, 182.f};  ///< y minus `I5_Width`

    // --- the steps ------------------------------------------------------------------------------
    static constexpr int kShapeStep = 1;
    static constexpr int kSmootherStep = 2;
    static constexpr int kPaintStep = 3;
    static constexpr int kDryerStep = 4;
    static constexpr int kStickerStep = 5;
    static constexpr int kShareStep = 6;
    static constexpr int kCottonStep = 7;
    /// Next and prev bounce up to 1.1 and back, 0.5 s each way; the dryer button pulses 0.3 s.
    static constexpr float kDryerPulseHalf = 0.3f;
    /// A dryer run: the button turns back from 90 degrees over 4 s. Opacity 254 marks a run.
    static constexpr float kDryerRun = 4.f;
    static constexpr float kDryerStartRotation = 90.f;
    static constexpr uint8_t kDryerReady = 255;
    static constexpr uint8_t kDryerRunning = 254;
    static constexpr uint8_t kHandleShown = 255;
    static constexpr engine::Vec2 kSmootherAt{584.f, 512.f};
    static constexpr engine::Vec2 kCottonAt{600.f, 400.f};
    static constexpr float kCottonScale = 1.5f;
    static constexpr float kSharePositionY = 167.f;  ///< minus `I5_Width`, in the share menu
    static constexpr float kShareX = 378.f;

    // --- touches ----------------------------------------------------------------------------------
    /// What the held finger does.
    enum TouchMode : int {
        kNoTool = 0,
        kSmoothing = 1,    ///< took the smoother (step 2)
        kStickerHeld = 2,  ///< took a sticker's picture (step 5)
        kTurning = 3,      ///< took the turn handle
        kResizing = 4,     ///< took the resize handle
        kWiping = 5,       ///< took the cotton (step 7)
    };
    /// The smoother follows the finger upwards only above this height.
    static constexpr float kSmootherMinY = 213.f;
    static constexpr float kSmootherTipOffsetX = -10.f;
    /// A shine at this opacity or more counts as polished; one at 249 or less still grows.
    static constexpr uint8_t kShinePolished = 240;
    static constexpr uint8_t kShineGrowsUpTo = 249;
    static constexpr float kCottonTakeLift = 20.f;
    static constexpr float kCottonWipeLift = 70.f;
    /// The sounds that would start on every move wait on the background: paint and filer
    /// 0.8 s, sparkle 3 s.
    static constexpr float kStrokeSoundHold = 0.8f;
    static constexpr float kSparkleSoundHold = 3.f;
    static constexpr float kEraserScale = 0.7f;
    static constexpr int kEraserOpacityMin = 100;
    static constexpr int kEraserOpacitySpread = 156;
    /// The cotton knocks a sticker off when it meets this circle round the sticker's centre;
    /// the sticker flies for 2 or 3 s to x in [300, 500), 300 below the bottom.
    static constexpr float kKnockRadius = 5.f;
    static constexpr float kKnockFlightMin = 2.f;
    static constexpr float kKnockTargetX = 300.f;
    static constexpr float kKnockSpreadX = 200.f;
    static constexpr float kKnockTargetY = -300.f;

    /// The two fingers of a pinch, now and at the last event, in window coordinates: the turn
    /// and the scale follow the fingers as the player sees them.
    struct PinchTouches {
        engine::Vec2 p0, q0, p1, q1;
    };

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
    /// The step buttons' press (tag 1001 next, 1002 prev; others nothing): leaves the step,
    /// enters the next or previous one. Ignored during the story and under the popup.
    void BottomPanel_Action(engine::Ref* sender);
    /// The dot test: the dots under the brush probe (where the last stamp left it) get `show`.
    /// The hand sizes the probe first: 1 in the cotton step, else its set-up scale. `point` is
    /// not consulted.
    void Check_Star_Intersect(const engine::Vec2& point, bool show);
    /// The share button's press. Its menu stays parked, so it is never reached: the nail levels
    /// take no picture.
    void Share_Action(engine::Ref* sender) {}

    // --- stickers ---------------------------------------------------------------------------------
    /// The sticker picker in and out of the screen (the sticker step).
    void stickerStepIn();
    void stickerStepOut();
    /// The sticker picker's choice: sticker `index` (0 to 29) of `category` (0 to 7) in the middle
    /// of the nails, its outline and handles shown and every other one hidden; the slider hidden;
    /// next starts its hint pulse when it runs no action. A request outside those ranges is
    /// ignored (with a log line).
    void Generate_Sticker(int category, int index);
    /// Every sticker's outline and handles hidden.
    void Hide_All_Sticker_OUTLine();
    void hideHueSlider();
    /// The hue slider's value-changed target: the current sticker takes the hue and keeps it as
    /// text in its picture's name. Nothing when no sticker carries `Current_Sticker`.
    void valueChanged(engine::Slider* sender, float value);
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
    NailPaint_Hand_Step_5* getStickerPicker() const { return Sticker_Picker; }
    engine::Slider* getHueSlider() const { return Hue_Slider; }
    /// The sticker (its frame) tagged `tag`, null when there is none.
    engine::Sprite* getSticker(int tag) const;
    /// A sticker's picture, null when it has none.
    static SpriteWithHue* stickerPicture(const engine::Node* sticker);
    /// The shine points of category `category` (0 to 7; empty for 2, 3 and outside).
    const std::vector<engine::Vec2>& getShinePoints(int category) const;
    bool isPinchStarted() const { return Pinch_Started; }
    float getPinchLastAngle() const { return Pinch_Last_Angle; }
    engine::Sprite* getMenuButton() const { return Menu_Button; }
    engine::EventListenerTouchAllAtOnce* getTouchesListener() const { return Touch_Listener; }
    int getCurrentStep() const { return Current_Step; }
    const PaintState& paint() const { return Paint; }
    float getStickerScaleMin() const { return Sticker_Scale_Min; }
    float getStickerScaleMax() const { return Sticker_Scale_Max; }
    int getNextStickerTag() const { return Next_Sticker_Tag; }
    engine::Node* getDryerLayer() const { return Dryer_Layer; }
    engine::Sprite* getDryerMachine() const { return Dryer_Machine; }
    engine::Sprite* getDryerButton() const { return Dryer_Button; }
    engine::Sprite* getDryerShadow() const { return Dryer_Shadow; }
    engine::MenuItemImage* getShareButton() const { return Share_Button; }
    engine::Menu* getShareMenu() const { return Share_Menu; }
    engine::Sprite* getCotton() const { return Cotton; }
    bool areNailsDried() const { return Nails_Dried; }
    unsigned getDryerSoundId() const { return Dryer_Sound_ID; }
    unsigned getSparkleSoundId() const { return Sparkle_Sound_ID; }
    const engine::Vec2& getTouchPointOfScene() const { return Touch_Point; }
    int getTouchCount() const { return Touch_Count; }
    int getTouchMode() const { return Touch_Mode; }
    size_t getStampCount() const { return Stamp_Sprites.size(); }
    const GlitterDots& glitter() const { return Glitter; }
    int getCurrentSticker() const { return Current_Sticker; }

    /// Leaving the scene (by any road) gives the host back its one finger.
    void onExit() override;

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
    void Step_3_PlayArea();
    void Step_4_PlayArea();
    void createStickerPicker();
    /// The hue slider (hidden) and the shine points.
    void Step_5_PlayArea();
    void Step_6_PlayArea();
    void Step_7_PlayArea();

    // The step panels in and out.
    void Step_4_IN();
    void Step_4_OUT();
    void resetDryer();
    void Step_6_IN();
    void Step_6_OUT();
    void Step_7_IN();
    void Step_7_OUT();
    /// The step flow: leave `Current_Step`, move by one (the feet skip 6), enter the new step.
    void leaveStep(bool byNext);
    void enterStep(bool byNext);

    // --- stickers: the gestures the touch handlers call; "the sticker" is `Current_Sticker` --------
    /// The sticker becomes current, is drawn in front and shows its outline (all others hidden).
    void Select_Sticker(int tag);
    /// The sticker follows the finger, 80 above it inside the drag band (only its x outside).
    void Drag_Sticker(const engine::Vec2& point);
    /// The rotation from the finger's direction seen from the sticker's centre.
    void Turn_Sticker(const engine::Vec2& point);
    /// The scale times the ratio of the finger's distances from the centre, now and before,
    /// when the result is within the limits (the hand includes them, the feet do not).
    void Resize_Sticker(const engine::Vec2& point, const engine::Vec2& previous);
    /// Two fingers: the turn of the line between them (from the second move after a lift on) and
    /// the ratio of their distances, strictly within the limits.
    void Pinch_Sticker(const PinchTouches& fingers);
    /// The handles counter the sticker's scale.
    void Fit_Sticker_Handles();
    /// At the lift of a touch that took a picture: the sticker takes the newest tag.
    /// `Current_Sticker` keeps the old one until the next tap.
    void Raise_Sticker();
    void Delete_Sticker(int tag);
    /// The slider set to the sticker's hue (its name; empty reads 0) and shown.
    void Open_Sticker_Colour();
    /// The sticker of `Current_Sticker`, null when there is none.
    engine::Sprite* currentSticker() const;
    /// A sticker's outline and its four handles at one opacity.
    static void setOutline(engine::Node* sticker, uint8_t opacity);

    /// The all-at-once touch handlers; each step's touch handling is built on them.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);
    /// Reads the first touch into `Touch_Point` (the layer's space); false for an empty list.
    bool readTouch(const std::vector<engine::Touch*>& touches);
    /// The end of every gesture: the own menu and the panel's buttons back, nothing held.
    void endGesture();
    /// Step 5, a touch began: handles first, then pictures, from the newest tag down.
    void scanStickers();
    void startDryer();
    void dryerDone();
    void smooth();
    void paintStroke(const engine::Touch* touch);
    void wipe(const engine::Touch* touch);
    void knockStickerOff();
    /// A tool or sticker taken: the own menu and the panel's buttons hide until the lift.
    void hideButtonsWhileHeld();
    /// Plays the sound unless the background holds another one back; then holds for `seconds`.
    /// The id, or 0 when held back.
    unsigned throttledSound(const char* file, float seconds);
    /// A touch point and its previous one in the layer's space.
    engine::Vec2 inLayer(const engine::Vec2& windowPoint) const;
    /// A node's box in the layer's space.
    engine::Rect boxInLayer(const engine::Node* node) const;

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
    NailPaint_Hand_Step_5* Sticker_Picker = nullptr;
    engine::Slider* Hue_Slider = nullptr;
    std::array<std::vector<engine::Vec2>, 8> Shine_Points;
    engine::Sprite* Menu_Button = nullptr;
    PaintState Paint;
    float Sticker_Scale_Min = kStickerScaleMin;
    float Sticker_Scale_Max = 2.f;
    int Next_Sticker_Tag = kFirstStickerTag;
    int Current_Sticker = 0;
    bool Pinch_Started = false;
    float Pinch_Angle = 0.f;
    float Pinch_Last_Angle = 0.f;

    GlitterDots Glitter;
    engine::Node* Dryer_Layer = nullptr;
    engine::Sprite* Dryer_Machine = nullptr;
    engine::Sprite* Dryer_Button = nullptr;
    engine::Sprite* Dryer_Shadow = nullptr;
    engine::MenuItemImage* Share_Button = nullptr;
    engine::Menu* Share_Menu = nullptr;
    engine::Sprite* Cotton = nullptr;
    bool Nails_Dried = false;
    unsigned Dryer_Sound_ID = 0;
    unsigned Sparkle_Sound_ID = 0;

    engine::Vec2 Touch_Point;
    int Touch_Count = 0;
    int Touch_Mode = kNoTool;
    /// The counted touch began on the shown own menu button: only such a touch opens the popup.
    bool Touch_Began_On_Menu = false;
    std::vector<engine::RefPtr<engine::Sprite>> Stamp_Sprites;
};
