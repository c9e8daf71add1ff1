#include "levels/nail_art/NailArtScene.h"

#include "app/Globals.h"
#include "bridge/demoClass.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"
#include "levels/nail_art/NailPaint_Hand_Step_1.h"
#include "levels/nail_art/NailPaint_Hand_Step_3.h"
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
constexpr const char* kMenuPicture = "Setting_menu.png";

constexpr float kMenuButtonX = 61.f;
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

void NailArtScene::afterSetUp() {
    // Every finger at once: the template's one-finger listener stays off.
    getTouchListener()->setEnabled(false);
    Touch_Listener = EventListenerTouchAllAtOnce::create();
    Touch_Listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    Touch_Listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    Touch_Listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(Touch_Listener, this);
    getEventDispatcher()->setEnabled(true);
}

bool NailArtScene::buildLevel() {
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
    Next_Sticker_Tag = kFirstStickerTag;
    demoClass::setMultiTouchOn(false);

    const Size win = Director::getInstance()->getWinSize();
    Background = createSprite(this, kBackgroundPicture, win.width / 2.f, win.height / 2.f, 0);

    Create_Hand();
    Create_BottomPanel();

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

    Menu_Button = createSprite(this, kMenuPicture, Vec2(kMenuButtonX, buttonY), kMenuButtonZ);
    Menu_Button->setVisible(false);

    if (isIphone5) Background->setScaleY(kBackgroundScaleY);
    return true;
}

void NailArtScene::Create_Hand() {
    const NailArtVariant& v = _variant;
    const float scale = v.pictureScale;
    Hand_Shadow = handPart(this, v.shadowPicture, v.shadowAt, scale, kHandZ);
    Hand = handPart(this, v.handPicture, v.handAt, scale, kHandZ);
    for (int i = 0; i < kNailMaskCount; ++i) {
        Sprite* mask = handPart(this, nailPicture(v.maskPattern, i + 1), v.maskAt, scale, kHandZ);
        mask->setVisible(false);
        Nail_Masks[static_cast<size_t>(i)] = mask;
    }
    Nail_Masks[0]->setVisible(true);

    // The visible mask is drawn on the hand and is at the same time the stencil of the clip.
    Nail_Clip = ClippingNode::create(Nail_Masks[0]);
    Nail_Clip->setAlphaThreshold(kClipAlphaThreshold);
    Nail_Clip->setInverted(false);
    Nail_Clip->setPosition(0.f, 0.f);
    addChild(Nail_Clip, kHandZ);

    for (int i = 0; i < v.nailCount; ++i) {
        Sprite* cover = handPart(this, nailPicture(v.coverPattern, i + 1), v.coverAt[static_cast<size_t>(i)], scale,
                                 kCoverZ);
        cover->setVisible(v.coversShown);
        Nail_Covers[static_cast<size_t>(i)] = cover;
    }
    Common_Cover = handPart(this, v.commonCoverPicture, v.commonCoverAt, scale, kCoverZ);

    Brush_Probe = createSprite(this, kProbePicture, Vec2(0.f, 0.f), kProbeZ);
    Brush_Probe->setScale(v.probeScale);
    Brush_Probe->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    Brush_Probe->setColor(kStartPaintColour);
    Paint.Draw_Color = kStartPaintColour;

    // Transparent from the start: only strokes and the wipe draw into it.
    PaintCanvas = RenderTexture::create(kCanvasWidth, kCanvasHeight);
    if (PaintCanvas) {
        PaintCanvas->setPosition(kCanvasWidth / 2.f, kCanvasHeight / 2.f);
        Nail_Clip->addChild(PaintCanvas, kCanvasZ);
    }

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
    Smoother_Tip->setVisible(false);
}

