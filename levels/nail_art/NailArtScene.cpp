/*
 * Runs a nail-art level as a line of steps, from nail shape through smoothing, paint, dryer,
 * stickers and sharing to the cotton wipe, on one layer set up from a variant record. `buildLevel`
 * makes the fixed nodes of every step in advance and leaves the later tools parked or hidden; a
 * press on next or prev then runs `leaveStep`, changes `Current_Step` and runs `enterStep`, in
 * that order. The touch handlers pick their work by `Current_Step`, and a touch that takes a tool
 * notes it in `Touch_Mode` until the gesture ends. Paint and wipe draw into one canvas clipped by
 * the chosen nail mask, while stickers are children of the scene, found by tags that grow up to
 * `Next_Sticker_Tag`.
 */
#include "levels/nail_art/NailArtScene.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/DesignScale.h"
#include "app/Globals.h"
#include "bridge/demoClass.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Slider.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"
#include "kit/HueSlider.h"
#include "kit/SpriteWithHue.h"
#include "levels/nail_art/NailPaint_Hand_Step_1.h"
#include "levels/nail_art/NailPaint_Hand_Step_3.h"
#include "levels/nail_art/NailPaint_Hand_Step_5.h"
#include "levels/nail_art/NailSticker.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr const char* kBackgroundPicture = "NP_Hand_BG.png";
constexpr const char* kProbePicture = "Pencil_Brush.png";
constexpr const char* kSmootherPicture = "Ph9_Nail_smoother.png";
constexpr const char* kSmootherTipPicture = "Ph6_Use_tool_1_Touch.png";
constexpr const char* kStepPanelPicture = "Ph9_Bottom_panel.png";
constexpr const char* kNextPicture = "Ph9_Bottom_next.png";
constexpr const char* kPrevPicture = "Ph9_Bottom_prev.png";
constexpr const char* kDryerMachinePicture = "Ph9_Nail_machine.png";
constexpr const char* kDryerButtonPicture = "Ph9_Nail_button.png";
constexpr const char* kDryerShadowPicture = "Ph9_Nail_shadow.png";
constexpr const char* kSharePicture = "Setting_share.png";
constexpr const char* kCottonPicture = "Ph9_Common_Cotton.png";
constexpr const char* kEraserPicture = "Pencil_Brush_Empty.png";
// The order carries meaning: entry k is paired with corner k and with handle picture k + 1 in
// `Generate_Sticker`. `scanStickers` also asks the handles in this order, so the first one wins
// where two overlap.
constexpr std::array<int, 4> kHandleTags = {NailArtScene::kTurnHandleTag, NailArtScene::kDeleteHandleTag,
                                            NailArtScene::kResizeHandleTag, NailArtScene::kColourHandleTag};
constexpr float kDegreesPerRadian = 57.29578f;

constexpr const char* kSmootherVoice = "Add some shine to it.mp3";
constexpr const char* kColourVoice = "Select a nice nail paint colour.mp3";
constexpr const char* kDryerVoice = "Now dry the nail paints.mp3";
constexpr const char* kStickerVoice = "Add a beautiful sticker.mp3";
constexpr const char* kPraiseOddVoice = "Wow, nails looks so beautiful thank you so much for your help.mp3";
constexpr const char* kPraiseEvenVoice = "Nails looks extraordinary,thank you so much for your help.mp3";
constexpr const char* kStoveSound = "stove on off.mp3";
constexpr const char* kDryerSound = "dryer.mp3";
constexpr const char* kSparkleSound = "nail paint sparkle.mp3";
constexpr const char* kPaintSound = "Nail paint.mp3";
constexpr const char* kFilerSound = "nail filer.mp3";

// The dryer machine and button stand this high plus the variant's share of `I5_Width`.
constexpr float kDryerMachineBaseY = 1044.f + 50.f;
constexpr float kDryerButtonBaseY = 456.f + 50.f;
constexpr Vec2 kDryerShadowAt{384.f, 323.f};
constexpr float kDryerX = 384.f;
// Modulus for the random turn of a paint stamp, which gives whole degrees from 0 to 359.
constexpr int kDegrees = 360;

constexpr float kMenuButtonX = 61.f;
// Smoother, its tip and the cotton are created here and wait until their step, or the first
// smoothing move for the tip, gives them a real position.
constexpr Vec2 kParkedAt{kParkedCoordinate, kParkedCoordinate};
constexpr float kSmootherRotation = 10.f;
constexpr float kStepButtonScale = 0.8f;
constexpr float kNextX = 670.f;
constexpr float kPrevX = 104.f;

/// A picture of the hand or foot at the variant's scale, added to the parent at z.
Sprite* handPart(Node* parent, const std::string& picture, const Vec2& at, float scale, int z) {
    Sprite* s = createSprite(parent, picture, at, z);
    if (s) s->setScale(scale);
    return s;
}

}  // namespace

NailArtScene::NailArtScene(const NailArtVariant& v) : PhaseLayer(v.id), _variant(v) {}

void NailArtScene::onExit() {
    // Whatever road leaves the scene (the exit popup, replay, the next level), the host must not
    // keep taking several fingers for the levels after it.
    demoClass::setMultiTouchOn(false);
    PhaseLayer::onExit();
}

void NailArtScene::afterSetUp() {
    // Every finger at once: the template's one-finger listener stays off.
    getTouchListener()->setEnabled(false);
    // This listener hands over the fingers of one event together, so `onTouchesMoved` can ask for
    // exactly two touches and see both ends of a pinch in a single call.
    Touch_Listener = EventListenerTouchAllAtOnce::create();
    Touch_Listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    Touch_Listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    Touch_Listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    Touch_Listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(Touch_Listener, this);
    getEventDispatcher()->setEnabled(true);
}

bool NailArtScene::buildLevel() {
    // Shared by the panel's done button and the scene's own menu button, which keeps the two on
    // one height for every value of `I5_Width`.
    const float buttonY = _variant.buttonBaseY + static_cast<float>(I5_Width);
    if (SettingPanel* panel = getPanel()) {
        // The scene shows a menu button of its own.
        park(panel->getMenuButton());
        panel->getDoneButton()->setPositionY(buttonY);
    }

    // The pickers find their scene by it.
    Selected_View = _variant.selectedView;
    Current_Step = 1;
    Sticker_Scale_Max = _variant.stickerScaleMax;
    Sticker_Scale_Min = kStickerScaleMin;
    // With the counter at the first tag there are no stickers yet: the loops from
    // `Next_Sticker_Tag - 1` down to `kFirstStickerTag` run zero times and `getSticker` refuses
    // every tag.
    Next_Sticker_Tag = kFirstStickerTag;
    demoClass::setMultiTouchOn(false);

    const Size win = Director::getInstance()->getWinSize();
    Background = createSprite(this, kBackgroundPicture, win.width / 2.f, win.height / 2.f, 0);

    // Must come before the `Step_N_PlayArea` calls below: `Step_3_PlayArea` hangs the glitter dots
    // into `Nail_Clip`, which is created here.
    Create_Hand();
    Create_BottomPanel();

    // The level opens on the shape step without passing through `enterStep`, so the shape picker
    // is brought in by hand here. The colour picker is merely added and waits for `Step_2_IN`.
    Shape_Picker = NailPaint_Hand_Step_1::create();
    if (Shape_Picker) {
        addChild(Shape_Picker, kPickerZ);
        Shape_Picker->Step_1_IN();
    }
    Colour_Picker = NailPaint_Hand_Step_3::create();
    if (Colour_Picker) addChild(Colour_Picker, kPickerZ);

    Step_3_PlayArea();
    Step_4_PlayArea();
    createStickerPicker();
    Step_5_PlayArea();
    Step_6_PlayArea();
    Step_7_PlayArea();

    Menu_Button = addOwnMenuButton(Vec2(kMenuButtonX, buttonY), kMenuButtonZ);

    if (isIphone5) Background->setScaleY(kBackgroundScaleY);
    return true;
}

