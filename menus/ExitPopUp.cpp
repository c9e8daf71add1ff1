/*
 * Asks whether to leave a level, freezing the level behind it while the question stands. init()
 * builds the box and its input; PauseMethod() must come after the popup has been added to its
 * parent, since it finds the level through getParent(). A tap on a button locks the input and,
 * after a short delay, runs yesAction() or noAction(). Both swap the small ad for the banner and
 * call ResumeMethod(); yes then fades to the level selection, while no removes the popup.
 */
#include "menus/ExitPopUp.h"

#include "app/Globals.h"
#include "bridge/MoreAppBTNCommon.h"
#include "bridge/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"
#include "menus/LevelTable.h"
#include "menus/MenuLabels.h"

namespace {

constexpr const char* kBackdropPicture = "PopUp_Bg.png";
constexpr const char* kBoxPicture = "Exit_Popup.png";
constexpr const char* kButtonPicture = "Exit_PopupBtn.png";
constexpr const char* kButtonFont = "arialbd_0.ttf";
constexpr const char* kQuestion = "Are You Sure You Want To Exit?";
constexpr float kButtonTextSize = 40.f;
constexpr float kQuestionSize = 30.f;
constexpr int kOutlineWidth = 2;
constexpr float kKeyBackDelay = 1.f;
constexpr int kPromotionZ = 100;

}  // namespace

ExitPopUp::~ExitPopUp() {
    // Clears the global only while it still points to this popup's promotion, so one set since by
    // another popup is left alone.
    if (_moreApp && MoreBTNExit == _moreApp) MoreBTNExit = nullptr;
}

bool ExitPopUp::init() {
    if (!Layer::init()) return false;
    demoClass::ORUPromotion_ShowHomeScreenPopup(false);
    demoClass::ORUPromotion_HideMoreButton();
    demoClass::Show_Small_Ad();

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    _backdrop = createSprite(this, kBackdropPicture, win.width / 2.f, win.height / 2.f + 40.f);
    if (!_backdrop) return false;
    _backdrop->setOpacity(140);
    // Global z is not inherited by children, so each sprite and label of the popup sets it for
    // itself.
    _backdrop->setGlobalZOrder(kGlobalZ);

    // The box, buttons and question are placed in this layer's own space, which is shifted and
    // enlarged: 100 units in here cover 120 in the popup.
    _inner = engine::Layer::create();
    if (!_inner) return false;
    _inner->setPosition(-600.f, -270.f);
    _inner->setScale(1.2f);
    addChild(_inner);

    _box = createSprite(_inner, kBoxPicture, 884.f, 576.f);
    if (_box) _box->setGlobalZOrder(kGlobalZ);
    _yesBtn = makeButton("Yes", kYesPosition);
    _noBtn = makeButton("No", kNoBesidePromotion);
    // The popup cannot be answered without both buttons, so this fails init(); a missing box
    // picture or question label does not.
    if (!_yesBtn || !_noBtn) return false;

    _question = createBoxedLabel(_inner, kQuestion, kButtonFont, engine::Vec2(881.f, 600.f), kQuestionSize,
                                 engine::Color3B::WHITE, engine::Size(400.f, 200.f), LabelAlign::Centre);
    if (_question) {
        outlineLabel(_question, engine::Color4B::BLACK, kOutlineWidth);
        _question->setGlobalZOrder(kGlobalZ);
    }

    engine::EventDispatcher* dispatcher = getEventDispatcher();
    _keyListener = engine::EventListenerKeyboard::create();
    _keyListener->onKeyReleased = [](engine::EventKeyboard::KeyCode, engine::Event*) {};
    dispatcher->addEventListenerWithSceneGraphPriority(_keyListener, this);
    _keyListener->setEnabled(false);
    // Runs on the popup's own schedule, as update() does, so both depend on PauseMethod() resuming
    // the popup after it pauses the level.
    scheduleOnce(schedule_selector(ExitPopUp::enableKeyBack), kKeyBackDelay);

    _touchListener = engine::EventListenerTouchOneByOne::create();
    _touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    // The dispatcher is shared, so this switches input on for everything listening to it, not just
    // for the popup.
    dispatcher->setEnabled(true);
    // Together with onTouchBegan() returning true, this keeps touches from reaching listeners
    // behind the popup.
    _touchListener->setSwallowTouches(true);

    scheduleUpdate();
    return true;
}

engine::Sprite* ExitPopUp::makeButton(const char* text, const engine::Vec2& position) {
    engine::Sprite* button = createSprite(_inner, kButtonPicture, position);
    if (!button) return nullptr;
    button->setGlobalZOrder(kGlobalZ);
    const engine::Size s = button->getContentSize();
    // The label is a child of the button, so it follows when update() moves the button; its centre
    // lies 10 units above the button's.
    engine::Label* label = createLabel(button, text, kButtonFont, s.width / 2.f, s.height / 2.f + 10.f,
                                       kButtonTextSize, engine::Color3B::WHITE, engine::Node::INVALID_TAG);
    if (label) {
        outlineLabel(label, engine::Color4B::BLACK, kOutlineWidth);
        label->setGlobalZOrder(kGlobalZ);
    }
    return button;
}

// --- pausing the level ----------------------------------------------------------------------------

void ExitPopUp::pauseTree(engine::Node* node) {
    if (!node) return;
    // pause() stops the schedules, actions and event listeners of this one node, which is why the
    // children are visited too.
    node->pause();
    for (engine::Node* child : node->getChildren()) pauseTree(child);
}

