#include "engine/render/DriverWarmUp.h"

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// A tiny picture, opaque or with a see-through corner: sides of a power of two or not (the
// driver samples those apart), like screen-size backgrounds, 256 x 256 pieces and placeholders;
// with a texture of its own (as large pictures are drawn) or in a shared page (as small ones).
Texture2D* tinyPicture(int width, int height, bool opaque, bool own) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
    if (!opaque) rgba[3] = 0, rgba[0] = rgba[1] = rgba[2] = 0;
    Texture2D* texture = Texture2D::createWithData(rgba.data(), width, height, true);
    if (texture) texture->setOwnTexture(own);
    return texture;
}

}  // namespace

void forEachWarmUpPicture(const std::function<void(Texture2D* picture)>& each) {
    const int sides[][2] = {{4, 4}, {6, 6}, {6, 4}, {4, 6}};
    for (bool own : {true, false})
        for (const auto& side : sides)
            for (bool opaque : {true, false})
                for (bool smooth : {true, false}) {
                    Texture2D* texture = tinyPicture(side[0], side[1], opaque, own);
                    if (!texture) continue;
                    if (smooth)
                        texture->setAntiAliasTexParameters();
                    else
                        texture->setAliasTexParameters();
                    each(texture);
                }
}

namespace {

// Everything the scenes draw with, each a few pixels in the frame's corner.
Node* warmUpContent(const WarmUpAddition& addition) {
    Node* root = Node::create();
    root->addChild(LayerColor::create(Color4B(255, 255, 255, 255), 4, 4));
    root->addChild(LayerColor::create(Color4B(255, 255, 255, 128), 4, 4));
    const BlendFunc blends[] = {BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                BlendFunc::ADDITIVE, BlendFunc::DISABLE, BlendFunc{GLBlend::ZERO, GLBlend::SRC_ALPHA}};
    forEachWarmUpPicture([&](Texture2D* texture) {
        for (const BlendFunc& blend : blends) {
            Sprite* s = Sprite::createWithTexture(texture);
            s->setAnchorPoint(Vec2(0, 0));
            s->setBlendFunc(blend);
            root->addChild(s);
            // The standard blend of a sprite drawn see-through as well as whole.
            if (blend == BlendFunc::ALPHA_PREMULTIPLIED) {
                Sprite* faded = Sprite::createWithTexture(texture);
                faded->setAnchorPoint(Vec2(0, 0));
                faded->setOpacity(128);
                root->addChild(faded);
            }
        }
    });
    // Clipped groups: stencils with and without an alpha threshold, shown inside and outside,
    // their pictures with textures of their own and in pages.
    for (bool own : {true, false})
        for (float threshold : {1.f, 0.5f})
            for (bool inverted : {false, true}) {
                Sprite* stencil = Sprite::createWithTexture(tinyPicture(4, 4, false, own));
                stencil->setAnchorPoint(Vec2(0, 0));
                ClippingNode* clip = ClippingNode::create(stencil);
                clip->setAlphaThreshold(threshold);
                clip->setInverted(inverted);
                Sprite* content = Sprite::createWithTexture(tinyPicture(6, 6, true, own));
                content->setAnchorPoint(Vec2(0, 0));
                clip->addChild(content);
                clip->addChild(LayerColor::create(Color4B(255, 255, 255, 128), 4, 4));
                root->addChild(clip);
            }
    if (addition) addition(root);
    return root;
}

}  // namespace

void warmUpDriver(Renderer* renderer, const WarmUpAddition& addition) {
    if (!renderer) return;
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(warmUpContent(addition));
    renderer->renderScene(scene.get());
    // The same into a picture (render textures are another kind of target).
    RefPtr<RenderTexture> target = RenderTexture::create(16, 16);
    if (target) {
        RefPtr<Node> content = warmUpContent(addition);
        target->beginWithClear(0, 0, 0, 0);
        target->visitNode(content.get());
        target->end();
    }
}

}  // namespace engine
