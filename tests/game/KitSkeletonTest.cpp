// The skeleton helpers and actions: animation durations by exact name, slot show and hide, set
// and add queuing on track 0 in sequence order, and the linear slot fade (harmless where there
// is no such slot or no skeleton).
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/CCAddAnimation.h"
#include "kit/CCFadeOutSlot.h"
#include "kit/CCSetAnimation.h"
#include "kit/Helpers.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/Headless.h"

using namespace engine;
using testsupport::FixtureAssets;
using testsupport::Headless;

namespace {

// Runs the skeleton helpers and actions against one small skeleton in a running scene and reads
// the outcome back from its slots and from track 0. SetUp has to write the skeleton's files before
// it loads them through the cache, and one step passes before a test begins. The tests then start
// an action, move the clock on by frames or seconds, and compare slot colours or the track's
// entries with what that moment should show. Calls that find no slot, animation or skeleton are
// checked as well, by looking for changes that must not happen.
class KitSkeleton : public Headless {
protected:
    std::unique_ptr<FixtureAssets> assets;
    Scene* scene = nullptr;
    SkeletonNode* fish = nullptr;

    void SetUp() override {
        Headless::SetUp();
        // The cache is reached through static calls, so what it holds could outlast a test; it is
        // emptied here before the new files are written and again in TearDown.
        SkeletonDataCache::clearMemory();
        assets = std::make_unique<FixtureAssets>();
        // two animations named "Idle": the first one counts
        assets->writeSkeleton("fish",
                              {{"Idle", 1.5f}, {"Idle_EB", 0.5f}, {"Tap", 0.3f}, {"Walk", 0.8f}, {"Idle", 3.f}},
                              {"body", "Hair/1", "Hair/2"});
        scene = Scene::create();
        runScene(scene);
        SkeletonDataCache::resetAtStartUp();
        fish = SkeletonDataCache::createWithFile("fish.json", "fish.atlas", 1.f);
        scene->addChild(fish);
        step(1);
    }

    void TearDown() override {
        SkeletonDataCache::clearMemory();
        assets.reset();
        Headless::TearDown();
    }

    /// Names on track 0: the current entry, then the queue.
    std::vector<std::string> track0() const {
        // A looped entry gets a trailing "*", so "Idle_EB" and "Idle_EB*" compare as different. An
        // empty track gives an empty vector.
        std::vector<std::string> v;
        for (TrackEntry* e = fish->getCurrent(0); e; e = e->getNext())
            v.push_back(e->getAnimation()->getName() + (e->getLoop() ? "*" : ""));
        return v;
    }