void ExitPopUp::resumeTree(engine::Node* node) {
    if (!node) return;
    // No record is kept of what was paused earlier: afterwards the whole subtree runs.
    node->resume();
    for (engine::Node* child : node->getChildren()) resumeTree(child);
}

void ExitPopUp::PauseMethod() {
    engine::Node* parent = getParent();
    if (parent) {
        // The grandparent's tree takes in the parent's siblings as well. It also contains this
        // popup, which is why the popup is resumed afterwards.
        if (engine::Node* grandparent = parent->getParent()) pauseTree(grandparent);
        pauseTree(parent);
        parent->pause();
    }
    // The popup with everything inside it (its bounce, its delays, its buttons) keeps working
    // while the level stands still.
    resumeTree(this);

    // Created after the pausing, so the promotion is not caught by it and needs no resuming.
    _moreApp = MoreAppBTNCommon::create();
    if (_moreApp && _inner) {
        _inner->addChild(_moreApp, kPromotionZ);
        if (_moreApp->imgMoreAppBTN) {
            _moreApp->imgMoreAppBTN->setPosition(kPromotionPosition);
            _moreApp->imgMoreAppBTN->setGlobalZOrder(kGlobalZ);
        }
        MoreBTNExit = _moreApp;
    }
}

void ExitPopUp::ResumeMethod() {
    engine::Node* parent = getParent();
    if (!parent) return;
    // The grandparent's tree already includes the parent. Without any parent nothing is resumed,
    // so this has to run before the popup is removed.
    if (engine::Node* grandparent = parent->getParent())
        resumeTree(grandparent);
    else
        resumeTree(parent);
    parent->resume();
}

void ExitPopUp::update(float) {
    if (!_yesBtn || !_noBtn) return;
    _yesBtn->setPosition(kYesPosition);
    // Checked each frame because the promotion's image can be missing or change its visibility
    // while the popup is open; "No" moves to kNoAlone when no image shows.
    const bool promotionShown = _moreApp && _moreApp->imgMoreAppBTN && _moreApp->imgMoreAppBTN->isVisible();
    _noBtn->setPosition(promotionShown ? kNoBesidePromotion : kNoAlone);
}

void ExitPopUp::enableKeyBack(float) {
    if (_keyListener) _keyListener->setEnabled(true);
}

// --- touches -----------------------------------------------------------------------------------------

bool ExitPopUp::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Claims the touch without acting on it, since yesAction() switches the listener on again
    // while the scene change is pending.
    if (_leaving) return true;
    for (engine::Sprite* button : {_yesBtn, _noBtn}) {
        if (!button || !button->getParent()) continue;
        // The bounding box is in the coordinates of the button's parent, so the touch is converted
        // to that space and not to the popup's.
        const engine::Vec2 p = button->getParent()->convertTouchToNodeSpace(touch);
        // A button with a running action is passed over, so it cannot be tapped again until that
        // action ends.
        if (!button->getBoundingBox().containsPoint(p) || button->getNumberOfRunningActions() > 0) continue;
        TapEffect(button);
        TapButtonSound();
        // Blocks further taps, on either button, during kTapDelay; yesAction() and noAction()
        // enable the listener again.
        _touchListener->setEnabled(false);
        const bool yes = button == _yesBtn;
        // The delay runs on a node inside the popup, so it keeps going while the level is paused
        // and ends with the popup that the callback points to.
        engine::Node* timer = _backdrop ? static_cast<engine::Node*>(_backdrop) : this;
        timer->runAction(engine::Sequence::create(engine::DelayTime::create(kTapDelay),
                                                  engine::CallFunc::create([this, yes] {
                                                      if (yes)
                                                          yesAction();
                                                      else
                                                          noAction();
                                                  })));
        break;
    }
    // True beside the buttons too, so such a tap does not fall through to the level.
    return true;
}

void ExitPopUp::onTouchMoved(engine::Touch* touch, engine::Event*) { (void)convertTouchToNodeSpace(touch); }

void ExitPopUp::onTouchEnded(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 p = convertTouchToNodeSpace(touch);
    // Logs the release point in the popup's space, rounded to whole units: (384.2, 511.8) prints
    // as Vec2(POSX*384,POSY*512).
    engine::log("Vec2(POSX*%.0f,POSY*%.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
}

void ExitPopUp::yesAction() {
    // The scene is about to go: a second yes in the last 0.1 s must not start a second switch.
    _leaving = true;
    _touchListener->setSwallowTouches(false);
    _touchListener->setEnabled(true);
    ResumeMethod();
    demoClass::Hide_Small_Ad();
    demoClass::Show_Banner();
    // The callback captures nothing from the popup. The ad is asked for before the next scene is
    // built, and if the fade cannot be created the scene is replaced directly.
    runAction(engine::Sequence::create(engine::DelayTime::create(kLeaveDelay), engine::CallFunc::create([] {
                                           demoClass::ShowFullScreenAd();
                                           engine::Scene* next = createLevelSelectionScene();
                                           if (!next) return;
                                           engine::Scene* fade = engine::TransitionFade::create(kLeaveFade, next);
                                           engine::Director::getInstance()->replaceScene(fade ? fade : next);
                                       })));
}

void ExitPopUp::noAction() {
    demoClass::Hide_Small_Ad();
    demoClass::Show_Banner();
    _touchListener->setSwallowTouches(false);
    _touchListener->setEnabled(true);
    // Has to precede removeFromParent(), because ResumeMethod() reaches the level through the
    // parent.
    ResumeMethod();
    // Stay alive until the end of the frame: this runs inside an action of the popup's own tree.
    retain();
    // Balances the retain() when the autorelease pool is drained, after removeFromParent() has
    // given up the parent's reference.
    autorelease();
    removeFromParent();
}
