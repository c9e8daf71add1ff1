// The application object's life cycle as the platform drives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"

using namespace engine;

namespace {

// Takes an Application subclass through its life by hand and checks which hooks fire. TracedApp
// appends one word to calls in each override, so a single vector comparison at the end proves both
// the order and the number of hook calls. The test asks for the GL attributes, launches, then goes
// to the background and back, with early and repeated calls mixed in that must add no word.
class TracedApp : public Application {
public:
    void initGLContextAttrs() override {
        calls.push_back("attrs");
        GLContextAttrs a;
        a.depthBits = 16;
        a.multisamplingCount = 4;
        setGLContextAttrs(a);
    }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launched");
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

TEST(Application, PlatformDrivesTheHooksOnceEachInTurn) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        TracedApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        app.enterBackground();  // not launched yet: nothing
        GLContextAttrs attrs = app.prepareGLContext();
        EXPECT_EQ(attrs.depthBits, 16);
        EXPECT_EQ(attrs.multisamplingCount, 4);
        // TracedApp leaves stencilBits alone, so this 8 does not come from its hook.
        EXPECT_EQ(attrs.stencilBits, 8);
        EXPECT_TRUE(app.finishLaunching());
        EXPECT_TRUE(app.finishLaunching());
        app.enterForeground();  // not in the background: nothing
        app.enterBackground();
        app.enterBackground();
        EXPECT_TRUE(app.isInBackground());
        app.enterForeground();
        app.enterForeground();
        EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launched", "background", "foreground"}));
        // This setter is static and so not tied to app. Putting default attributes back keeps the
        // 16 depth bits and 4 samples from reaching later tests.
        Application::setGLContextAttrs(GLContextAttrs{});
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
