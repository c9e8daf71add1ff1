// Small pictures in shared pages draw the same pixels as pictures with textures of their own,
// and pictures move in and out of pages as their sampling and their owners ask.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/PictureAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Offscreen.h"

using namespace engine;
using testsupport::near;
using testsupport::str;

namespace {

// Every texel its own colour, the border see-through in places: sampling past a picture's
// edge or into a neighbour in the page shows.
Color4B patterned(int x, int y) {
    return Color4B(static_cast<uint8_t>(40 * x + 20), static_cast<uint8_t>(30 * y + 10),
                   static_cast<uint8_t>((x * 7 + y * 13) % 256), (x + y) % 3 == 0 ? 128 : 255);
}

class PictureAtlasTest : public testsupport::Offscreen {
protected:
    void SetUp() override {
        Offscreen::SetUp();
        pictures.write("pattern.png", 5, 7, patterned);
        // Written next to the pattern in the page: bright where the pattern is dark.
        pictures.write("neighbour.png", 9, 9, Color4B(255, 255, 0, 255));
    }

    std::vector<uint8_t> frame() {
        std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4);
        renderer()->readPixels(0, 0, kWidth, kHeight, out.data());
        return out;
    }

    // Draws what `build` adds to a fresh scene, with fresh textures, the pages on or off.
    std::vector<uint8_t> drawn(bool pages, const std::function<void(Scene*)>& build) {
        TextureCache::getInstance()->removeAllTextures();
        renderer()->setPictureAtlas(pages);
        auto* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)));
        build(scene);
        director()->replaceScene(scene);
        step(1);
        drawFrame();
        return frame();
    }

    // Pixels with a channel more than one step apart (a texture coordinate moved into a page
    // can round the other way in the last bit of a filter weight).
    static size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            for (int k = 0; k < 4; ++k)
                if (std::abs(int(a[i + k]) - int(b[i + k])) > 1) {
                    ++n;
                    break;
                }
        return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) / 4;
    }
};

Sprite* placed(Scene* scene, const char* file, float x, float y) {
    auto* s = Sprite::create(file);
    s->setPosition(x, y);
    scene->addChild(s);
    return s;
}

}  // namespace

TEST_F(PictureAtlasTest, PicturesInPagesDrawThePixelsOfTexturesOfTheirOwn) {
    struct Case {
        const char* what;
        std::function<void(Scene*)> build;
    } cases[] = {
        {"one to one", [](Scene* s) { placed(s, "pattern.png", 100, 100); }},
        {"enlarged, smooth: the edges clamp, no neighbour shows",
         [](Scene* s) {
             placed(s, "neighbour.png", 600, 600);
             placed(s, "pattern.png", 300, 300)->setScale(23.5f);
             placed(s, "neighbour.png", 600, 700);
         }},
        {"shrunk", [](Scene* s) { placed(s, "pattern.png", 200, 200)->setScale(0.37f); }},
        {"turned and flipped",
         [](Scene* s) {
             Sprite* p = placed(s, "pattern.png", 380, 500);
             p->setScale(17.f);
             p->setRotation(33.f);
             p->setFlippedX(true);
         }},
        {"enlarged, blocky",
         [](Scene* s) {
             Sprite* p = placed(s, "pattern.png", 400, 400);
             p->getTexture()->setAliasTexParameters();
             p->setScale(31.3f);  // no texel boundary on a pixel centre
         }},
        {"part of the picture",
         [](Scene* s) {
             Sprite* p = placed(s, "pattern.png", 300, 600);
             p->setTextureRect(Rect(1, 2, 3, 4));
             p->setScale(40.f);
         }},
        {"see-through, over a colour layer",
         [](Scene* s) {
             Sprite* p = placed(s, "pattern.png", 500, 300);
             p->setScale(20.f);
             p->setOpacity(100);
             auto* veil = LayerColor::create(Color4B(200, 0, 0, 128), 200, 200);
             veil->setPosition(450, 250);
             s->addChild(veil);
         }},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> own = drawn(false, c.build);
        const int ownCalls = drawCalls();
        const std::vector<uint8_t> paged = drawn(true, c.build);
        EXPECT_EQ(differing(own, paged), 0u) << c.what;
        EXPECT_LE(drawCalls(), ownCalls) << c.what;
    }
}