// Shadow, hand, masks and clip all share `kHandZ`, so the order in which they are added decides
// what lies on top. Keep the clip after the masks, or the chosen mask would cover the paint.
void NailArtScene::Create_Hand() {
    const NailArtVariant& v = _variant;
    const float scale = v.pictureScale;
    Hand_Shadow = handPart(this, v.shadowPicture, v.shadowAt, scale, kHandZ);
    Hand = handPart(this, v.handPicture, v.handAt, scale, kHandZ);
    // Masks count from 0 in the array and from 1 in the picture names, so shape 0 uses picture 1.
    // All stand at the same place, because they are alternatives for the whole hand and not one
    // per nail.
    for (int i = 0; i < kNailMaskCount; ++i) {
        Sprite* mask = handPart(this, nailPicture(v.maskPattern, i + 1), v.maskAt, scale, kHandZ);
        mask->setVisible(false);
        Nail_Masks[static_cast<size_t>(i)] = mask;
    }
    // Starts the rule that `Change_Nail_Shape` keeps: one mask is visible, and that same mask is
    // the clip's stencil.
    Nail_Masks[0]->setVisible(true);

    // The visible mask is drawn on the hand and is at the same time the stencil of the clip.
    Nail_Clip = ClippingNode::create(Nail_Masks[0]);
    // Mask pixels whose alpha does not exceed the threshold do not count as nail, so the clear
    // surroundings of the picture cut the paint off instead of letting the full rectangle through.
    Nail_Clip->setAlphaThreshold(kClipAlphaThreshold);
    Nail_Clip->setInverted(false);
    // The clip stays at the origin, unscaled, so its children share the layer's coordinates.
    // `Check_Star_Intersect` depends on it: it compares the box of the probe, a child of the
    // scene, with dots that are children of the clip, without converting either.
    Nail_Clip->setPosition(0.f, 0.f);
    addChild(Nail_Clip, kHandZ);

    for (int i = 0; i < v.nailCount; ++i) {
        Sprite* cover = handPart(this, nailPicture(v.coverPattern, i + 1), v.coverAt[static_cast<size_t>(i)], scale,
                                 kCoverZ);
        cover->setVisible(v.coversShown);
        Nail_Covers[static_cast<size_t>(i)] = cover;
    }
    Common_Cover = handPart(this, v.commonCoverPicture, v.commonCoverAt, scale, kCoverZ);

    // The probe is the shape tested against the glitter dots. The strokes are drawn by separate
    // stamp sprites, so its scale sets how far the dot test reaches and not how wide the paint is.
    Brush_Probe = createSprite(this, kProbePicture, Vec2(0.f, 0.f), kProbeZ);
    Brush_Probe->setScale(v.probeScale);
    Brush_Probe->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    Brush_Probe->setColor(kStartPaintColour);
    Paint.Draw_Color = kStartPaintColour;

    // Transparent from the start: only strokes and the wipe draw into it.
    PaintCanvas = RenderTexture::create(kCanvasWidth, kCanvasHeight);
    if (PaintCanvas) {
        // A canvas of width W centred at W / 2 has its left edge at 0, and likewise for the
        // height. Layer points can therefore be used as canvas points unchanged, as `paintStroke`
        // and `wipe` do.
        PaintCanvas->setPosition(kCanvasWidth / 2.f, kCanvasHeight / 2.f);
        Nail_Clip->addChild(PaintCanvas, kCanvasZ);
    }

    // The shines start fully clear and `smooth` raises their opacity. As children of the clip they
    // are cut to the chosen nail shape, just like the paint.
    for (int i = 0; i < v.nailCount; ++i) {
        Sprite* shine = createSprite(Nail_Clip, nailPicture(v.shinePattern, i + 1), v.shineAt[static_cast<size_t>(i)],
                                     kShineZ);
        shine->setScale(scale);
        shine->setOpacity(0);
        Nail_Shines[static_cast<size_t>(i)] = shine;
    }

    Smoother = createSprite(this, kSmootherPicture, kParkedAt, kStepPanelZ);
    Smoother->setRotation(kSmootherRotation);
    Smoother_Tip = createSprite(this, kSmootherTipPicture, kParkedAt, kSmootherTipZ);
    Smoother_Tip->setScale(v.smootherTipScale.x, v.smootherTipScale.y);
    Smoother_Tip->setColor(Color3B::RED);
    // Its box alone is needed: `smooth` moves it along with the tool and tests it against the
    // shines. Being hidden does not change a bounding box.
    Smoother_Tip->setVisible(false);
}

void NailArtScene::Create_BottomPanel() {
    // A positive `I5_Width` lowers everything here, since the value is subtracted. With `I5_Width`
    // at 100 the result is 70, which puts the panel at -260 and the buttons at 80; at 0 they stand
    // at -190 and 150.
    const float lift = 0.7f * static_cast<float>(I5_Width);
    Step_Panel = createSprite(this, kStepPanelPicture, Vec2(384.f, -190.f - lift), kStepPanelZ);
    Step_Panel->setScale(1.f, 1.1f);
    Step_Panel->setAnchorPoint(Vec2(0.5f, 0.f));

    Step_Menu = Menu::create();
    Step_Menu->setPosition(0.f, 0.f);
    addChild(Step_Menu, kStepMenuZ);

    const float y = 100.f + 50.f - lift;
    // Both buttons share this callback, and `BottomPanel_Action` tells them apart by the tag
    // alone, so each must carry its own.
    const MenuCallback press = [this](Ref* sender) { BottomPanel_Action(sender); };

    Next_Step_Button = MenuItemImage::create(kNextPicture, kNextPicture, press);
    Next_Step_Button->setScale(kStepButtonScale);
    Next_Step_Button->setTag(kNextTag);
    // Anchored at its left edge, with prev anchored at its right edge, so the pulse grows each
    // button outwards and the edge facing the middle stays where it is.
    Next_Step_Button->setAnchorPoint(Vec2(0.f, 0.5f));
    Next_Step_Button->setPosition(kNextX, y);
    Step_Menu->addChild(Next_Step_Button);

    Prev_Step_Button = MenuItemImage::create(kPrevPicture, kPrevPicture, press);
    Prev_Step_Button->setScale(kStepButtonScale);
    Prev_Step_Button->setTag(kPrevTag);
    Prev_Step_Button->setAnchorPoint(Vec2(1.f, 0.5f));
    Prev_Step_Button->setPosition(kPrevX, y);
    // There is nothing before the first step. `enterStep` repeats these two settings whenever prev
    // leads back to it.
    Prev_Step_Button->setOpacity(kDisabledOpacity);
    Prev_Step_Button->setEnabled(false);
    Step_Menu->addChild(Prev_Step_Button);
}

// --- story and hooks -----------------------------------------------------------------------------

void NailArtScene::afterStory() {
    if (Menu_Button) Menu_Button->setVisible(true);
}

// Silences the voice in play and starts none; the voices of the steps come from `enterStep`.
void NailArtScene::Start_Vocal(float) { stopVoice(); }

