// The celebration bursts: which kind, where, at what z-order and with which sound; the delay,
// one pending request replaced by the next (its delay counted again), bursts that add up, and
// the particle maker helper.
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "kit/Helpers.h"
#include "kit/ParticleSetup.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/Headless.h"
#include "tests/support/ParticleFiles.h"

using namespace engine;
using testsupport::FixtureAssets;
using testsupport::Headless;

namespace {

// The fixture runs a scene with one layer that holds the bursts layer, and writes the particle
// definitions itself. The raw pointers are not deleted here: the nodes belong to the running
// scene.
class KitParticles : public Headless {
protected:
    std::unique_ptr<FixtureAssets> assets;
    Scene* scene = nullptr;
    Layer* level = nullptr;
    ParticleSetup* particles = nullptr;

    void SetUp() override {
        Headless::SetUp();
        assets = std::make_unique<FixtureAssets>();
        assets->writePicture("spark.png", 8, 8);
        // The two celebration emitters stop after 0.2 s, so a test can outlive them within a
        // second. The steam's -1 means it emits without end.
        assets->writeText("PhaseCompleteParticle.plist", testsupport::emitterPlist(0.2, "spark.png"));
        assets->writeText("ToolCompleteParticle.plist", testsupport::emitterPlist(0.2, "spark.png"));
        assets->writeText("Steam.plist", testsupport::emitterPlist(-1, "spark.png"));
        scene = Scene::create();
        level = Layer::create();
        scene->addChild(level);
        particles = ParticleSetup::create();
        level->addChild(particles, 5);
        runScene(scene);
    }

    void TearDown() override {
        assets.reset();
        Headless::TearDown();
    }

    // The list is built afresh on each call because bursts are added while frames run. It follows
    // the order of the children, so of two bursts with the same z-order the older one comes first.
    std::vector<ParticleSystem*> bursts() const {
        std::vector<ParticleSystem*> v;
        for (Node* c : particles->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(c)) v.push_back(p);
        return v;
    }

