// The incoming scene's GPU work done ahead of its first draw while a fade runs, on the offscreen
// GL path: what is put up in which frame under a budget measured with a fake clock (a count of
// pieces per frame, no timing), the frames drawn with and without the work ahead read back
// equal, and a scene or node that goes away during the fade.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director/TransitionFade.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UploadAhead.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Offscreen.h"

using namespace engine;

namespace {

// Turns the colours round (red to green to blue): a program of the scene's own.
const char* const kSwapFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.b, c.r, c.g, c.a);
}
)";

/// A picture in memory (not through the texture cache, so each scene built has its own).
RefPtr<Texture2D> picture(int w, int h, const Color4B& c, bool seeThroughBorder = false) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = seeThroughBorder && (x < 3 || y < 3 || x >= w - 3 || y >= h - 3);
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = border ? 0 : c.a;
        }
    return RefPtr<Texture2D>(Texture2D::createWithData(px.data(), w, h, false));
}

/// What the incoming scene draws with, to check it is on the GPU.
struct Built {
    RefPtr<Scene> scene;
    std::vector<Texture2D*> pictures;  // the sprites' pictures
    RenderTexture* target = nullptr;
    Label* label = nullptr;
    RefPtr<GLProgram> program;
};

/// A scene of a backdrop, pieces with see-through borders, one piece drawn by a program of its
/// own, a render texture painted while the scene is built and a text; with `clipped`, also a
/// piece seen only through a stencil's see-through-bordered window.
Built buildScene(int pieces, bool clipped = false) {
    Built b;
    b.scene = Scene::create();
    RefPtr<Texture2D> back = picture(768, 1024, Color4B(40, 60, 90, 255));
    auto* backdrop = Sprite::createWithTexture(back.get());
    backdrop->setPosition(384, 512);
    b.scene->addChild(backdrop);
    b.pictures.push_back(back.get());
    for (int i = 0; i < pieces; ++i) {
        RefPtr<Texture2D> t = picture(64 + 8 * i, 48, Color4B(uint8_t(200 - 20 * i), uint8_t(30 * i), 120, 200), true);
        auto* s = Sprite::createWithTexture(t.get());
        s->setPosition(100 + 60 * i, 200 + 40 * i);
        b.scene->addChild(s, i);
        b.pictures.push_back(t.get());
    }
    b.program = GLProgram::createWithByteArrays(shaders::positionTextureColor_vert, kSwapFragment);
    RefPtr<Texture2D> red = picture(80, 80, Color4B(255, 0, 0, 255));
    auto* swapped = Sprite::createWithTexture(red.get());
    swapped->setGLProgramState(GLProgramState::create(b.program.get()));
    swapped->setPosition(600, 800);
    b.scene->addChild(swapped, 20);
    b.pictures.push_back(red.get());

    b.target = RenderTexture::create(200, 120);
    b.target->setPosition(384, 640);
    b.scene->addChild(b.target, 21);
    b.label = Label::createWithSystemFont("ahead", "DejaVu Sans", 40);
    b.label->setPosition(384, 900);
    b.scene->addChild(b.label, 22);
    // Painted while the scene is built (as levels do): its storage is made by that.
    b.target->beginWithClear(0.f, 0.5f, 0.f, 1.f);
    b.target->end();
    if (clipped) {
        RefPtr<Texture2D> window = picture(120, 120, Color4B(255, 255, 255, 255), true);
        auto* stencil = Sprite::createWithTexture(window.get());
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0.5f);
        clip->setPosition(250, 700);
        RefPtr<Texture2D> inside = picture(200, 200, Color4B(250, 200, 20, 255));
        clip->addChild(Sprite::createWithTexture(inside.get()));
        b.scene->addChild(clip, 23);
        b.pictures.push_back(window.get());
        b.pictures.push_back(inside.get());
    }
    return b;
}