void NailArtScene::hideOverlayControls() {
    if (Menu_Button) Menu_Button->setVisible(false);
}

// Switches the all-fingers listener only. The template's own listener was turned off in
// `afterSetUp` and must stay off, or one touch would be handled twice.
void NailArtScene::EnableTouch(float) {
    if (Touch_Listener) Touch_Listener->setEnabled(true);
}

void NailArtScene::DisableTouch(float) {
    if (Touch_Listener) Touch_Listener->setEnabled(false);
}

bool NailArtScene::isStoryShown() const { return getStoryBackdrop() && getStoryBackdrop()->isVisible(); }

// A requested popup counts like an open one, which closes the gap between the request and the
// moment the popup stands. The same test guards presses, shape choices and the beginning and end
// of touches; moves ask about the popup alone.
bool NailArtScene::ignoresPlayer() const {
    if (getPanel() && (getPanel()->isPopupRequested() || getPanel()->isPopupOpen())) return true;
    return isStoryCharacterBusy();
}

// --- nail shape --------------------------------------------------------------------------------

void NailArtScene::Change_Nail_Shape(int shape) {
    if (ignoresPlayer()) return;
    // Shapes count from 0 here. A number outside the range leaves the present mask and stencil as
    // they are.
    if (shape < 0 || shape >= kNailMaskCount) return;
    for (Sprite* mask : Nail_Masks) mask->setVisible(false);
    Sprite* chosen = Nail_Masks[static_cast<size_t>(shape)];
    chosen->setVisible(true);
    // Stencil and visible mask have to change together, or paint would be cut to a shape other
    // than the one seen. What lies inside the clip is kept, so paint, dots and shines made under
    // one shape reappear cut to the next.
    Nail_Clip->setStencil(chosen);
    startNextPulse();
}

// Leaves the button alone while any action runs on it, so repeated calls, such as those from each
// move of `smooth`, never stack pulses. The short press animation counts as an action too and
// blocks a pulse for its duration.
void NailArtScene::startNextPulse() {
    if (!Next_Step_Button || Next_Step_Button->getNumberOfRunningActions() > 0) return;
    Next_Step_Button->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kPulseHalf, kPulseScale), ScaleTo::create(kPulseHalf, 1.f))));
}

// --- paint state -------------------------------------------------------------------------------

void NailArtScene::Change_Color_To_Draw(int category, int index, const Color3B& colour) {
    // The choice is only stored. `paintStroke` reads it afresh at each move, so paint already on
    // the canvas keeps its colour.
    Paint.Color_Category = category;
    Paint.Color_Index = index;
    Paint.Draw_Color = colour;
}

void NailArtScene::Change_Brush_Size(int size) {
    // A size without a scale leaves the brush as it was. Brush kinds with a fixed scale ignore
    // this value in `paintStroke`.
    if (const auto scale = brushScaleForSize(size)) Paint.Brush_Scale = *scale;
}

// --- the step panels ---------------------------------------------------------------------------

void NailArtScene::Step_3_PlayArea() {
    // The dots go inside the clip so that they are cut to the nail shape; the variant decides
    // which table they follow.
    Glitter.build(Nail_Clip, _variant.dotTable(), _variant.dotStartScale);
    Paint.Brush_Scale = 1.f;
}

void NailArtScene::Step_4_PlayArea() {
    const float lift = _variant.dryerLift * static_cast<float>(I5_Width);
    // Machine, button and shadow hang on one layer, so `Step_4_IN` and `Step_4_OUT` bring in or
    // put away the whole dryer by moving that layer and the parts keep their places within it.
    Dryer_Layer = Layer::create();
    addChild(Dryer_Layer, kStepPanelZ);
    park(Dryer_Layer);
    Dryer_Machine = createSprite(Dryer_Layer, kDryerMachinePicture, Vec2(kDryerX, kDryerMachineBaseY + lift),
                                 kDryerMachineZ);
    Dryer_Machine->setAnchorPoint(Vec2(0.5f, 1.f));
    Dryer_Button = createSprite(Dryer_Layer, kDryerButtonPicture, Vec2(kDryerX, kDryerButtonBaseY + lift),
                                kDryerButtonZ);
    Dryer_Shadow = createSprite(Dryer_Layer, kDryerShadowPicture, kDryerShadowAt, kDryerShadowZ);
    Dryer_Shadow->setVisible(false);
}

void NailArtScene::createStickerPicker() {
    Sticker_Picker = NailPaint_Hand_Step_5::create();
    if (!Sticker_Picker) return;
    addChild(Sticker_Picker, kPickerZ);
    // Adds to the height the picker already has, so this must run once per picker; a second call
    // would raise it again.
    Sticker_Picker->setPositionY(Sticker_Picker->getPositionY() + _variant.stickerPickerRaise);
    Sticker_Picker->setScale(kStickerPickerScale);
}

void NailArtScene::Step_5_PlayArea() {
    // Its values are set before the handler is: nothing is recoloured at set-up.
    Hue_Slider = createHueSlider(Vec2(kHueSliderAt.x, kHueSliderAt.y - static_cast<float>(I5_Width)));
    if (Hue_Slider) {
        Hue_Slider->setScaleX(DesignScale::x());
        Hue_Slider->setScaleY(DesignScale::y());
        Hue_Slider->setValueChangedCallback([this](Slider* sender, float value) { valueChanged(sender, value); });
        addChild(Hue_Slider, kHueSliderZ);
        Hue_Slider->setVisible(false);
    }
    // Copies each category's table into the scene, so `getShinePoints` can return a reference that
    // lasts as long as the scene. A sticker's index within its category picks its point.
    for (int c = 0; c < nailsticker::kCategoryCount; ++c) {
        const auto points = nailsticker::shinePointTable(c);
        Shine_Points[static_cast<size_t>(c)].assign(points.begin(), points.end());
    }
}

void NailArtScene::Step_6_PlayArea() {
    Share_Button = MenuItemImage::create(kSharePicture, kSharePicture, [this](Ref* sender) { Share_Action(sender); });
    park(Share_Button);
    Share_Menu = Menu::create();
    Share_Menu->addChild(Share_Button);
    Share_Menu->setPosition(0.f, 0.f);
    addChild(Share_Menu, kShareMenuZ);
    // The menu stays out of sight for the whole level: the share step only moves the button
    // inside it.
    park(Share_Menu);
}

void NailArtScene::Step_7_PlayArea() {
    Cotton = createSprite(this, kCottonPicture, kParkedAt, kCottonZ);
    Cotton->setScale(kCottonScale);
}

// Runs on entering and on leaving the dryer step, so a half-finished run never carries over. A run
// cut here does not reach `dryerDone` and so does not count as dried. The button's opacity and the
// dryer sound are not touched; `enterStep` restores both when the flow moves on to paint or
// stickers.
void NailArtScene::resetDryer() {
    Dryer_Button->stopAllActions();  // its pulse, or a run whose end then never comes
    Dryer_Button->setRotation(0.f);
    Dryer_Shadow->stopAllActions();
    Dryer_Shadow->setVisible(false);
    Dryer_Layer->stopAllActions();
}

void NailArtScene::Step_4_IN() {
    resetDryer();
    Dryer_Layer->setPosition(0.f, 0.f);
}

void NailArtScene::Step_4_OUT() {
    resetDryer();
    park(Dryer_Layer);
}

