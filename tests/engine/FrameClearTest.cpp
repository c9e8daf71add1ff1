// What a frame clears, on the offscreen GL path: each scene is drawn over buffers filled with
// rubbish (colour, depth and stencil), once the usual way and once with every buffer cleared
// every frame; the pixels read back must be the same, and the usual way clears only the colour,
// and not even that where the first thing drawn covers the whole frame opaquely.
#include <GLES3/gl3.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/GLView.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Offscreen.h"

using namespace engine;

namespace {

constexpr int kColour = GLRenderer::kClearColor;

// The mask of the clips: 120 x 120, opaque in the middle 60 x 60, see-through around it.
Color4B maskPixel(int x, int y) {
    return x >= 30 && x < 90 && y >= 30 && y < 90 ? Color4B(255, 255, 255, 255) : Color4B(255, 255, 255, 0);
}

// A picture with a see-through border, so it never counts as opaque.
Color4B piecePixel(int x, int y) {
    return x < 8 || y < 8 || x >= 56 || y >= 56 ? Color4B(0, 0, 0, 0) : Color4B(40, 200, 90, 255);
}

class FrameClear;

struct ClearCase {
    std::string name;
    std::function<void(FrameClear&, Scene*)> build;
    int clears;  // what the usual way clears
};

void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class FrameClear : public testsupport::Offscreen, public ::testing::WithParamInterface<ClearCase> {
public:
    using Offscreen::director;
    void SetUp() override {
        Offscreen::SetUp();
        pictures.write("bg.png", 768, 1024, [](int x, int y) {
            return Color4B(uint8_t(x / 3), uint8_t(y / 4), 120, 255);
        });
        pictures.write("piece.png", 64, 64, piecePixel);
        pictures.write("mask.png", 120, 120, maskPixel);
        pictures.write("bar.png", 100, 10, Color4B::WHITE);
    }

    /// Fills every buffer of the frame with rubbish, as a frame left by something else would.
    static void soil() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearColor(0.2f, 0.7f, 0.4f, 0.6f);
        glClearDepthf(0.3f);
        glClearStencil(0x5B);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDepthMask(GL_FALSE);
    }

    /// The case's scene drawn twice over soiled buffers; the pixels of the second frame.
    std::vector<uint8_t> draw(const ClearCase& c, bool everyBuffer, int* clears) {
        renderer()->setClearEveryBuffer(everyBuffer);
        Scene* scene = Scene::create();
        c.build(*this, scene);
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
        for (int i = 0; i < 2; ++i) {
            soil();
            step(1);
        }
        *clears = renderer()->lastFrameClears();
        renderer()->readPixels(0, 0, kWidth, kHeight, px.data());
        return px;
    }

    Sprite* background(Scene* scene) {
        auto* bg = Sprite::create("bg.png");
        bg->setPosition(384, 512);
        scene->addChild(bg, -1);
        return bg;
    }
    Sprite* piece(Node* parent, float x, float y) {
        auto* p = Sprite::create("piece.png");
        p->setPosition(x, y);
        parent->addChild(p, 1);
        return p;
    }
    /// A clip of the mask at (x, y) over a full-window layer of the colour.
    ClippingNode* clip(Node* parent, float x, float y, const Color4B& colour, bool inverted) {
        auto* mask = Sprite::create("mask.png");
        mask->setPosition(x, y);
        auto* c = ClippingNode::create(mask);
        c->setAlphaThreshold(0.5f);
        c->setInverted(inverted);
        c->addChild(LayerColor::create(colour));
        parent->addChild(c, 2);
        return c;
    }
};