void NailArtScene::Create_BottomPanel() {
    const float lift = 0.7f * static_cast<float>(I5_Width);
    Step_Panel = createSprite(this, kStepPanelPicture, Vec2(384.f, -190.f - lift), kStepPanelZ);
    Step_Panel->setScale(1.f, 1.1f);
    Step_Panel->setAnchorPoint(Vec2(0.5f, 0.f));

    Step_Menu = Menu::create();
    Step_Menu->setPosition(0.f, 0.f);
    addChild(Step_Menu, kStepMenuZ);

    const float y = 100.f + 50.f - lift;
    const MenuCallback press = [this](Ref* sender) { BottomPanel_Action(sender); };

    Next_Step_Button = MenuItemImage::create(kNextPicture, kNextPicture, press);
    Next_Step_Button->setScale(kStepButtonScale);
    Next_Step_Button->setTag(kNextTag);
    Next_Step_Button->setAnchorPoint(Vec2(0.f, 0.5f));
    Next_Step_Button->setPosition(kNextX, y);
    Step_Menu->addChild(Next_Step_Button);

    Prev_Step_Button = MenuItemImage::create(kPrevPicture, kPrevPicture, press);
    Prev_Step_Button->setScale(kStepButtonScale);
    Prev_Step_Button->setTag(kPrevTag);
    Prev_Step_Button->setAnchorPoint(Vec2(1.f, 0.5f));
    Prev_Step_Button->setPosition(kPrevX, y);
    Prev_Step_Button->setOpacity(kDisabledOpacity);
    Prev_Step_Button->setEnabled(false);
    Step_Menu->addChild(Prev_Step_Button);
}

// --- story and hooks -----------------------------------------------------------------------------

void NailArtScene::afterStory() {
    if (Menu_Button) Menu_Button->setVisible(true);
}

void NailArtScene::Start_Vocal(float) { stopVoice(); }

void NailArtScene::hideOverlayControls() {
    if (Menu_Button) Menu_Button->setVisible(false);
}

void NailArtScene::EnableTouch(float) {
    if (Touch_Listener) Touch_Listener->setEnabled(true);
}

void NailArtScene::DisableTouch(float) {
    if (Touch_Listener) Touch_Listener->setEnabled(false);
}

bool NailArtScene::isStoryShown() const { return getStoryBackdrop() && getStoryBackdrop()->isVisible(); }

bool NailArtScene::ignoresPlayer() const {
    if (getPanel() && (getPanel()->isPopupRequested() || getPanel()->isPopupOpen())) return true;
    return isStoryCharacterBusy();
}

// --- nail shape --------------------------------------------------------------------------------

void NailArtScene::Change_Nail_Shape(int shape) {
    if (ignoresPlayer()) return;
    if (shape < 0 || shape >= kNailMaskCount) return;
    for (Sprite* mask : Nail_Masks) mask->setVisible(false);
    Sprite* chosen = Nail_Masks[static_cast<size_t>(shape)];
    chosen->setVisible(true);
    Nail_Clip->setStencil(chosen);
    startNextPulse();
}

void NailArtScene::startNextPulse() {
    if (!Next_Step_Button || Next_Step_Button->getNumberOfRunningActions() > 0) return;
    Next_Step_Button->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kPulseHalf, kPulseScale), ScaleTo::create(kPulseHalf, 1.f))));
}

// --- paint state -------------------------------------------------------------------------------

void NailArtScene::Change_Color_To_Draw(int category, int index, const Color3B& colour) {
    Paint.Color_Category = category;
    Paint.Color_Index = index;
    Paint.Draw_Color = colour;
}

void NailArtScene::Change_Brush_Size(int size) {
    if (const auto scale = brushScaleForSize(size)) Paint.Brush_Scale = *scale;
}

// --- steps and touches -------------------------------------------------------------------------

void NailArtScene::BottomPanel_Action(Ref*) {
    if (ignoresPlayer()) return;
}

void NailArtScene::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void NailArtScene::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void NailArtScene::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

// --- lookups -----------------------------------------------------------------------------------

Sprite* NailArtScene::getNailMask(int i) const {
    return i >= 0 && i < kNailMaskCount ? Nail_Masks[static_cast<size_t>(i)] : nullptr;
}

int NailArtScene::visibleMask() const {
    for (int i = 0; i < kNailMaskCount; ++i)
        if (Nail_Masks[static_cast<size_t>(i)] && Nail_Masks[static_cast<size_t>(i)]->isVisible()) return i;
    return -1;
}

Sprite* NailArtScene::getNailCover(int i) const {
    return i >= 0 && i < _variant.nailCount ? Nail_Covers[static_cast<size_t>(i)] : nullptr;
}

Sprite* NailArtScene::getNailShine(int i) const {
    return i >= 0 && i < _variant.nailCount ? Nail_Shines[static_cast<size_t>(i)] : nullptr;
}