// Moves the button within its menu; the menu itself keeps its parked position.
void NailArtScene::Step_6_IN() {
    Share_Button->setPosition(kShareX, kSharePositionY - static_cast<float>(I5_Width));
}

void NailArtScene::Step_6_OUT() { park(Share_Button); }

void NailArtScene::Step_7_IN() { Cotton->setPosition(kCottonAt); }

void NailArtScene::Step_7_OUT() { park(Cotton); }

// --- the step flow -----------------------------------------------------------------------------

void NailArtScene::BottomPanel_Action(Ref* sender) {
    if (ignoresPlayer()) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    const bool byNext = tag == kNextTag;
    // The sender can be any object with any tag; one that is neither next nor prev changes
    // nothing.
    if (!byNext && tag != kPrevTag) return;
    // The disabled buttons take no press; the steps never run past their ends.
    if (byNext ? Current_Step >= kCottonStep : Current_Step <= kShapeStep) return;

    TapButtonSound();
    MenuItemImage* pressed = byNext ? Next_Step_Button : Prev_Step_Button;
    MenuItemImage* other = byNext ? Prev_Step_Button : Next_Step_Button;
    pressed->stopAllActions();  // a next press ends the hint pulse
    pressed->runAction(Sequence::create(ScaleTo::create(kPulseHalf, kPulseScale), ScaleTo::create(kPulseHalf, 1.f)));
    // Stepping away from one end makes the opposite button usable again. This must stand before
    // `enterStep`, which switches off the button of an end just reached.
    other->setOpacity(255);
    other->setEnabled(true);

    Hide_All_Sticker_OUTLine();
    // Several fingers are wanted in the sticker step alone, so every change of step turns them off
    // and `enterStep` turns them on again where they are needed.
    demoClass::setMultiTouchOn(false);
    if (_variant.hidesHueSliderOnStep) hideHueSlider();

    // `leaveStep` reads the old `Current_Step` and `enterStep` the new one, so the number must
    // change between the two calls.
    leaveStep(byNext);
    Current_Step += byNext ? 1 : -1;
    // Without a share step the number moves once more in the same direction: next from the
    // stickers lands on the cotton, and prev from the cotton lands on the stickers. Neither the
    // entry nor the exit of the share step runs then.
    if (Current_Step == kShareStep && !_variant.hasShareStep) Current_Step += byNext ? 1 : -1;
    enterStep(byNext);
}

// Puts away the tools of the step still held in `Current_Step`. Whatever depends on the step being
// entered belongs in `enterStep`.
void NailArtScene::leaveStep(bool byNext) {
    switch (Current_Step) {
        case kShapeStep:
            if (Shape_Picker) Shape_Picker->Step_1_OUT();
            break;
        case kSmootherStep: park(Smoother); break;
        case kPaintStep:
            if (Colour_Picker) Colour_Picker->Step_2_OUT();
            if (byNext) {
                AudioEngine::getInstance()->stopEffect(Dryer_Sound_ID);
                Next_Step_Button->setVisible(true);
            }
            break;
        case kDryerStep: Step_4_OUT(); break;
        case kStickerStep: stickerStepOut(); break;
        case kShareStep: Step_6_OUT(); break;
        case kCottonStep: Step_7_OUT(); break;
        default: break;
    }
}

// Expects `Current_Step` to name the new step already. Spoken prompts belong to the way forward; a
// player who goes back hears none.
void NailArtScene::enterStep(bool byNext) {
    AudioEngine* audio = AudioEngine::getInstance();
    switch (Current_Step) {
        case kShapeStep:  // only by prev
            if (Shape_Picker) Shape_Picker->Step_1_IN();
            Prev_Step_Button->setOpacity(kDisabledOpacity);
            Prev_Step_Button->setEnabled(false);
            audio->stopEffect(Sparkle_Sound_ID);
            break;
        case kSmootherStep:
            Smoother->setPosition(kSmootherAt);
            if (byNext) playVoice(kSmootherVoice);
            break;
        case kPaintStep:
            if (Colour_Picker) Colour_Picker->Step_2_IN();
            if (byNext) {
                audio->stopEffect(Sparkle_Sound_ID);
                playVoice(kColourVoice);
            } else {
                // Next may still be hidden when the player comes back from a dryer whose first run
                // has not ended. Left hidden, it would give no way to reach the dryer again.
                Next_Step_Button->setVisible(true);
                audio->stopEffect(Dryer_Sound_ID);
                // A run cut short leaves the button at `kDryerRunning`, and `onTouchesBegan`
                // starts the dryer only at `kDryerReady`. Without this reset the button would not
                // answer on the next visit.
                Dryer_Button->setOpacity(kDryerReady);
            }
            break;
        case kDryerStep:
            // Has to come first, because it stops all actions of the button and would end the
            // pulse started below.
            Step_4_IN();
            if (byNext) {
                playVoice(kDryerVoice);
                Dryer_Button->runAction(RepeatForever::create(Sequence::create(
                    ScaleTo::create(kDryerPulseHalf, kPulseScale), ScaleTo::create(kDryerPulseHalf, 1.f))));
                // The one gate of the flow: next waits for the first dryer run to end.
                Next_Step_Button->setVisible(Nails_Dried);
            }
            break;
        case kStickerStep:
            stickerStepIn();
            // The second finger is needed for turning and resizing by pinch.
            demoClass::setMultiTouchOn(true);
            if (byNext) {
                audio->stopEffect(Dryer_Sound_ID);
                playVoice(kStickerVoice);
                Dryer_Button->setOpacity(kDryerReady);
            }
            break;
        case kShareStep:
            Step_6_IN();
            // The parity of a random number chooses between the two praises.
            if (byNext) playVoice(platformRand() % 2 == 1 ? kPraiseOddVoice : kPraiseEvenVoice);
            break;
        case kCottonStep:  // only by next
            Step_7_IN();
            // The last step: next is switched off here, and `BottomPanel_Action` switches it on
            // again when prev is pressed.
            Next_Step_Button->setOpacity(kDisabledOpacity);
            Next_Step_Button->setEnabled(false);
            break;
        default: break;
    }
}

// --- stickers ----------------------------------------------------------------------------------

void NailArtScene::stickerStepIn() {
    if (Sticker_Picker) Sticker_Picker->Step_5_IN();
}

void NailArtScene::stickerStepOut() {
    if (Sticker_Picker) Sticker_Picker->Step_5_OUT();
}

// Valid tags run from `kFirstStickerTag` up to, but not including, `Next_Sticker_Tag`, so the tag
// of some other child is never taken for a sticker. Tags in the range whose sticker was deleted or
// retagged give null.
Sprite* NailArtScene::getSticker(int tag) const {
    if (tag < kFirstStickerTag || tag >= Next_Sticker_Tag) return nullptr;
    return dynamic_cast<Sprite*>(getChildByTag(tag));
}

// Can be null although a sticker was picked earlier: deleting it or raising it to a new tag leaves
// `Current_Sticker` with a number nobody carries. Callers have to test the result.
Sprite* NailArtScene::currentSticker() const { return getSticker(Current_Sticker); }

// A sticker is a frame sprite; the picture whose hue can be changed is its child. Null comes back
// for no sticker or a frame without such a child.
SpriteWithHue* NailArtScene::stickerPicture(const Node* sticker) {
    return sticker ? dynamic_cast<SpriteWithHue*>(sticker->getChildByTag(kStickerPictureTag)) : nullptr;
}