    // An empty track gives "", so a comparison fails with a readable message instead of going
    // through a null entry.
    std::string playing() const {
        TrackEntry* e = fish->getCurrent(0);
        return e ? e->getAnimation()->getName() : "";
    }
};

TEST_F(KitSkeleton, AnimationDurationByExactName) {
    struct Case {
        const char* name;
        float seconds;
    };
    // Each miss must give 0: other letter case, a trailing space, an absent name and the empty
    // name. A lookup that took the last "Idle" would give 3 instead of 1.5.
    const Case cases[] = {
        {"Idle", 1.5f},  // the first of two of that name
        {"Tap", 0.3f},    {"idle", 0.f}, {"IDLE", 0.f}, {"Idle ", 0.f}, {"Run", 0.f}, {"", 0.f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(GetAnimationDuration(fish, c.name), c.seconds) << c.name;
    // No files named "none" were written, so this skeleton has no "Idle" to find; the null
    // skeleton below must give 0 too.
    SkeletonNode* placeholder = SkeletonDataCache::createWithFile("none.json", "none.atlas", 1.f);
    EXPECT_FLOAT_EQ(GetAnimationDuration(placeholder, "Idle"), 0.f);
    EXPECT_FLOAT_EQ(GetAnimationDuration(nullptr, "Idle"), 0.f);
}

TEST_F(KitSkeleton, HideAndShowSlotWriteAlphaOnly) {
    Slot* hair = fish->findSlot("Hair/1");
    ASSERT_NE(hair, nullptr);
    // Four different values, so a write to the wrong channel shows. Alpha starts at 0.8, which is
    // neither the 0 that hiding writes nor the 1 that showing writes; showing does not bring the
    // 0.8 back.
    hair->color = Color4F(0.2f, 0.4f, 0.6f, 0.8f);
    HideSlot(fish, "Hair/1");
    EXPECT_FLOAT_EQ(hair->color.a, 0.f);
    EXPECT_FLOAT_EQ(hair->color.r, 0.2f);
    EXPECT_FLOAT_EQ(hair->color.g, 0.4f);
    EXPECT_FLOAT_EQ(hair->color.b, 0.6f);
    ShowSlot(fish, "Hair/1");
    EXPECT_FLOAT_EQ(hair->color.a, 1.f);
    EXPECT_FLOAT_EQ(hair->color.r, 0.2f);

    // an absent slot changes nothing
    std::vector<float> alphas;
    for (Slot& s : fish->getSkeleton()->getSlots()) alphas.push_back(s.color.a);
    HideSlot(fish, "Hair/9");
    ShowSlot(fish, "hair/1");
    HideSlot(nullptr, "Hair/1");
    std::vector<float> after;
    for (Slot& s : fish->getSkeleton()->getSlots()) after.push_back(s.color.a);
    EXPECT_EQ(after, alphas);
}

TEST_F(KitSkeleton, SetThenAddsQueueInSequenceOrderBehindTheNewAnimation) {
    // the track was busy with something else, which the set replaces with its queue
    fish->setAnimation(0, "Walk", false);
    fish->addAnimation(0, "Idle", true);
    // run on another node: the skeleton given to the actions is the one animated
    Node* runner = Node::create();
    scene->addChild(runner);
    runner->runAction(Sequence::create(DelayTime::create(0.1f), CCSetAnimation::create(fish, "Idle_EB", false),
                                       CCAddAnimation::create(fish, "Tap", false),
                                       CCAddAnimation::create(fish, "Tap", false),
                                       CCAddAnimation::create(fish, "Idle_EB", true)));
    // Three frames are about 0.05 s, inside the 0.1 s delay, so the old animation must still be
    // current. The advance below then takes the sequence past the delay.
    step(3);
    EXPECT_EQ(playing(), "Walk");
    advance(0.1);
    // None of the four actions waits for its animation, so the whole queue is already there. "Tap"
    // stays in it twice, and the "Idle" queued earlier is gone.
    EXPECT_EQ(track0(), (std::vector<std::string>{"Idle_EB", "Tap", "Tap", "Idle_EB*"}));
    EXPECT_EQ(runner->getNumberOfRunningActions(), 0u);  // the sequence itself moved on at once

    // they play one after the other: 0.5 s, 0.3 s, 0.3 s, then the loop
    struct Sample {
        double at;
        const char* name;
    };
    // The set happened up to about 0.05 s before this moment. The changes fall at 0.5, 0.8 and 1.1
    // s after the set, and the samples keep about 0.15 s away from them, so that offset cannot
    // alter a result.
    double start = now();
    for (Sample s : {Sample{0.25, "Idle_EB"}, Sample{0.65, "Tap"}, Sample{0.95, "Tap"}, Sample{1.25, "Idle_EB"},
                     Sample{3.0, "Idle_EB"}}) {
        // Sample times count from the start, so only the remainder is advanced, and frame rounding
        // does not add up from one sample to the next.
        advance(s.at - (now() - start));
        EXPECT_EQ(playing(), s.name) << s.at;
    }
}

TEST_F(KitSkeleton, SetOnItsOwnReplacesTheTrack) {
    fish->setAnimation(0, "Walk", true);
    fish->runAction(CCSetAnimation::create(fish, "Tap", true));
    step(1);
    EXPECT_EQ(track0(), (std::vector<std::string>{"Tap*"}));
    fish->runAction(CCAddAnimation::create(fish, "Walk", false));
    step(1);
    // One step is far shorter than the 0.3 s of "Tap", so the looped entry is still current and
    // "Walk" waits behind it.
    EXPECT_EQ(track0(), (std::vector<std::string>{"Tap*", "Walk"}));
}

TEST_F(KitSkeleton, SlotFadeIsLinearOverItsDuration) {
    Slot* hair = fish->findSlot("Hair/1");
    Slot* other = fish->findSlot("Hair/2");
    hair->color = Color4F(0.5f, 0.25f, 1.f, 1.f);
    fish->runAction(CCFadeOutSlot::create(1.f, "Hair/1"));
    step(1);  // first step: no time yet
    EXPECT_FLOAT_EQ(hair->color.a, 1.f);
    for (int frame = 1; frame <= 60; ++frame) {
        step(1);
        // Alpha should be 0.75 after frame 15 and 0.5 after frame 30; the tolerance absorbs
        // rounding in the summed frame times.
        EXPECT_NEAR(hair->color.a, 1.f - frame / 60.f, 1e-4) << frame;
    }
    EXPECT_FLOAT_EQ(hair->color.a, 0.f);
    EXPECT_FLOAT_EQ(hair->color.r, 0.5f);
    EXPECT_FLOAT_EQ(hair->color.g, 0.25f);
    // The neighbouring slot shares the "Hair/" prefix and must keep its alpha.
    EXPECT_FLOAT_EQ(other->color.a, 1.f);
    EXPECT_EQ(fish->getNumberOfRunningActions(), 0u);
}

TEST_F(KitSkeleton, SlotFadeWithoutSuchSlotOrSkeletonChangesNothingAndEnds) {
    Node* plain = Node::create();
    // An opacity below the full 255 would reveal a fade that fell back on the node itself.
    plain->setOpacity(200);
    scene->addChild(plain);
    std::vector<float> alphas;
    for (Slot& s : fish->getSkeleton()->getSlots()) alphas.push_back(s.color.a);
    fish->runAction(CCFadeOutSlot::create(0.5f, "Hair/7"));
    plain->runAction(CCFadeOutSlot::create(0.5f, "Hair/1"));
    advance(0.3);
    // With nothing to fade, the action still takes its full 0.5 s: it is running at 0.3 s and
    // finished at 0.6 s. A sequence around it would therefore keep its timing.
    EXPECT_EQ(fish->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 1u);
    advance(0.3);
    EXPECT_EQ(fish->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
    std::vector<float> after;
    for (Slot& s : fish->getSkeleton()->getSlots()) after.push_back(s.color.a);
    EXPECT_EQ(after, alphas);
    EXPECT_EQ(plain->getOpacity(), 200);
}

}  // namespace
