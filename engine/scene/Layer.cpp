/*
 * Provides a node that starts out as large as the window, and a variant that fills its area with
 * one colour. A plain layer takes its size in init(); the coloured one is given its size and
 * colour by initWithColor(), which draw() then paints as a solid rectangle.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2(0.5f, 0.5f);
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    setContentSize(Size(width, height));
    // draw() reads the displayed values, so they are set together with the real ones and the
    // colour holds from the start.
    _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
    _realOpacity = _displayedOpacity = color.a;
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    if (renderer) renderer->drawSolidRect(transform, _contentSize, Color4B(_displayedColor, _displayedOpacity),
                                          Renderer::globalZOf(this));
}

}  // namespace engine
