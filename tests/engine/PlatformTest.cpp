// The desktop platform shell's pure parts: the letterboxed window geometry and the translation
// of SDL events into fingers, the back key and the application's life cycle.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/SdlInput.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Checks the window geometry as plain functions of sizes, then feeds hand-filled SDL events to an
// SdlInput and compares what comes out. Touches and keys return through listeners on the
// dispatcher into one ordered list of strings, while life-cycle calls land in the application's
// own list. The fixture's window is 1000 x 1024 points for a 768 x 1024 design, so design x is
// window x minus 116 and design y is 1024 minus window y until a test resizes it.
const Size kDesign(768, 1024);

// The area is scaled by the smaller of the two side ratios and centred. For 1024 x 768 that is
// min(1.33, 0.75) = 0.75, so 576 x 768 with (1024 - 576) / 2 = 224 on either side. Results are
// whole pixels: a 1 x 1 frame would give a width of 0.75, and 1 is expected.
TEST(Letterbox, DesignAreaKeepsItsAspectCentredInTheFrame) {
    struct Case {
        Size frame;
        Rect expected;
    } cases[] = {
        {{768, 1024}, {0, 0, 768, 1024}},      // exact
        {{384, 512}, {0, 0, 384, 512}},        // same aspect, smaller
        {{1000, 1024}, {116, 0, 768, 1024}},   // wider: bars left and right
        {{768, 1200}, {0, 88, 768, 1024}},     // taller: bars top and bottom
        {{1024, 768}, {224, 0, 576, 768}},     // landscape window
        {{1, 1}, {0, 0, 1, 1}},                // degenerate but never empty
        {{0, 0}, {0, 0, 0, 0}},                // no frame at all
    };
    for (const Case& c : cases) {
        Rect r = letterboxRect(c.frame, kDesign);
        EXPECT_EQ(r, c.expected) << c.frame.width << "x" << c.frame.height << " gave " << r.origin.x << ","
                                 << r.origin.y << " " << r.size.width << "x" << r.size.height;
    }
}

TEST(Letterbox, WindowPointsBecomeDesignUnitsWithYUp) {
    // 1000 x 1024 window: the design area starts 116 points from the left.
    Size window(1000, 1024);
    // Window y grows downwards and design y upwards, so the bottom of the window, y = 1024, is
    // design y = 0.
    EXPECT_EQ(windowPointToDesign({116, 1024}, window, kDesign), Vec2(0, 0));
    EXPECT_EQ(windowPointToDesign({116 + 768, 0}, window, kDesign), Vec2(768, 1024));
    EXPECT_EQ(windowPointToDesign({500, 512}, window, kDesign), Vec2(384, 512));
    // A half-size window: every point counts double.
    EXPECT_EQ(windowPointToDesign({100, 412}, Size(384, 512), kDesign), Vec2(200, 200));
    // On a bar: outside the design area.
    EXPECT_FALSE(isInsideDesign(windowPointToDesign({50, 500}, window, kDesign), kDesign));
    // Each axis is clamped on its own: -30 rises to 0 and 2000 drops to 1024.
    EXPECT_EQ(clampToDesign(Vec2(-30, 2000), kDesign), Vec2(0, 1024));
}