// An unknown category yields a lasting empty list, so the returned reference is valid for any
// argument.
const std::vector<Vec2>& NailArtScene::getShinePoints(int category) const {
    static const std::vector<Vec2> kNone;
    return category >= 0 && category < static_cast<int>(Shine_Points.size()) ? Shine_Points[static_cast<size_t>(category)]
                                                                              : kNone;
}

void NailArtScene::hideHueSlider() {
    if (Hue_Slider) Hue_Slider->setVisible(false);
}

// Sets the frame and its handles together and leaves the picture alone. The opacity is also a
// state: `scanStickers` lets a handle take a touch only while it stands at `kHandleShown`.
void NailArtScene::setOutline(Node* sticker, uint8_t opacity) {
    if (!sticker) return;
    sticker->setOpacity(opacity);
    for (int tag : kHandleTags)
        if (Node* handle = sticker->getChildByTag(tag)) handle->setOpacity(opacity);
}

void NailArtScene::Hide_All_Sticker_OUTLine() {
    // Deleted and raised stickers leave gaps in the tags: each is one lookup that finds nothing.
    for (int t = Next_Sticker_Tag - 1; t >= kFirstStickerTag; --t) setOutline(getChildByTag(t), 0);
}

void NailArtScene::Generate_Sticker(int category, int index) {
    // Refused before anything changes, so a bad request costs neither a tag nor the present
    // selection.
    if (!nailsticker::isStickerRequest(category, index)) {
        log("Generate_Sticker: no sticker %d of category %d", index, category);
        return;
    }
    Hide_All_Sticker_OUTLine();
    hideHueSlider();

    Sprite* frame = createSprite(this, nailsticker::kFramePicture, nailsticker::kNewStickerAt, nailsticker::kStickerZ);
    // The new sticker takes the next free tag, but `Current_Sticker` is not set to it: the sticker
    // becomes the current one when a touch takes its picture or a handle.
    frame->setTag(Next_Sticker_Tag);

    const std::string file = nailsticker::stickerPicture(category, index);
    SpriteWithHue* picture = SpriteWithHue::create(file);
    const Size frameSize = frame->getContentSize();
    picture->setPosition(frameSize.width / 2.f, frameSize.height / 2.f);
    frame->addChild(picture, 0, kStickerPictureTag);

    const Size pictureSize = picture->getContentSize();
    // The shadow is the same picture again, a little lower and tinted. As a child of the sticker
    // picture it follows every move, turn and resize.
    Sprite* shadow = Sprite::create(file);
    shadow->setPosition(pictureSize.width * 0.5f, pictureSize.height * 0.5f - nailsticker::kShadowDrop);
    picture->addChild(shadow, nailsticker::kShadowZ);
    shadow->runAction(TintTo::create(0.f, nailsticker::kShadowTint));

    const std::vector<Vec2>& shines = getShinePoints(category);
    // A category may have fewer points than stickers; a sticker beyond the list simply gets no
    // glint.
    if (index < static_cast<int>(shines.size())) {
        Sprite* shine = Sprite::create(nailsticker::kShinePicture);
        shine->setScale(nailsticker::kShineScale);
        picture->addChild(shine);
        shine->setPosition(shines[static_cast<size_t>(index)]);
        shine->setOpacity(0);
        // One wait per sticker, drawn when it is made: 1 to 3 s.
        const float wait = nailsticker::kShineWaitMin +
                           nailsticker::kShineWaitSpread * static_cast<float>(random32() / 4294967295.0);
        using namespace nailsticker;
        // The scale action of zero length undoes the size left by the previous round, so each
        // round starts alike. The glint grows, turns and fades in, then turns on while it fades
        // out, and stays invisible through the wait because the fade-out came last.
        shine->runAction(RepeatForever::create(Sequence::create(
            ScaleTo::create(0.f, kShineStartScale),
            Spawn::create(RotateBy::create(kShineHalf, kShineTurn), ScaleTo::create(kShineHalf, kShineGrownScale),
                          FadeIn::create(kShineFadeIn)),
            Spawn::create(FadeOut::create(kShineHalf), RotateBy::create(kShineHalf, kShineTurn),
                          ScaleTo::create(kShineHalf, kShineLastScale)),
            DelayTime::create(wait))));
    }

    // The handles at the frame's corners: top left, top right, bottom right, bottom left.
    const Rect box = frame->getBoundingBox();
    // The handles are placed in the frame's own space, so only the size of the box is used. It is
    // read before the player has turned or resized the frame, which would make the box differ from
    // that space.
    const std::array<Vec2, 4> corners = {Vec2(0.f, box.size.height), Vec2(box.size.width, box.size.height),
                                         Vec2(box.size.width, 0.f), Vec2(0.f, 0.f)};
    for (size_t k = 0; k < kHandleTags.size(); ++k) {
        Sprite* handle = Sprite::create(nailsticker::handlePicture(static_cast<int>(k) + 1));
        handle->setPosition(corners[k]);
        frame->addChild(handle, 0, kHandleTags[k]);
    }

    // Counts the tag as used; from here on `getSticker` and the sticker loops include the new
    // sticker.
    Next_Sticker_Tag += 1;
    startNextPulse();
    playSound(nailsticker::kNewStickerSound);
}

// The outlines of all stickers are cleared before this one's is shown; the other way round its own
// would be wiped too. `Current_Sticker` takes the tag even if no sticker carries it, and later
// lookups then find nothing.
void NailArtScene::Select_Sticker(int tag) {
    Current_Sticker = tag;
    hideHueSlider();
    Hide_All_Sticker_OUTLine();
    Sprite* sticker = getSticker(tag);
    if (!sticker) return;
    // Also ends a flight begun by `knockStickerOff`, which would otherwise keep pulling the
    // sticker away from the finger.
    sticker->stopAllActions();
    reorderChild(sticker, nailsticker::kStickerZ);  // in front of every other sticker
    setOutline(sticker, kHandleShown);
}

void NailArtScene::Drag_Sticker(const Vec2& p) {
    Sprite* sticker = currentSticker();
    if (!sticker) return;
    // The height follows while the finger is strictly between the two limits, and the sticker then
    // rides `kDragLift` above it. Beyond them the last height is kept, while the sideways position
    // goes on following.
    if (p.y > nailsticker::dragBottom() && p.y < nailsticker::kDragTop) sticker->setPositionY(p.y + nailsticker::kDragLift);
    sticker->setPositionX(p.x);
}

void NailArtScene::Turn_Sticker(const Vec2& p) {
    // The rotation is worked out anew from the sticker's centre and the finger, not added up from
    // move to move, so small errors do not gather.
    if (Sprite* sticker = currentSticker()) sticker->setRotation(nailsticker::turnRotation(sticker->getPosition(), p));
}

// `p` is the finger now and `q` the same finger one move earlier. The new scale comes from their
// distances to the sticker's centre, so moving away from the centre and moving towards it have
// opposite effects.
void NailArtScene::Resize_Sticker(const Vec2& p, const Vec2& q) {
    Sprite* sticker = currentSticker();
    if (!sticker) return;
    const Vec2 at = sticker->getPosition();
    if (_variant.logsResize) {
        log("Sticker : %f,%f", static_cast<double>(at.x), static_cast<double>(at.y));
        log("prevPosTouch2 : %f,%f", static_cast<double>(q.x), static_cast<double>(q.y));
    }
    const std::optional<float> n = nailsticker::scaledBy(sticker->getScale(), at.distance(p), at.distance(q));
    // A scale outside the limits is dropped, not clamped: the sticker keeps the size of the last
    // accepted move. The variant decides whether the limits themselves are allowed.
    if (n && nailsticker::scaleAllowed(*n, Sticker_Scale_Min, Sticker_Scale_Max, _variant.resizeIncludesLimits))
        sticker->setScale(*n);
    Fit_Sticker_Handles();
}

