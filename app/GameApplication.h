#pragma once
// The one application object of the process. The engine asks it for the GL context attributes,
// tells it when launching has finished (it then runs the start-up sequence and the first
// scene), and when the application goes to the background and returns.
#include <functional>
#include <string>

#include "engine/platform/Application.h"

namespace engine {
class GLView;
class Scene;
}  // namespace engine

class GameApplication : public engine::Application {
public:
    /// Title of the view start-up makes when the platform has not made one.
    static constexpr const char* kViewTitle = "RuduvuzIdirivIzudiri";
    /// Name of the language table loaded at start-up (kept, never consulted).
    static constexpr const char* kLanguageTable = "MultiLanguage.plist";

    /// Makes the platform's view for start-up when the director has none (null: a window-less
    /// view of the design size). The desktop program installs one that opens a window.
    using ViewMaker = std::function<engine::GLView*(const std::string& title)>;
    static void setViewMaker(ViewMaker maker);

    GameApplication() = default;
    ~GameApplication() override = default;

    /// 8 bits per colour channel and alpha, depth 24, stencil 8, no multisampling.
    void initGLContextAttrs() override;
    /// The start-up sequence; always succeeds.
    bool applicationDidFinishLaunching() override;
    /// Pauses the director and mutes effects, then music.
    void applicationDidEnterBackground() override;
    /// Resumes the director and gives each channel back its volume when its switch is on.
    void applicationWillEnterForeground() override;

    /// The scene start-up runs first: the splash.
    static engine::Scene* createFirstScene();

private:
    static void resetSkeletonCacheRecords();
    static bool isIphone6Frame(float width, float height);
};
