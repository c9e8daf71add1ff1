// The start-up warm-up of the GL driver draws nothing a player sees: the frames after it, and
// render textures made after it, are exactly those of a renderer that never warmed up.
#include <vector>

#include "engine/render/DriverWarmUp.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Offscreen.h"

using namespace engine;

namespace {

class DriverWarmUp : public testsupport::Offscreen {
protected:
    // A scene with a see-through corner, a picture and a render texture drawn into.
    std::vector<Color4B> drawScene() {
        auto* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(20, 40, 60, 255), 300, 300));
        auto* s = Sprite::create("pic.png");
        s->setPosition(150, 150);
        scene->addChild(s);
        RenderTexture* canvas = RenderTexture::create(64, 64);
        canvas->setPosition(400, 400);
        canvas->begin();
        canvas->end();
        scene->addChild(canvas);
        runScene(scene);
        drawFrame();
        std::vector<Color4B> probes;
        for (int y : {0, 2, 5, 150, 399, 400, 430, 1023})
            for (int x : {0, 2, 5, 150, 399, 400, 430, 767}) probes.push_back(pixel(x, y));
        return probes;
    }
};

TEST_F(DriverWarmUp, LeavesNoTraceInTheFramesAfterIt) {
    pictures.write("pic.png", 40, 40, [](int x, int y) { return Color4B(200, uint8_t(x * 6), uint8_t(y * 6), x < 10 ? 128 : 255); });
    const std::vector<Color4B> before = drawScene();
    warmUpDriver(renderer());
    warmUpDriver(nullptr);  // nothing to warm: nothing happens
    const std::vector<Color4B> after = drawScene();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i], after[i]) << i << ": " << testsupport::str(before[i]) << " then " << testsupport::str(after[i]);
    EXPECT_FALSE(logs.contains("GL error")) << logs.dump();
}

}  // namespace
