/*
 * Sends named, argument-free calls to static methods of several host classes through one helper.
 * Two operations also act on the engine: the multi-touch switch updates the event dispatcher, and
 * the banner squeeze changes the running scene and the stored settings. The squeeze depends on
 * ScalePixels, which NativeCallbacks::ScaleMyView sets just before calling it.
 */
#include "bridge/demoClass.h"

#include "app/Globals.h"
#include "app/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/host/Host.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine_additions/SceneAnchor.h"

namespace {
constexpr const char* kNoArgs = "()V";

// The result tells whether the host took the call; setMultiTouchOn alone uses it.
bool callHost(engine::HostRole role, const char* method) {
    return engine::callHostStaticMethod(role, method, kNoArgs);
}
}  // namespace

void demoClass::ORUPromotion_ShowMoreButton() { callHost(engine::HostRole::MainActivity, "showMore"); }

void demoClass::ORUPromotion_HideMoreButton() { callHost(engine::HostRole::MainActivity, "hideMore"); }

void demoClass::ORUPromotion_ShowHomeScreenPopup(bool show) {
    callHost(engine::HostRole::MainActivity, show ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::ShowFullScreenAd() { callHost(engine::HostRole::PromotionActivity, "showInterstitialAd"); }

void demoClass::Show_Banner() { callHost(engine::HostRole::MainActivity, "adshow"); }

void demoClass::setMultiTouchOn(bool on) {
    // If the host lacks the method, the dispatcher keeps its present mode, so the two sides do not
    // drift apart.
    if (callHost(engine::HostRole::GLView, on ? "multitouchon" : "multitouchoff"))
        engine::Director::getInstance()->getEventDispatcher()->setMultiTouchEnabled(on);
}

void demoClass::MoreAppBTNOnClickListener(bool) {
    callHost(engine::HostRole::MainActivity, "MoreAppBTNOnClickListenerF");
}

void demoClass::getInstance() { callHost(engine::HostRole::MainActivity, "getInstance"); }

void demoClass::ScaleMyView_Global() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    engine::UserDefault* settings = engine::UserDefault::getInstance();

    bool bannerAtBottom = settings->getBoolForKey(kKeyAdGravityBottom);
    // Scaling works about the anchor, so the anchored edge stays put and the gap opens at the
    // banner's side: a scene 1000 units high at 0.91 leaves 90 units free.
    scene->setAnchorPoint(bannerAtBottom ? SceneAnchor::kTopCentre : SceneAnchor::kBottomCentre);

    // A ScalePixels of 100, from the host text "99", gives 1.0 and leaves an unscaled scene alone.
    // A value of 51 gives 0.51, which differs from 1.0, so the scene goes to 0.91 and not to 0.51.
    float ratio = ScalePixels / 100;
    engine::log("Scale : %f", static_cast<double>(ratio));

    // The ratio only decides whether to squeeze; the squeeze is always the same.
    if (scene->getScaleY() != ratio) {
        scene->setScaleY(kBannerScale);
        settings->setFloatForKey(kKeyScaleRatio, kBannerScale);
        settings->flush();
    }
}

void demoClass::LoadORUPromotion() {}
void demoClass::Initialize_AdmobBanner() {}
void demoClass::Show_Small_Ad() {}
void demoClass::Hide_Small_Ad() {}
void demoClass::Open_Share_Sheet() {}
void demoClass::saveToGallry(const std::string&) {}
