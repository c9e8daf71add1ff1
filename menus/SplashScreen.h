#pragma once
// The first scene of every launch: one full-screen picture for one second, then the main menu
// in its place through a plain replace (no transition). It takes no input and reports no
// screen name.
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class SplashScreen : public engine::Layer {
public:
    static constexpr const char* kPicture = "Splash.png";
    /// Seconds the splash shows before the main menu replaces it.
    static constexpr float kShowSeconds = 1.0f;

    /// A new scene (standing on its bottom centre) holding one set-up SplashScreen.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(SplashScreen)
    bool init() override;

    /// Replaces the running scene by a new main menu (scheduled once, 1 s after set-up).
    void RunMyScene(float dt);

    engine::Sprite* splash = nullptr;

protected:
    SplashScreen() = default;
};