// With no scale given the window is 0.9 of the usable height: 1080 gives 972, and 972 x 768 / 1024
// = 729 wide. A given scale leaves out that margin, so a scale of 2 on the same screen is lowered
// to the full 1080, not to 972. When width is the limit, 600 wide gives 600 x 1024 / 768 = 800
// tall.
TEST(Letterbox, WindowSizeFitsTheScreenOrFollowsTheScale) {
    EXPECT_EQ(windowSizeFor(kDesign, Size(1920, 1080), std::nullopt), Size(729, 972));  // 0.9 x 1080 tall
    EXPECT_EQ(windowSizeFor(kDesign, Size(3840, 2160), std::nullopt), Size(1458, 1944));
    EXPECT_EQ(windowSizeFor(kDesign, Size(1920, 1080), 0.5f), Size(384, 512));
    EXPECT_EQ(windowSizeFor(kDesign, Size(0, 0), std::nullopt), kDesign);
    // A scale too large for the screen is lowered to the largest window that fits it.
    struct Case {
        Size usable;
        float scale;
        Size window;
        bool clamped;
    } cases[] = {
        {Size(1920, 1080), 2.f, Size(810, 1080), true},
        {Size(1920, 1080), 1.f, Size(768, 1024), false},
        {Size(1280, 1024), 1.f, Size(768, 1024), false},  // exactly fits
        {Size(600, 2000), 1.f, Size(600, 800), true},      // too narrow
        {Size(0, 0), 2.f, Size(1536, 2048), false},        // screen unknown: as asked
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so the check also fails if the function
        // leaves it unwritten when nothing is clamped.
        bool clamped = !c.clamped;
        EXPECT_EQ(windowSizeFor(kDesign, c.usable, c.scale, &clamped), c.window) << c.usable.width << " x " << c.scale;
        EXPECT_EQ(clamped, c.clamped) << c.usable.width << " x " << c.scale;
    }
}

// Its list is separate from the fixture's, so the tests do not check whether a cancelled touch
// comes before or after the background call.
class TracedApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

class SdlInputTest : public testsupport::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        app.finishLaunching();
        input.setWindowSize(Size(1000, 1024));  // bars of 116 points left and right
        auto* touches = EventListenerTouchAllAtOnce::create();
        touches->onTouchesBegan = [this](const std::vector<Touch*>& ts, Event*) { note("began", ts); };
        touches->onTouchesMoved = [this](const std::vector<Touch*>& ts, Event*) { note("moved", ts); };
        touches->onTouchesEnded = [this](const std::vector<Touch*>& ts, Event*) { note("ended", ts); };
        touches->onTouchesCancelled = [this](const std::vector<Touch*>& ts, Event*) { note("cancelled", ts); };
        dispatcher()->addEventListenerWithFixedPriority(touches, -1);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](EventKeyboard::KeyCode k, Event*) {
            seen.push_back(k == EventKeyboard::KeyCode::KEY_BACK ? "back pressed" : "other key");
        };
        keys->onKeyReleased = [this](EventKeyboard::KeyCode k, Event*) {
            seen.push_back(k == EventKeyboard::KeyCode::KEY_BACK ? "back released" : "other key");
        };
        dispatcher()->addEventListenerWithFixedPriority(keys, -2);
    }

    // Writes each touch down as text during the callback, which keeps its position as it was at
    // that event. Rounding to whole units hides the float error of scaled finger positions.
    void note(const char* what, const std::vector<Touch*>& ts) {
        for (Touch* t : ts) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s %d %.0f,%.0f", what, t->getID(), t->getLocation().x,
                          t->getLocation().y);
            seen.push_back(buf);
        }
    }

    // SDL_Event is a union, so motion and button events must be filled through their own members.
    // Passing SDL_TOUCH_MOUSEID as which marks a mouse event that SDL made from a touch.
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        input.handle(e);
    }
    // SDL gives finger positions as fractions of the window, not in points as for the mouse: (0.5,
    // 0.5) is point (500, 512), which is design (384, 512). The touch device is the same
    // throughout, so only the finger id tells fingers apart.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input.handle(e);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        input.handle(e);
    }
    // Leaves data1 and data2 at zero, so a size change, which carries the new size there, has to
    // be filled in by hand.
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        input.handle(e);
    }

    TracedApp app;
    SdlInput input{kDesign};
    std::vector<std::string> seen;
};