void NailArtScene::Pinch_Sticker(const PinchTouches& f) {
    Sprite* sticker = currentSticker();
    if (!sticker) return;
    // With x before y, `atan2` measures from the upward axis: a difference of (0, 10) between the
    // fingers gives 0 degrees and (10, 0) gives 90. Window points will do, since the positions
    // enter only as differences and distances.
    Pinch_Angle = kDegreesPerRadian * std::atan2(f.p0.x - f.p1.x, f.p0.y - f.p1.y);
    // The first two-finger move after a lift only records the angle.
    if (Pinch_Started) sticker->setRotation(sticker->getRotation() + Pinch_Angle - Pinch_Last_Angle);
    // From now on each move turns the sticker by the change in angle: 10 degrees before and 25 now
    // adds 15. `endGesture` clears the flag, so the angle of an old pinch never causes a jump in a
    // new one.
    Pinch_Started = true;
    Pinch_Last_Angle = Pinch_Angle;
    const std::optional<float> n = nailsticker::scaledBy(sticker->getScale(), f.p0.distance(f.p1), f.q0.distance(f.q1));
    if (n && nailsticker::scaleAllowed(*n, Sticker_Scale_Min, Sticker_Scale_Max, false)) sticker->setScale(*n);
    Fit_Sticker_Handles();
}

// The handles are children of the frame and would grow and shrink with it, so each gets a new
// scale of its own, derived from the sticker's scale and the handle's present one. Call it after
// every change of the sticker's scale.
void NailArtScene::Fit_Sticker_Handles() {
    Sprite* sticker = currentSticker();
    if (!sticker) return;
    const float s = sticker->getScale();
    for (int tag : kHandleTags)
        if (Node* handle = sticker->getChildByTag(tag)) handle->setScale(nailsticker::handleScaleFor(s, handle->getScale()));
}

// Keeps the tag order equal to the drawing order, on which the newest-first loops rely. If
// stickers have tags 1, 2 and 3 and the first is raised, it becomes 4, the scan goes 4, 3, 2, and
// tag 1 stays a gap. `Current_Sticker` keeps the old number and finds nothing until the next
// touch.
void NailArtScene::Raise_Sticker() {
    Sprite* sticker = currentSticker();
    if (!sticker) return;
    sticker->stopAllActions();
    reorderChild(sticker, nailsticker::kStickerZ);
    sticker->setTag(Next_Sticker_Tag);
    Next_Sticker_Tag += 1;
}

void NailArtScene::Delete_Sticker(int tag) {
    // Removed with all its parts; `Current_Sticker` then names nothing until the next tap.
    if (Sprite* sticker = getSticker(tag)) sticker->removeFromParent();
}

// Needs `Current_Sticker` to be set beforehand, as `scanStickers` does. The slider must take over
// this sticker's hue before it is shown, or it would stand at the value of the sticker coloured
// before.
void NailArtScene::Open_Sticker_Colour() {
    SpriteWithHue* picture = stickerPicture(currentSticker());
    if (!Hue_Slider || !picture) return;
    // Setting the value runs `valueChanged` at once: a sticker never coloured gets hue 0.
    Hue_Slider->setValue(nailsticker::hueFromName(picture->getName()));
    Hue_Slider->setVisible(true);
}

// Runs for a drag of the slider and for `setValue` alike, always on the current sticker. The hue
// is also written into the picture's name, from which `Open_Sticker_Colour` reads it back later.
void NailArtScene::valueChanged(Slider*, float value) {
    SpriteWithHue* picture = stickerPicture(currentSticker());
    if (!picture) return;
    picture->setHue(value);
    picture->setName(nailsticker::hueName(value));
}

// --- touches -----------------------------------------------------------------------------------

Vec2 NailArtScene::inLayer(const Vec2& windowPoint) const { return convertToNodeSpace(windowPoint); }

// A direct child's box is already in the layer's space. For a deeper node two opposite corners go
// through world space, and the minimum and absolute values keep the size positive if they change
// sides: (50, 80) and (20, 100) give a box at (20, 80) of 30 by 20. Two corners suffice as long as
// the parents are not turned.
Rect NailArtScene::boxInLayer(const Node* node) const {
    const Rect box = node->getBoundingBox();
    const Node* parent = node->getParent();
    if (!parent || parent == this) return box;
    const Vec2 a = convertToNodeSpace(parent->convertToWorldSpace(box.origin));
    const Vec2 b = convertToNodeSpace(
        parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY())));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Besides checking the list it stores the first finger in `Touch_Point`, which the rest of the
// handlers use. It must therefore be called before any of them looks at that point.
bool NailArtScene::readTouch(const std::vector<Touch*>& touches) {
    if (touches.empty() || !touches.front()) return false;
    Touch_Point = inLayer(touches.front()->getLocation());
    return true;
}

// Uses a delay action on the background as its clock: while one runs, further calls are silent and
// return 0. With a hold of 0.5 s, calls at 0, 0.2 and 0.6 s play the first and the third. The
// clock is shared, so any sound started through here holds back the others.
unsigned NailArtScene::throttledSound(const char* file, float seconds) {
    if (!Background || Background->getNumberOfRunningActions() > 0) return 0;
    Background->runAction(DelayTime::create(seconds));
    return playSound(file);
}

void NailArtScene::hideButtonsWhileHeld() {
    Menu_Button->setVisible(false);
    if (SettingPanel* panel = getPanel()) panel->hideUI();
}

void NailArtScene::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    // A touch ignored here is not counted either, so `Touch_Count` stays 0 and its moves do
    // nothing, even if the popup or the character is gone by then.
    if (!readTouch(touches) || ignoresPlayer()) return;
    // A second finger, or a touch while another is held, only counts.
    if (Touch_Count++ != 0) return;
    // Remembered for the lift, which opens the popup only if both ends of the touch lie on the
    // button.
    Touch_Began_On_Menu = ownMenuButtonHit(Touch_Point);

    switch (Current_Step) {
        case kSmootherStep:
            // The tool has to be touched to be taken; a touch elsewhere leaves `Touch_Mode` unset
            // and its moves do not smooth.
            if (!boxInLayer(Smoother).containsPoint(Touch_Point)) break;
            Touch_Mode = kSmoothing;
            if (_variant.tapOnTake) TapButtonSound();
            hideButtonsWhileHeld();
            Smoother->stopAllActions();
            Smoother->setPosition(Touch_Point);
            break;
        case kDryerStep:
            // The opacity doubles as the dryer's state: during a run it is `kDryerRunning`, so
            // further taps cannot start a second run on top.
            if (Dryer_Button->getOpacity() == kDryerReady && boxInLayer(Dryer_Button).containsPoint(Touch_Point))
                startDryer();
            break;
        case kStickerStep: scanStickers(); break;
        case kCottonStep:
            if (!boxInLayer(Cotton).containsPoint(Touch_Point)) break;
            Touch_Mode = kWiping;
            hideButtonsWhileHeld();
            if (_variant.tapOnTake) TapButtonSound();
            Cotton->stopAllActions();
            Cotton->setPosition(Touch_Point.x, Touch_Point.y + kCottonTakeLift);
            break;
        default: break;  // shapes, paint and share take nothing here
    }
}