std::vector<ClearCase> clearCases() {
    return {
        {"NothingDrawn", [](FrameClear&, Scene*) {}, kColour},
        {"PiecesOverPartOfTheFrame",
         [](FrameClear& f, Scene* s) {
             f.piece(s, 100, 100);
             f.piece(s, 400, 700);
         },
         kColour},
        {"OpaqueBackgroundOverTheWholeFrame",
         [](FrameClear& f, Scene* s) {
             f.background(s);
             f.piece(s, 100, 100);
         },
         0},
        {"OpaqueColourLayerOverTheWholeFrame",
         [](FrameClear& f, Scene* s) {
             s->addChild(LayerColor::create(Color4B(30, 60, 90, 255)), -1);
             f.piece(s, 300, 300);
         },
         0},
        {"SeeThroughColourLayerOverTheWholeFrame",
         [](FrameClear& f, Scene* s) { s->addChild(LayerColor::create(Color4B(30, 60, 90, 128)), -1); }, kColour},
        {"BackgroundAtHalfOpacity",
         [](FrameClear& f, Scene* s) { f.background(s)->setOpacity(128); }, kColour},
        // The game stands its scenes at a vertical scale of 0.91: the top of the frame shows.
        {"BackgroundScaledDownOnItsBottomEdge",
         [](FrameClear& f, Scene* s) {
             Sprite* bg = f.background(s);
             bg->setScaleY(0.91f);
             bg->setPositionY(512 * 0.91f);
         },
         kColour},
        {"BackgroundTurnedAQuarter",
         [](FrameClear& f, Scene* s) {
             Sprite* bg = f.background(s);
             bg->setScale(1.5f);
             bg->setRotation(90);
         },
         kColour},
        {"BackgroundLargerThanTheFrame",
         [](FrameClear& f, Scene* s) {
             Sprite* bg = f.background(s);
             bg->setScale(1.2f);
         },
         0},
        {"PieceDrawnBeforeTheBackground",
         [](FrameClear& f, Scene* s) {
             f.background(s);
             f.piece(s, 200, 200)->setLocalZOrder(-2);
         },
         kColour},
        // The bars beside a letterboxed design area are cleared even under a full background.
        {"LetterboxedFrame",
         [](FrameClear& f, Scene* s) {
             GLView* view = f.director()->getOpenGLView();
             view->setDesignResolutionSize(700, 1024, ResolutionPolicy::EXACT_FIT);
             view->setLetterboxed(true);
             f.background(s);
         },
         kColour},
        // Clips over the rubbish of the stencil buffer: each clears its own bit.
        {"ClipDrawnFirst",
         [](FrameClear& f, Scene* s) { f.clip(s, 384, 512, Color4B(255, 0, 0, 255), false); }, kColour},
        {"InvertedClipDrawnFirst",
         [](FrameClear& f, Scene* s) { f.clip(s, 384, 512, Color4B(255, 0, 0, 255), true); }, kColour},
        {"NestedClipsOverTheBackground",
         [](FrameClear& f, Scene* s) {
             f.background(s);
             ClippingNode* outer = f.clip(s, 384, 512, Color4B(255, 0, 0, 255), false);
             f.clip(outer, 414, 542, Color4B(0, 0, 255, 255), true);
             f.clip(s, 100, 900, Color4B(0, 255, 0, 255), true);
         },
         0},
        // A paint canvas that clips inside itself; depth and stencil clears it asks for are spared.
        {"CanvasWithAClipInside",
         [](FrameClear& f, Scene* s) {
             f.background(s);
             auto* canvas = RenderTexture::create(768, 1024);
             canvas->setPosition(384, 512);
             s->addChild(canvas, 3);
             auto* holder = Node::create();
             f.clip(holder, 300, 300, Color4B(255, 255, 0, 255), false);
             f.clip(holder, 500, 600, Color4B(0, 255, 255, 255), true);
             canvas->beginWithClear(0, 0, 0, 0);
             canvas->visitNode(holder);
             canvas->end();
             canvas->clearDepth(0.5f);
             canvas->clearStencil(0x33);
             auto* brush = Sprite::create("bar.png");
             brush->setScale(2, 8);
             brush->setPosition(384, 200);
             canvas->begin();
             canvas->visitNode(holder);
             canvas->visitNode(brush);
             canvas->end();
         },
         0},
    };
}

TEST_P(FrameClear, SamePixelsAsClearingEveryBuffer) {
    const ClearCase& c = GetParam();
    int clears = -1, reference = -1;
    const std::vector<uint8_t> usual = draw(c, false, &clears);
    const std::vector<uint8_t> full = draw(c, true, &reference);
    EXPECT_EQ(clears, c.clears);
    EXPECT_EQ(reference, GLRenderer::kClearColor | GLRenderer::kClearDepth | GLRenderer::kClearStencil);
    size_t differ = 0, first = usual.size();
    for (size_t i = 0; i < usual.size(); ++i)
        if (usual[i] != full[i]) {
            ++differ;
            if (first == usual.size()) first = i;
        }
    EXPECT_EQ(differ, 0u) << "first differing byte " << first << " (pixel " << (first / 4) % kWidth << ", "
                          << (first / 4) / kWidth << ")";
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameClear, ::testing::ValuesIn(clearCases()),
                         [](const ::testing::TestParamInfo<ClearCase>& i) { return i.param.name; });

}  // namespace