TEST_F(SdlInputTest, MouseIsFingerZeroInDesignUnits) {
    mouse(SDL_MOUSEMOTION, 500, 500);  // no button: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 500, 512);
    // 600 - 116 = 484 and 1024 - 412 = 612, the position expected for this move.
    mouse(SDL_MOUSEMOTION, 600, 412);
    mouse(SDL_MOUSEMOTION, 2000, -50);  // dragged off the window: held at the corner
    mouse(SDL_MOUSEBUTTONUP, 2000, -50);
    mouse(SDL_MOUSEBUTTONDOWN, 40, 500);  // on the bar: starts nothing
    mouse(SDL_MOUSEBUTTONUP, 40, 500);
    mouse(SDL_MOUSEBUTTONDOWN, 500, 512, SDL_TOUCH_MOUSEID);  // made up from a finger
    // Four entries for eight events: the move with no button down, the press and release on the
    // bar and the press made from a touch leave nothing behind.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 0 384,512", "moved 0 484,612", "moved 0 768,1024",
                                              "ended 0 768,1024"}));
}

// Finger ids start at 1, as 0 is the mouse. SDL's 77 becomes 1 and 91 becomes 2; once 77 is
// lifted, 12 gets the free 1 while 91 keeps its 2.
TEST_F(SdlInputTest, FingersGetTheirOwnIdsOnceMultiTouchIsOn) {
    dispatcher()->setMultiTouchEnabled(true);
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    // 0.116 x 1000 = 116 is the left edge of the design area and 1.0 the bottom of the window, so
    // this finger starts at design (0, 0), on the edge but not on the bar.
    finger(SDL_FINGERDOWN, 91, 0.116f, 1.0f);
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f);  // takes the id the first finger left
    finger(SDL_FINGERUP, 91, 0.116f, 1.0f);
    finger(SDL_FINGERUP, 12, 0.5f, 0.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 1 384,512", "began 2 0,0", "moved 1 384,768", "ended 1 384,768",
                                              "began 1 384,512", "ended 2 0,0", "ended 1 384,512"}));
}

// The release of the ignored second finger must be silent too, and must not end the first one.
// Multi-touch is not switched on here, so this is also the starting state.
TEST_F(SdlInputTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
    finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 6, 0.6f, 0.5f);
    finger(SDL_FINGERUP, 6, 0.6f, 0.5f);
    finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 1 384,512", "ended 1 384,512"}));
}

TEST_F(SdlInputTest, EscapeBackspaceAndAndroidBackAreTheBackKey) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        key(SDL_KEYDOWN, k);
        key(SDL_KEYUP, k);
    }
    key(SDL_KEYDOWN, SDLK_a);
    key(SDL_KEYUP, SDLK_a);
    // Three keys with a press and a release each. The letter must not reach the listener at all,
    // since that would add "other key" entries.
    ASSERT_EQ(seen.size(), 6u);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i % 2 ? "back released" : "back pressed");
}

// The window goes away and comes back three times, by different events: focus lost then restored,
// hidden then shown, focus lost then gained. The pairs need not match, as what counts is whether
// the application is already away.
TEST_F(SdlInputTest, WindowAwayIsTheBackgroundAndFingersDownAreCancelled) {
    mouse(SDL_MOUSEBUTTONDOWN, 500, 512);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);  // already away: said once
    mouse(SDL_MOUSEBUTTONUP, 500, 512);  // the finger is gone already
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_HIDDEN);
    window(SDL_WINDOWEVENT_SHOWN);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground", "background", "foreground",
                                                   "background", "foreground"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"began 0 384,512", "cancelled 0 384,512"}));
    EXPECT_FALSE(input.isInBackground());
}

TEST_F(SdlInputTest, ResizingChangesTheMappingAndClosingAsksToQuit) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 384;
    e.window.data2 = 512;
    input.handle(e);
    // The window now has the design's aspect at half its size, so there are no bars and points
    // count double: x is 100 x 2 and y is (512 - 412) x 2.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 412);
    mouse(SDL_MOUSEBUTTONUP, 100, 412);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 0 200,200", "ended 0 200,200"}));
    EXPECT_FALSE(input.quitRequested());
    window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(input.quitRequested());
}

}  // namespace
