// The two tap bounces, sampled frame by frame: absolute targets (a node at 0.8 still ends at 1),
// the back-out overshoot of TapEffect, the plain ScaleInOutEffectOnce, and the tap sounds.
#include <algorithm>
#include <vector>

#include "engine/scene/Layer.h"
#include "kit/Helpers.h"
#include "tests/support/Headless.h"

using namespace engine;
using testsupport::HeadlessNode;

namespace {

class KitBounce : public HeadlessNode {
protected:
    void SetUp() override {
        HeadlessNode::SetUp();
        node->setContentSize(Size(100, 100));
    }

    /// Scale after each frame; entry i is the scale at i/60 s of the bounce's own time (its
    /// first step adds no time).
    std::vector<float> sample(int frames) {
        std::vector<float> v;
        for (int i = 0; i < frames; ++i) {
            step(1);
            v.push_back(node->getScaleX());
        }
        return v;
    }
};

TEST_F(KitBounce, TapEffectFromReducedScaleOvershootsThenSettlesAtOne) {
    node->setScale(0.8f);
    TapEffect(node);
    std::vector<float> s = sample(30);
    // at 0.05 s the eased time is already ~0.49 of the bounce: almost at the 1.1 peak
    EXPECT_NEAR(s[3], 1.0958f, 5e-4);
    // after the peak the back-out curve carries it past 1 down to about 0.980 ...
    auto low = std::min_element(s.begin() + 6, s.begin() + 24);
    EXPECT_NEAR(*low, 0.980f, 1e-3);
    EXPECT_LT(*low, 0.99f);
    // ... and at 0.4 s it is exactly at 1, where it stays
    EXPECT_FLOAT_EQ(s[24], 1.0f);
    EXPECT_FLOAT_EQ(s[29], 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(KitBounce, ScaleInOutEffectOnceIsPlainAndNeverDipsBelowOne) {
    for (float start : {1.0f, 0.8f}) {
        SCOPED_TRACE(start);
        node->setScale(start);
        ScaleInOutEffectOnce(node);
        EXPECT_NE(node->getActionByTag(kScaleInOutEffectTag), nullptr);
        std::vector<float> s = sample(30);
        EXPECT_NEAR(s[12], 1.1f, 1e-5);  // the peak at 0.2 s
        auto peak = std::max_element(s.begin(), s.end());
        EXPECT_NEAR(*peak, 1.1f, 1e-5);
        for (auto it = peak; it != s.end(); ++it) EXPECT_GE(*it, 1.0f);
        if (start >= 1.0f) {
            for (float v : s) EXPECT_GE(v, 1.0f);
        }
        EXPECT_FLOAT_EQ(s[24], 1.0f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(KitBounce, ASecondBounceRunsBesideTheFirst) {
    TapEffect(node);
    step(6);
    TapEffect(node);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    step(40);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(KitBounce, NullNodeIsIgnored) {
    TapEffect(nullptr);
    ScaleInOutEffectOnce(nullptr);
    step(2);
}

TEST_F(KitBounce, TapSoundsPlayOnceOnTheEffectChannel) {
    TapSound();
    TapButtonSound();
    auto plays = audio->callsOf(AudioCall::Kind::PlayEffect);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].file, "Tap Button.mp3");
    EXPECT_EQ(plays[1].file, "Other button.mp3");
    for (auto& p : plays) {
        EXPECT_FALSE(p.loop);
        EXPECT_FLOAT_EQ(p.pitch, 1.0f);
        EXPECT_FLOAT_EQ(p.pan, 0.0f);
        EXPECT_FLOAT_EQ(p.gain, 1.0f);
    }
}

}  // namespace