// A picture in a page whose sampling changes, whose owner asks for a texture of its own, or
// that a program state binds by itself keeps drawing its own pixels.
TEST_F(PictureAtlasTest, APictureLeavesItsPageWhenItMustAndDrawsTheSame) {
    struct Case {
        const char* what;
        std::function<void(Sprite*)> change;
        bool stillInPage;
    } cases[] = {
        {"sampling made blocky", [](Sprite* s) { s->getTexture()->setAliasTexParameters(); }, true},
        {"a texture of its own asked for", [](Sprite* s) { s->getTexture()->setOwnTexture(true); }, false},
        {"bound by a program state",
         [](Sprite* s) {
             GLProgramState* state = GLProgramState::create(
                 GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
             state->setUniformTexture("u_texture", s->getTexture());
             s->setGLProgramState(state);
         },
         false},
    };
    for (const Case& c : cases) {
        auto build = [&](Scene* scene) {
            Sprite* p = placed(scene, "pattern.png", 300, 400);
            p->setScale(25.3f);  // no texel boundary on a pixel centre
            placed(scene, "neighbour.png", 600, 600);
        };
        // The reference: the change made before the first draw, without pages.
        const std::vector<uint8_t> own = drawn(false, [&](Scene* scene) {
            build(scene);
            c.change(static_cast<Sprite*>(scene->getChildren().at(1)));
        });
        drawn(true, build);
        auto* sprite = static_cast<Sprite*>(director()->getRunningScene()->getChildren().at(1));
        Texture2D* picture = sprite->getTexture();
        ASSERT_TRUE(picture->isInPage()) << c.what;
        c.change(sprite);
        step(1);
        drawFrame();
        EXPECT_EQ(differing(own, frame()), 0u) << c.what;
        EXPECT_EQ(picture->isInPage(), c.stillInPage) << c.what;
        EXPECT_TRUE(picture->isUploaded()) << c.what;
    }
}

TEST_F(PictureAtlasTest, PagesAreAddedWhenFullAndGivenBackWhenEmpty) {
    renderer()->setPictureAtlas(true);
    // Nine pictures of the largest size fill a page (three rows of three with their borders).
    const int side = PictureAtlas::kMaxPictureSide;
    std::vector<uint8_t> rgba(size_t(side) * side * 4, 255);
    auto* scene = Scene::create();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 10; ++i) {
        rgba[0] = static_cast<uint8_t>(i);
        Texture2D* t = Texture2D::createWithData(rgba.data(), side, side, true);
        Sprite* s = Sprite::createWithTexture(t);
        s->setScale(0.05f);
        s->setPosition(50 + 40 * i, 50);
        scene->addChild(s);
        sprites.push_back(s);
        // A plain colour fill after each picture draws from the white block of its page.
        auto* fill = LayerColor::create(Color4B(0, 0, 200, 255), 10, 10);
        fill->setPosition(45 + 40 * i, 100);
        scene->addChild(fill);
    }
    director()->replaceScene(scene);
    step(1);
    drawFrame();
    const size_t pagesWithAll = renderer()->picturePageCount();
    for (Sprite* s : sprites) EXPECT_TRUE(s->getTexture()->isInPage());
    EXPECT_EQ(drawCalls(), 2) << "the tenth picture is in a second page, the fills in the batch of theirs";
    EXPECT_EQ(pixel(50 + 40 * 9, 50), Color4B(255, 255, 255, 255));
    EXPECT_EQ(pixel(50 + 40 * 9, 105), Color4B(0, 0, 200, 255));
    EXPECT_EQ(pixel(50, 105), Color4B(0, 0, 200, 255));

    // The tenth picture's page empties when it goes; the page is given back before the next
    // frame is drawn.
    sprites.back()->removeFromParent();
    sprites.pop_back();
    step(1);
    drawFrame();
    EXPECT_EQ(renderer()->picturePageCount(), pagesWithAll - 1);
    EXPECT_EQ(drawCalls(), 1);
    EXPECT_EQ(pixel(50 + 40 * 9, 105), Color4B(0, 0, 200, 255));
}

TEST_F(PictureAtlasTest, RenderTargetsAndLargePicturesKeepTexturesOfTheirOwn) {
    renderer()->setPictureAtlas(true);
    const int side = PictureAtlas::kMaxPictureSide + 1;
    pictures.write("large.png", side, 8, Color4B(0, 200, 0, 255));
    auto* scene = Scene::create();
    placed(scene, "large.png", 400, 300);
    Texture2D* target = Texture2D::createRenderTarget(16, 16);
    Sprite* canvas = Sprite::createWithTexture(target);
    canvas->setPosition(100, 100);
    scene->addChild(canvas);
    director()->replaceScene(scene);
    step(1);
    drawFrame();
    auto* large = static_cast<Sprite*>(scene->getChildren().at(0))->getTexture();
    EXPECT_FALSE(large->isInPage());
    EXPECT_TRUE(large->isUploaded());
    EXPECT_FALSE(target->isInPage());
    EXPECT_TRUE(near(pixel(400, 300), Color4B(0, 200, 0, 255))) << str(pixel(400, 300));
}