    /// Steps frames until the layer holds `n` bursts (at most `limit` seconds); the time it took.
    double waitForBursts(size_t n, double limit) {
        // The count is tested before each frame, so a burst that is already there costs no time.
        // Reaching the limit also returns normally, which is why callers check the number of
        // bursts themselves.
        double start = now();
        while (bursts().size() < n && now() - start < limit) step(1);
        return now() - start;
    }
};

TEST_F(KitParticles, BurstKindsPlaceSoundAndZOrder) {
    struct Case {
        const char* what;
        bool phase;
        Vec2 point;
        float delay;
        const char* sound;
        const char* definition;
        Vec2 at;
        int z;
    };
    const Case cases[] = {
        {"phase burst ignores the point", true, {200, 300}, 0.f, "PARTICLE.mp3", "PhaseCompleteParticle.plist",
         {384, 1024}, 9990},
        {"tool burst at its point", false, {200, 300}, 0.2f, "particle 1.mp3", "ToolCompleteParticle.plist",
         {200, 300}, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one bursts layer, so the burst, sound calls and log of the case before
        // must go first. Otherwise waitForBursts would return at once with the old burst.
        particles->removeAllChildren();
        audio->clearCalls();
        logs.clear();
        particles->ResetParticle(c.phase, c.point, c.delay);
        // Even a delay of 0 leaves the burst pending when the call returns; it is made in a later
        // frame.
        EXPECT_TRUE(particles->isBurstPending());
        // With nothing pending there is nothing to cancel, and nothing to warn about.
        EXPECT_FALSE(logs.contains("unschedule")) << logs.dump();
        double took = waitForBursts(1, 2.0);
        ASSERT_EQ(bursts().size(), 1u);
        // For the 0.2 s case the burst must come between 0.2 and about 0.242 s. The 1e-6 absorbs
        // rounding in the summed frame times.
        EXPECT_GE(took, c.delay - 1e-6);
        EXPECT_LE(took, c.delay + 2.5 / 60);  // the frame it is due, or the one after
        EXPECT_FALSE(particles->isBurstPending());
        ParticleSystem* p = bursts()[0];
        EXPECT_EQ(p->getPosition(), c.at);
        EXPECT_EQ(p->getLocalZOrder(), c.z);
        EXPECT_FLOAT_EQ(p->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(p->getScaleY(), 1.f);
        EXPECT_FALSE(p->isAutoRemoveOnFinish());
        EXPECT_NE(p->getDefinitionName().find(c.definition), std::string::npos) << p->getDefinitionName();
        EXPECT_EQ(audio->playedEffects(), std::vector<std::string>{c.sound});
        EXPECT_FALSE(audio->lastCall(AudioCall::Kind::PlayEffect)->loop);
    }
}

TEST_F(KitParticles, SecondRequestWhilePendingReplacesTheFirstAndCountsItsDelayAgain) {
    particles->ResetParticle(true, {0, 0}, 0.5f);
    advance(0.1);
    particles->ResetParticle(false, {120, 640}, 0.5f);
    double took = waitForBursts(1, 2.0);
    // The wait is measured from the second request, made at 0.1 s, so its burst is due near 0.6 s
    // on the test's clock. Had the first timer been kept, it would come after 0.4 s and fail here.
    EXPECT_GE(took, 0.5 - 1e-6);
    EXPECT_LE(took, 0.5 + 2.5 / 60);
    // The extra second lets a first request that was still alive show itself as a second burst or
    // another sound.
    advance(1.0);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0]->getPosition(), Vec2(120, 640));
    EXPECT_EQ(bursts()[0]->getLocalZOrder(), 10000);
    EXPECT_EQ(audio->playedEffects(), std::vector<std::string>{"particle 1.mp3"});
}

TEST_F(KitParticles, LaterBurstsAddSystemsBesideTheSpentOnes) {
    particles->ResetParticle(false, {100, 100}, 0.f);
    waitForBursts(1, 1.0);
    advance(1.0);  // emission and particles over; the system stays
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_TRUE(bursts()[0]->isFinished());
    particles->ResetParticle(false, {300, 400}, 0.f);
    waitForBursts(2, 1.0);
    // A few frames let the new system emit, so its particle count tells it from the spent one
    // beside it.
    step(5);
    ASSERT_EQ(bursts().size(), 2u);
    EXPECT_EQ(bursts()[0]->getPosition(), Vec2(100, 100));
    EXPECT_EQ(bursts()[1]->getPosition(), Vec2(300, 400));
    EXPECT_GT(bursts()[1]->getParticleCount(), 0);
}

TEST_F(KitParticles, FourArgumentFormGivesTheSameBurst) {
    for (bool last : {true, false}) {
        SCOPED_TRACE(last);
        particles->removeAllChildren();
        // Both values of the fourth argument must give the same place and z-order as the form with
        // three.
        particles->ResetParticle(false, {50, 60}, 0.1f, last);
        waitForBursts(1, 1.0);
        ASSERT_EQ(bursts().size(), 1u);
        EXPECT_EQ(bursts()[0]->getPosition(), Vec2(50, 60));
        EXPECT_EQ(bursts()[0]->getLocalZOrder(), 10000);
    }
}

TEST_F(KitParticles, CancellingTheLevelsSchedulesKeepsAPendingBurst) {
    particles->ResetParticle(true, {0, 0}, 0.3f);
    // The pending burst does not hang on the level's own schedule, so a level may drop its
    // callbacks while a celebration is waiting.
    level->unscheduleAllCallbacks();
    waitForBursts(1, 1.0);
    EXPECT_EQ(bursts().size(), 1u);
}

TEST_F(KitParticles, MissingDefinitionStillBurstsHarmlessly) {
    // The file goes after the bursts layer was created and before the request. The unloaded system
    // below shows that the definition is not kept from creation.
    assets->remove("ToolCompleteParticle.plist");
    particles->ResetParticle(false, {10, 20}, 0.f);
    waitForBursts(1, 1.0);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_FALSE(bursts()[0]->isLoaded());
    EXPECT_EQ(audio->playCount("particle 1.mp3"), 1u);
    step(10);
}

TEST_F(KitParticles, AddParticleStartsOrWaitsAsAsked) {
    ParticleSystem* steam = AddParticle(level, "Steam.plist", {300, 200}, false, false, 7);
    ParticleSystem* wires = AddParticle(level, "Steam.plist", {100, 100}, true, false, 8);
    // The first flag creates the system stopped and the second makes it remove itself when
    // finished. This one emits for 0.2 s, so its pointer must not be used after the long advance
    // below.
    ParticleSystem* once = AddParticle(level, "ToolCompleteParticle.plist", {0, 0}, false, true, 9);
    ASSERT_NE(steam, nullptr);
    ASSERT_NE(wires, nullptr);
    EXPECT_EQ(steam->getParent(), level);
    EXPECT_EQ(steam->getLocalZOrder(), 7);
    EXPECT_EQ(steam->getPosition(), Vec2(300, 200));
    EXPECT_FALSE(steam->isAutoRemoveOnFinish());
    EXPECT_TRUE(once->isAutoRemoveOnFinish());
    step(20);
    EXPECT_GT(steam->getParticleCount(), 0);
    EXPECT_EQ(wires->getParticleCount(), 0);  // stopped at once: nothing until the caller starts it
    wires->resetSystem();
    step(20);
    EXPECT_GT(wires->getParticleCount(), 0);
    // the one that removes itself is gone once its burst is over
    advance(1.0);
    EXPECT_EQ(level->getChildrenCount(), 3u);  // the bursts layer, steam and wires
}

}  // namespace