// Goes from the highest tag down, which is from the front sticker to the back one, so the
// uppermost picture under the finger is taken. Handles go before pictures within each sticker, and
// a touch that meets neither clears the selection.
void NailArtScene::scanStickers() {
    bool handleTaken = false;
    for (int t = Next_Sticker_Tag - 1; t >= kFirstStickerTag; --t) {
        Node* sticker = getChildByTag(t);
        if (!sticker) continue;
        bool hit = false;
        for (int handleTag : kHandleTags) {
            Node* handle = sticker->getChildByTag(handleTag);
            // Faded handles are still there as nodes; without the opacity test an unselected
            // sticker could be turned or deleted by a tap on an invisible corner.
            if (!handle || handle->getOpacity() != kHandleShown || !isObjectIntersect(Touch_Point, handle, this))
                continue;
            Current_Sticker = t;
            hideHueSlider();
            TapButtonSound();
            switch (handleTag) {
                case kTurnHandleTag: Touch_Mode = kTurning; break;
                case kDeleteHandleTag: Delete_Sticker(t); break;  // `sticker` may be gone now
                case kResizeHandleTag: Touch_Mode = kResizing; break;
                default: Open_Sticker_Colour(); break;
            }
            hit = true;
            break;
        }
        if (hit) {
            // The older stickers are still asked for their handles, never for their pictures.
            handleTaken = true;
            continue;
        }
        if (handleTaken) continue;
        Node* picture = sticker->getChildByTag(kStickerPictureTag);
        if (picture && isObjectIntersect(Touch_Point, picture, this)) {
            Touch_Mode = kStickerHeld;
            Current_Sticker = t;
            if (_variant.tapOnTake) TapButtonSound();
            hideButtonsWhileHeld();
            Select_Sticker(t);
            return;
        }
    }
    // A tap on a handle keeps the outline and, for the colour handle, the slider just opened. The
    // two calls below would close them again.
    if (handleTaken) return;
    Hide_All_Sticker_OUTLine();
    hideHueSlider();
}

// The turning button is also the timer: it goes from `kDryerStartRotation` back to 0 in
// `kDryerRun`, and the call after it ends the run. The pulse must be stopped first, and anything
// that stops the button's actions later cancels `dryerDone` as well.
void NailArtScene::startDryer() {
    playSound(kStoveSound);
    Dryer_Sound_ID = playSound(kDryerSound, _variant.dryerLoops);
    Dryer_Button->stopAllActions();
    Dryer_Button->setOpacity(kDryerRunning);
    Dryer_Button->setRotation(kDryerStartRotation);
    Dryer_Button->runAction(
        Sequence::create(RotateTo::create(kDryerRun, 0.f), CallFunc::create([this] { dryerDone(); })));
    Dryer_Shadow->stopAllActions();
    Dryer_Shadow->setVisible(true);
}

// Reached only by a run that was not cut short. `Nails_Dried` stays true afterwards, so later
// visits to the dryer no longer hold next back. The sound may be looping and has to be stopped by
// its id.
void NailArtScene::dryerDone() {
    Dryer_Shadow->setVisible(false);
    Nails_Dried = true;
    Next_Step_Button->setVisible(true);
    startNextPulse();
    AudioEngine::getInstance()->stopEffect(Dryer_Sound_ID);
    Dryer_Button->setOpacity(kDryerReady);
}

void NailArtScene::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (!readTouch(touches)) return;
    if (getPanel() && (getPanel()->isPopupRequested() || getPanel()->isPopupOpen())) return;

    // A pinch requires that the first finger took a sticker by its picture and that both fingers
    // moved in this event. The second finger may be anywhere, since `onTouchesBegan` merely counts
    // it.
    if (Touch_Count == 2 && Current_Step == kStickerStep && Touch_Mode == kStickerHeld && touches.size() == 2) {
        const Touch* a = touches[0];
        const Touch* b = touches[1];
        Pinch_Sticker({a->getLocation(), a->getPreviousLocation(), b->getLocation(), b->getPreviousLocation()});
        return;
    }
    // Drops moves of a touch that was never counted, and moves of a single finger while two are
    // down, so a pinching hand does not drag the sticker as well.
    if (Touch_Count != 1) return;
    const Touch* touch = touches.front();
    switch (Current_Step) {
        case kSmootherStep:
            if (Touch_Mode == kSmoothing) smooth();
            break;
        case kPaintStep: paintStroke(touch); break;  // any single finger paints
        case kStickerStep:
            if (Touch_Mode == kStickerHeld) Drag_Sticker(Touch_Point);
            else if (Touch_Mode == kTurning) Turn_Sticker(Touch_Point);
            else if (Touch_Mode == kResizing) Resize_Sticker(Touch_Point, inLayer(touch->getPreviousLocation()));
            break;
        case kCottonStep:
            if (Touch_Mode == kWiping) wipe(touch);
            break;
        default: break;
    }
}

void NailArtScene::smooth() {
    // Below `kSmootherMinY` the tool keeps its last height and slides sideways only.
    Smoother->setPosition(Touch_Point.x, Touch_Point.y > kSmootherMinY ? Touch_Point.y : Smoother->getPositionY());
    Smoother_Tip->setPosition(Smoother->getPositionX() + kSmootherTipOffsetX, Smoother->getPositionY());
    const Rect tip = boxInLayer(Smoother_Tip);
    bool polished = true;
    for (int k = 0; k < _variant.nailCount; ++k) {
        Sprite* shine = Nail_Shines[static_cast<size_t>(k)];
        if (shine->getOpacity() <= kShineGrowsUpTo && tip.intersectsRect(boxInLayer(shine))) {
            // The sum is formed as an int and capped before it is narrowed: with a gain of 20 and
            // a cap of 255, an opacity of 250 becomes 255, where an 8-bit sum would wrap to 14.
            shine->setOpacity(static_cast<uint8_t>(std::min<int>(shine->getOpacity() + _variant.shineGain,
                                                                 _variant.shineCap)));
            // A muted call returns 0, which must not replace the id that `enterStep` needs to stop
            // the sound.
            if (const unsigned id = throttledSound(kSparkleSound, kSparkleSoundHold)) Sparkle_Sound_ID = id;
        }
        // Checked for every nail, touched or not, so the hint to go on appears once all of them
        // have reached `kShinePolished`.
        if (shine->getOpacity() < kShinePolished) polished = false;
    }
    if (polished) startNextPulse();
}