class UploadAheadFixture : public testsupport::Offscreen {
protected:
    void SetUp() override {
        Offscreen::SetUp();
        auto* first = Scene::create();
        first->addChild(LayerColor::create(Color4B(90, 20, 20, 255)));
        runScene(first);
        // A fake clock: each reading is one millisecond after the one before. A frame reads it at
        // its start, before its work ahead and after each piece: under a budget of B ms a frame
        // does the pieces k with 1 + k < B, and one more.
        director()->setUploadAheadClock([this] { return double(++_readings); });
    }
    void startFade(Built& b, float seconds = 1.f) {
        director()->replaceScene(TransitionFade::create(seconds, b.scene.get()));
    }
    /// Steps one frame and reads the whole frame back.
    std::vector<uint8_t> frame() {
        step(1);
        std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
        renderer()->readPixels(0, 0, kWidth, kHeight, px.data());
        return px;
    }
    int pieces() const { return director()->getUploadAhead().lastStepPieces(); }

private:
    long _readings = 0;
};

/// Looked at without doing any of the work.
bool allOnTheGpu(const Built& b) {
    for (Texture2D* t : b.pictures)
        if (!t->isUploaded()) return false;
    DrawResources text;
    b.label->listDrawResources(text);  // the text's picture once rasterised, else the label itself
    return b.target->getTexture()->isUploaded() && text.builds.empty() && text.textures.size() == 1 &&
           text.textures[0]->isUploaded() && b.program->isLinked();
}

struct BudgetCase {
    const char* name;
    double budgetMs;
    int perFrame;  // pieces a frame while work is left
};

class UploadAheadBudget : public UploadAheadFixture, public ::testing::WithParamInterface<BudgetCase> {};

}  // namespace

// The scene is hidden for the first half of the fade (30 frames): in those frames every piece
// (picture uploads, the program's build, the text rasterised and uploaded) is done, the budget's
// count a frame and no more, before the frame that first shows the scene. A frame already over
// its budget does nothing ahead: then the first draw does it all, as without the work ahead.
TEST_P(UploadAheadBudget, SpreadsTheWorkOverTheFramesBeforeTheSceneShows) {
    const BudgetCase& c = GetParam();
    director()->setUploadAheadBudget(c.budgetMs);
    Built b = buildScene(6);
    const UploadAhead& ahead = director()->getUploadAhead();
    const int unseen = ahead.totalUnseenDraws();
    startFade(b);
    step(1);  // the transition enters (the incoming scene with it) and draws its first frame
    ASSERT_FALSE(b.scene->isVisible());
    std::vector<int> perFrame{pieces()};
    bool ready = allOnTheGpu(b);
    for (;;) {
        // Nodes are drawn unseen only once everything is on the GPU (in the frame that finished
        // the uploads or later).
        if (!ready) EXPECT_EQ(ahead.totalUnseenDraws(), unseen) << "frame " << perFrame.size() - 1;
        ASSERT_LT(perFrame.size(), 40u) << "the incoming scene never showed";
        step(1);
        if (b.scene->isVisible()) break;  // this frame drew it
        perFrame.push_back(pieces());
        ready = allOnTheGpu(b);
    }
    // With room in the frame for them, the 11 nodes (the scene's root among them) were drawn
    // unseen, eight at a time; with the fake clock's millisecond a reading, only the widest
    // budget has that room.
    EXPECT_EQ(ahead.totalUnseenDraws() - unseen, c.budgetMs > 100 ? 2 : 0);
    const int total = director()->getUploadAhead().totalPieces();
    // 8 pictures and the text rasterised and then uploaded: 10 pieces (the render texture was
    // painted and the program built when they were made, with GL live).
    EXPECT_EQ(total, c.perFrame > 0 ? 10 : 0);
    int left = total;
    for (size_t i = 0; i < perFrame.size(); ++i) {
        EXPECT_EQ(perFrame[i], std::min(left, c.perFrame)) << "frame " << i;
        left -= perFrame[i];
    }
    EXPECT_EQ(ready, c.perFrame > 0) << "at the end of the last frame before the scene shows";
    EXPECT_TRUE(allOnTheGpu(b)) << "after the frame that first shows it";
}

