#pragma once
// The fixture of the menu tests: the game fixture plus the road through the menus (start-up,
// splash, main menu, level selection) and helpers to find the layer that runs and to tap nodes
// where they are shown.
#include <memory>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/director/TransitionScene.h"
#include "engine/host/RecordingHost.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/SkeletonDataCache.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "menus/PrivacyPolicy.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/GameFixture.h"

namespace testsupport {

/// The first node of type T in the subtree (depth first, the root included), or nullptr.
template <class T>
T* findNode(engine::Node* root) {
    if (!root) return nullptr;
    if (T* t = dynamic_cast<T*>(root)) return t;
    for (engine::Node* child : root->getChildren())
        if (T* t = findNode<T>(child)) return t;
    return nullptr;
}

/// Where a node's box is shown: the centre of its bounding box in world (touch) space.
inline engine::Vec2 shownCentre(const engine::Node* node) {
    engine::Rect box = node->getBoundingBox();
    engine::Vec2 mid(box.getMidX(), box.getMidY());
    return node->getParent() ? node->getParent()->convertToWorldSpace(mid) : mid;
}

/// A point of a node's parent space in world (touch) space.
inline engine::Vec2 shownPoint(const engine::Node* node, const engine::Vec2& inParent) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(inParent) : inParent;
}

class MenuFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        assets = std::make_unique<FixtureAssets>();
        SkeletonDataCache::clearMemory();
        PrivacyPolicy::reset();
    }

    void TearDown() override {
        PrivacyPolicy::reset();
        assets.reset();
        SkeletonDataCache::clearMemory();
        GameFixture::TearDown();
    }

    /// The layer of type T in the running scene when that scene is not a transition.
    template <class T>
    T* running() const {
        engine::Scene* scene = director()->getRunningScene();
        if (!scene || scene->isTransition()) return nullptr;
        return findNode<T>(scene);
    }

    /// Steps until a scene holding a T runs (no transition in between) or the time is up.
    template <class T>
    T* waitFor(double maxSeconds) {
        int frames = static_cast<int>(maxSeconds * 60) + 1;
        for (int i = 0; i < frames; ++i) {
            if (T* t = running<T>()) return t;
            step();
        }
        return running<T>();
    }

    /// Start-up as the platform does it, then the splash's second: the first main menu runs.
    MainScreen* launchToMainMenu() {
        launch();
        return waitFor<MainScreen>(2.0);
    }

    /// From the main menu (after its first 2 s, so level selection is reached as a player would)
    /// through play to level selection, once it answers touches.
    LevelScreen* playToLevelSelection() {
        MainScreen* menu = running<MainScreen>();
        if (!menu) return nullptr;
        tap(shownCentre(menu->playButton));
        LevelScreen* screen = waitFor<LevelScreen>(2.0);
        if (screen) advance(LevelScreen::kBlindSeconds + 0.05);
        return screen;
    }

    /// Taps the centre of where the node is shown.
    void tapNode(const engine::Node* node) { tap(shownCentre(node)); }

    /// The screen names sent to analytics, in order.
    std::vector<std::string> screenNames() const {
        std::vector<std::string> names;
        for (const auto& call : host->calls())
            if (call.method == "sendScreen") names.push_back(call.arg.getText());
        return names;
    }

    size_t hostCalls(const std::string& method) const { return host->count(method); }

    /// Pictures and skeletons of known sizes, found before anything else on the search path.
    std::unique_ptr<FixtureAssets> assets;
};

}  // namespace testsupport