void NailArtScene::paintStroke(const Touch* touch) {
    throttledSound(kPaintSound, kStrokeSoundHold);
    const Vec2 cur = inLayer(touch->getLocation());
    const Vec2 prev = inLayer(touch->getPreviousLocation());
    if (!PaintCanvas) return;
    PaintCanvas->begin();
    const float d = cur.distance(prev);
    // A move of one unit or less draws nothing, but `begin` and `end` still run as a pair.
    if (d > 1.f) {
        Stamp_Sprites.clear();
        // One stamp per whole unit of the way. From (6.4, 0) to (10, 0) the distance is 3.6, so
        // three stamps land at 10, 9 and 8; the rest towards the old point adjoins the stamp the
        // previous move put there.
        const int n = static_cast<int>(d);
        const std::optional<BrushKind> kind = brushKindFor(Paint.Color_Category);
        if (kind && n >= 1) {
            for (int i = 0; i < n; ++i) {
                RefPtr<Sprite> stamp = Sprite::create(kind->picture);
                if (!stamp) break;  // the picture is missing: the loader has said so
                if (kind->tinted) stamp->setColor(Paint.Draw_Color);
                if (kind->randomOpacity)
                    stamp->setOpacity(static_cast<uint8_t>(randomInt(kRandomStampOpacityMin, kRandomStampOpacityMax)));
                // A brush kind with a scale of its own overrides the size chosen by the player.
                stamp->setScale(kind->fixedScale.value_or(Paint.Brush_Scale));
                Stamp_Sprites.push_back(stamp);
                // The dots are tested where the last segment left the probe.
                if (_variant.dotTestInStroke) Check_Star_Intersect(cur, kind->showsDots);
            }
            // Runs backwards from the present point towards the previous one, so the probe is left
            // at the last stamp, in the example at 8. The next move's dot test starts from that
            // place.
            for (size_t i = 0; i < Stamp_Sprites.size(); ++i) {
                const Vec2 p = cur + (prev - cur) * (static_cast<float>(i) / d);
                Brush_Probe->setPosition(p);
                Sprite* stamp = Stamp_Sprites[i].get();
                stamp->setPosition(p);
                stamp->setRotation(static_cast<float>(platformRand() % kDegrees));
                PaintCanvas->visitNode(stamp);
            }
        }
    }
    PaintCanvas->end();
}

// Mirrors `paintStroke`: same canvas, same spacing of one unit, but with erasers instead of
// stamps, and the dots under the probe are hidden instead of shown.
void NailArtScene::wipe(const Touch* touch) {
    Cotton->setPosition(Touch_Point.x, Touch_Point.y + kCottonWipeLift);
    throttledSound(kFilerSound, kStrokeSoundHold);
    // In the layer's space, which is the canvas's: the eraser goes where the finger is.
    const Vec2 cur = inLayer(touch->getLocation());
    const Vec2 prev = inLayer(touch->getPreviousLocation());
    if (PaintCanvas) {
        PaintCanvas->begin();
        const float d = cur.distance(prev);
        if (d > 1.f) {
            // Comes before the loop that moves the probe, so the dots are tested where the
            // previous move left it, once per move.
            Check_Star_Intersect(cur, false);
            const int n = static_cast<int>(d);
            for (int i = 0; i < n; ++i) {
                RefPtr<Sprite> eraser = Sprite::create(kEraserPicture);
                if (!eraser) break;
                eraser->setOpacity(static_cast<uint8_t>(kEraserOpacityMin + random32() % kEraserOpacitySpread));
                eraser->setScale(kEraserScale);
                eraser->setBlendFunc(BlendFunc::DISABLE);  // its pixels replace the paint
                const Vec2 p = cur + (prev - cur) * (static_cast<float>(i) / d);
                Brush_Probe->setPosition(p);
                eraser->setPosition(p);
                PaintCanvas->visitNode(eraser.get());
            }
        }
        PaintCanvas->end();
    }
    // Asked on every wiping move, even one too short to erase anything.
    knockStickerOff();
}

// The sticker is sent away, not removed: it keeps its node and tag and lies at the target
// afterwards.
void NailArtScene::knockStickerOff() {
    const Rect cotton = boxInLayer(Cotton);
    for (int t = Next_Sticker_Tag - 1; t >= kFirstStickerTag; --t) {
        Node* sticker = getChildByTag(t);
        // A sticker with an action of its own is already in flight and is passed over. The glint
        // runs on a child of the picture and does not count here.
        if (!sticker || sticker->getNumberOfRunningActions() > 0) continue;
        if (!cotton.intersectsCircle(sticker->getPosition(), kKnockRadius)) continue;
        sticker->stopAllActions();
        // The lowest random bit adds 0 or 1 second. The target x below is spread from
        // `kKnockTargetX` up to just under `kKnockTargetX + kKnockSpreadX`, as the random share
        // stays below 1.
        const float flight = kKnockFlightMin + static_cast<float>(random32() & 1u);
        const float x = kKnockTargetX + kKnockSpreadX * static_cast<float>(random32() / 4294967296.0);
        sticker->runAction(MoveTo::create(flight, Vec2(x, kKnockTargetY)));
        return;  // one sticker a move
    }
}

// The point passed in is not used; the probe counts where it stands. Variants that scale by step
// set the scale just before the test because it changes the probe's box: 1 for the cotton, the
// variant's value otherwise.
void NailArtScene::Check_Star_Intersect(const Vec2&, bool show) {
    if (!Brush_Probe) return;
    if (_variant.probeScaleByStep) Brush_Probe->setScale(Current_Step == kCottonStep ? 1.f : _variant.probeScale);
    Glitter.showUnder(Brush_Probe->getBoundingBox(), show);
}

void NailArtScene::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (!readTouch(touches)) return;
    if (ignoresPlayer()) {
        // Nothing happens, but the finger is gone: a gesture must not outlive it, or the scene
        // would take no touch again after the popup.
        Touch_Count = 0;
        Touch_Mode = kNoTool;
        Pinch_Started = false;
        Touch_Began_On_Menu = false;
        return;
    }
    // With two fingers down neither the raise nor the popup applies. Both need the gesture's
    // state, so they must come before `endGesture` clears it.
    if (Touch_Count == 1) {
        if (Current_Step == kStickerStep && Touch_Mode == kStickerHeld) Raise_Sticker();
        // Only a touch that began on the button opens the popup, not a stroke that ends there.
        if (Touch_Began_On_Menu && ownMenuButtonHit(Touch_Point))
            openExitPopupFromOwnButton(Menu_Button);
    }
    endGesture();
    logTouchPosition(Touch_Point);
}

// A cancelled touch ends the gesture without raising the sticker or opening the popup, since the
// player did not finish it.
void NailArtScene::onTouchesCancelled(const std::vector<Touch*>& touches, Event*) {
    if (!readTouch(touches)) return;
    endGesture();
}

// Asks `ignoresPlayer` again because the lift may just have called for the exit popup, and the
// buttons must not come back under it. The state is cleared in either case. Any lift ends the
// whole gesture, so a finger still down does nothing until a new touch.
void NailArtScene::endGesture() {
    if (!ignoresPlayer()) {
        Menu_Button->setVisible(true);
        if (SettingPanel* panel = getPanel()) panel->showUI();
    }
    Touch_Count = 0;
    Touch_Mode = kNoTool;
    Pinch_Started = false;
    Touch_Began_On_Menu = false;
}

// --- lookups -----------------------------------------------------------------------------------

Sprite* NailArtScene::getNailMask(int i) const {
    return i >= 0 && i < kNailMaskCount ? Nail_Masks[static_cast<size_t>(i)] : nullptr;
}

// Gives the index of the first visible mask, the same number `Change_Nail_Shape` takes, or -1 if
// none is visible.
int NailArtScene::visibleMask() const {
    for (int i = 0; i < kNailMaskCount; ++i)
        if (Nail_Masks[static_cast<size_t>(i)] && Nail_Masks[static_cast<size_t>(i)]->isVisible()) return i;
    return -1;
}

// Bounded by the variant's nail count: with five nails, 0 to 4 are valid and 5 gives null.
// `getNailShine` follows the same rule.
Sprite* NailArtScene::getNailCover(int i) const {
    return i >= 0 && i < _variant.nailCount ? Nail_Covers[static_cast<size_t>(i)] : nullptr;
}

Sprite* NailArtScene::getNailShine(int i) const {
    return i >= 0 && i < _variant.nailCount ? Nail_Shines[static_cast<size_t>(i)] : nullptr;
}