INSTANTIATE_TEST_SUITE_P(Budgets, UploadAheadBudget,
                         ::testing::Values(BudgetCase{"FrameOverItsBudget", 1.0, 0},
                                           BudgetCase{"OneAFrame", 2.0, 1},
                                           BudgetCase{"ThreeMilliseconds", 3.0, 2},
                                           BudgetCase{"BetweenTicks", 3.5, 3},
                                           BudgetCase{"TheDefault", UploadAhead::kFrameBudgetMs,
                                                      int(UploadAhead::kFrameBudgetMs) - 1},
                                           BudgetCase{"AllAtOnce", 1000.0, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pixels never depend on when the work was done: every frame of the fade and after it reads
// back the same with the work ahead (one piece a frame, part of it left to the first draw, or all
// of it in the first frame) as without it.
TEST_F(UploadAheadFixture, FramesEqualThoseDrawnWithoutTheWorkAhead) {
    struct Way {
        bool ahead;
        double budget;
    };
    const Way ways[] = {{false, 0.0}, {true, 2.0}, {true, 1000.0}};
    std::vector<std::vector<uint8_t>> reference;
    std::vector<int> referenceDraws;
    for (const Way& w : ways) {
        // Each fade starts from a first scene of its own, made alike.
        auto* first = Scene::create();
        first->addChild(LayerColor::create(Color4B(90, 20, 20, 255)));
        director()->replaceScene(first);
        step(2);
        director()->setUploadAheadEnabled(w.ahead);
        director()->setUploadAheadBudget(w.budget);
        // One piece a frame does not get through these 18 pieces in the 15 hidden frames: the
        // first draw does the rest (and no node is drawn unseen: that waits for every upload).
        Built b = buildScene(12, true);
        const int unseenBefore = director()->getUploadAhead().totalUnseenDraws();
        startFade(b, 0.5f);
        std::vector<std::vector<uint8_t>> frames;
        std::vector<int> draws;
        for (int i = 0; i < 41; ++i) {
            frames.push_back(frame());
            draws.push_back(drawCalls());
        }
        ASSERT_EQ(director()->getRunningScene(), b.scene.get());
        // With the whole budget the scene's nodes were also drawn unseen before it showed.
        EXPECT_EQ(director()->getUploadAhead().totalUnseenDraws() > unseenBefore, w.budget > 100);
        if (reference.empty()) {
            reference = std::move(frames);
            referenceDraws = std::move(draws);
            continue;
        }
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(frames[i] == reference[i]) << "ahead " << w.ahead << ", budget " << w.budget << ": frame " << i;
            EXPECT_EQ(draws[i], referenceDraws[i]) << "draw calls counted in frame " << i;
        }
    }
}

namespace {

struct LeaveCase {
    const char* name;
    std::function<void(Built&, testsupport::Headless*)> leave;
};

class UploadAheadLeaving : public UploadAheadFixture, public ::testing::WithParamInterface<LeaveCase> {};

}  // namespace

// Something of the incoming scene goes away while the fade runs and work on it is still left:
// nothing of it is touched afterwards and the rest goes on (or stops) without a fault.
TEST_P(UploadAheadLeaving, WorkStopsForWhatLeft) {
    director()->setUploadAheadBudget(2.0);  // one piece a frame: most of the work is still left
    Built b = buildScene(6);
    Texture2D* last = b.pictures[6];
    RefPtr<Texture2D> keep(last);
    startFade(b);
    step(2);
    ASSERT_FALSE(last->isUploaded());
    GetParam().leave(b, this);
    const int before = director()->getUploadAhead().totalPieces();
    step(5);
    EXPECT_FALSE(last->isUploaded());
    EXPECT_LE(director()->getUploadAhead().totalPieces() - before, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, UploadAheadLeaving,
    ::testing::Values(LeaveCase{"ANodeIsRemoved",
                                [](Built& b, testsupport::Headless*) {
                                    // the last piece (z order 5) goes before its turn
                                    for (Node* n : b.scene->getChildren())
                                        if (auto* s = dynamic_cast<Sprite*>(n); s && s->getTexture() == b.pictures[6]) {
                                            s->removeFromParentAndCleanup(true);
                                            break;
                                        }
                                }},
                      LeaveCase{"TheDirectorIsReset",
                                [](Built& b, testsupport::Headless*) {
                                    Director::reset();
                                    b.scene = nullptr;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });
