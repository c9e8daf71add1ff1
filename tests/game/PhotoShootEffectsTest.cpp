// The pieces the photo-shoot levels share: the flash flicker step, a flare's timing and when
// its sound keeps back (hidden glow, popup asked for or open), the glow pulse, the posing cycle
// and the pose-change guard.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "levels/photo/PhotoShootEffects.h"
#include "menus/SettingPanel.h"
#include "tests/game/PhotoShootFixture.h"

using namespace photoshoot;
using engine::Node;

namespace {

// Builds a running scene with one plain root node and a settings panel on top at z-order 1000.
// Each test hangs its own nodes under the root, so their actions advance as the tests step time,
// and the helpers in photo are called directly, without a level around them.
class PhotoShootEffectsTest : public PhotoShootTest {
protected:
    void SetUp() override {
        PhotoShootTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        root = Node::create();
        scene->addChild(root);
        panel = SettingPanel::create();
        root->addChild(panel, 1000);
        runScene(scene);
    }

    Node* root = nullptr;
    SettingPanel* panel = nullptr;
};

TEST_F(PhotoShootEffectsTest, FlickerStepSwapsTheVisibleFlash) {
    struct Case {
        bool first, second;      // visible before
        bool firstAfter, secondAfter;
    };
    // All four visibility pairs. The second flash takes over what the first showed, and the first
    // shows only if it was hidden while the second was visible. So two hidden flashes stay hidden,
    // and two visible ones fall into turns with the second showing.
    const std::vector<Case> cases = {
        {true, false, false, true},
        {false, true, true, false},
        {false, false, false, false},
        {true, true, false, true},
    };
    Node* a = Node::create();
    Node* b = Node::create();
    root->addChild(a);
    root->addChild(b);
    for (const Case& c : cases) {
        a->setVisible(c.first);
        b->setVisible(c.second);
        photo::flickerFlashes(a, b);
        EXPECT_EQ(a->isVisible(), c.firstAfter) << c.first << c.second;
        EXPECT_EQ(b->isVisible(), c.secondAfter) << c.first << c.second;
    }
    photo::flickerFlashes(nullptr, b);  // a missing flash changes nothing
}

TEST_F(PhotoShootEffectsTest, FlareRisesSoundsAndVanishesInItsRhythm) {
    Node* glow = Node::create();
    root->addChild(glow);
    glow->setScale(0.f);
    const double t0 = now();
    photo::startGlowFlare(glow, 1.0f, {});
    ASSERT_GE(waitFor([this] { return plays(photo::kFlareSound) == 1; }, 2.0), 0.0);
    // 1.0 s of wait plus a 0.2 s rise: the sound comes at the peak, where the scale is 1.1.
    EXPECT_NEAR(now() - t0, 1.2, kSlack);
    EXPECT_NEAR(glow->getScaleX(), 1.1f, 0.02f);
    advance(0.2);
    EXPECT_NEAR(glow->getScaleX(), 1.f, 0.02f);
    ASSERT_GE(waitFor([glow] { return glow->getScaleX() == 0.f; }, 0.5), 0.0);
    // 1.2 s to the peak, 0.2 s back to scale 1 and 0.2 s down to 0 make 1.6 s.
    EXPECT_NEAR(now() - t0, 1.6, kSlack);
    // The same wait again: one flare every 1.6 s.
    ASSERT_GE(waitFor([this] { return plays(photo::kFlareSound) == 2; }, 2.0), 0.0);
    // One full round of 1.6 s plus 1.2 s to the second peak. The slack is doubled because two
    // rounds of frame rounding add up.
    EXPECT_NEAR(now() - t0, 2.8, 2 * kSlack);
}

TEST_F(PhotoShootEffectsTest, FlareSoundKeepsBackAsItsRuleSays) {
    // None passes no panel to the flare, so the popup rule is off; the other values pass the panel
    // in that state.
    enum class Popup { None, Closed, Asked, Open };
    struct Case {
        const char* what;
        bool silentWhileHidden;
        Popup popup;
        bool visible;
        bool sounds;
    };
    // The order matters: the cases share one panel and nothing closes its popup again, so Closed
    // has to come before Asked, and Asked before Open.
    const std::vector<Case> cases = {
        {"no rule, shown", false, Popup::None, true, true},
        {"no rule, hidden", false, Popup::None, false, true},
        {"hidden rule, hidden", true, Popup::None, false, false},
        {"hidden rule, shown", true, Popup::None, true, true},
        {"popup rule, closed, hidden", false, Popup::Closed, false, true},
        {"popup rule, opening", false, Popup::Asked, true, false},
        {"popup rule, open", false, Popup::Open, true, false},
        {"both rules, open", true, Popup::Open, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.popup == Popup::Asked) {
            panel->call_WellDone_Popup();
            ASSERT_FALSE(panel->isPopupOpen());
        }
        // The popup asked for in the Asked case finishes opening here; this branch doesn't ask
        // again.
        if (c.popup == Popup::Open) {
            ASSERT_GE(waitFor([this] { return panel->isPopupOpen(); }, 1.0), 0.0);
        }
        Node* glow = Node::create();
        root->addChild(glow);
        glow->setScale(0.f);
        glow->setVisible(c.visible);
        const size_t m = mark();
        // No wait: the sound comes 0.2 s on, while a popup asked for just now is still opening.
        photo::startGlowFlare(glow, 0.f, {c.silentWhileHidden, c.popup == Popup::None ? nullptr : panel});
        // Long enough for the sound at 0.2 s, too short for a second one: with no wait a round
        // takes 0.6 s, so the next would come at 0.8 s.
        advance(0.35);
        EXPECT_EQ(playsSince(m, photo::kFlareSound), c.sounds ? 1u : 0u);
        // The flare repeats, so a glow left in the scene could sound during the next case.
        glow->removeFromParent();
    }
}

TEST_F(PhotoShootEffectsTest, FlareWaitsLieBetweenTheBaseAndTwiceIt) {
    // The wait is random, so many draws are checked against both bounds, 1.5 and 3.0 inclusive.
    for (int i = 0; i < 200; ++i) {
        const float d = photo::flareWait(1.5f);
        ASSERT_GE(d, 1.5f);
        ASSERT_LE(d, 3.0f);
    }
}

TEST_F(PhotoShootEffectsTest, GlowPulseHoldsAtItsBounds) {
    Node* glow = Node::create();
    root->addChild(glow);
    // Starts between the bounds, so the first fade goes up to 200 before the one down to 70.
    glow->setOpacity(100);
    photo::startGlowPulse(glow, 200, 70);
    advance(1.2);
    EXPECT_EQ(glow->getOpacity(), 200);
    advance(1.3);  // the end of the fade down, where the next fade up begins
    EXPECT_NEAR(glow->getOpacity(), 70, 10);
}

TEST_F(PhotoShootEffectsTest, PosingCycleQueuesItsAnimationsAndHoldsForTheirSum) {
    writePose("Pose_1");
    engine::SkeletonNode* pose = photo::createPose(root, "Pose_1", 0.5f, engine::Vec2(10, 20), 2);
    EXPECT_FLOAT_EQ(pose->getScaleX(), 0.5f);
    EXPECT_EQ(pose->getPosition(), engine::Vec2(10, 20));
    EXPECT_EQ(pose->getLocalZOrder(), 2);
    // 0.6 + 0.3 + 2 * 0.5 = 1.9 s, known before anything plays.
    EXPECT_FLOAT_EQ(photo::posingCycleSeconds(pose), kCycle);

    ASSERT_TRUE(photo::startPosingCycle(pose));
    EXPECT_EQ(animationOn(pose, photo::kPoseTrack), "Pose");
    std::vector<std::string> queued;
    // Starts after the current entry, "Pose", which was checked above, and follows the queue to
    // its end.
    for (const engine::TrackEntry* e = pose->getCurrent(photo::kPoseTrack)->getNext(); e; e = e->getNext())
        queued.push_back(e->getAnimation()->getName());
    EXPECT_EQ(queued, (std::vector<std::string>{"Idle_EB", "Idle", "Idle"}));
    EXPECT_FALSE(photo::startPosingCycle(pose)) << "busy with its cycle";
    const double t0 = now();
    // The hold is an action on the pose itself, so a pose with no running actions is free to start
    // its next cycle.
    ASSERT_GE(waitFor([pose] { return pose->getNumberOfRunningActions() == 0; }, 3.0), 0.0);
    EXPECT_NEAR(now() - t0, kCycle, kSlack);
    EXPECT_TRUE(photo::startPosingCycle(pose));
}

TEST_F(PhotoShootEffectsTest, PoseChangeGuardAnswersOncePerSecond) {
    Node* background = Node::create();
    root->addChild(background);
    EXPECT_TRUE(photo::takePoseChangeGuard(background));
    advance(0.9);
    EXPECT_FALSE(photo::takePoseChangeGuard(background));
    // 1.05 s after the guard was taken. The refused call at 0.9 s must not restart the second, or
    // this one would be refused too.
    advance(0.15);
    EXPECT_TRUE(photo::takePoseChangeGuard(background));
    EXPECT_FALSE(photo::takePoseChangeGuard(nullptr));
}

}  // namespace
