#pragma once
// Shows part of a sprite's picture by a percentage (0..100):
// - bar: a rectangle growing from the midpoint; the bar change rate says per axis how much
//   the percentage changes the size (1: from nothing to full, 0: always full);
// - radial: a sweep around the midpoint starting straight up, clockwise (counter-clockwise
//   when reversed).
// The sprite is drawn in the timer's own space as it would be at the origin (its position is
// not used); its colour and opacity tint the shown part.
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    /// nullptr without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    void setType(Type type);
    float getPercentage() const { return _percentage; }
    /// Clamped to 0..100.
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite.get(); }
    void setSprite(Sprite* sprite);
    bool isReverseDirection() const { return _reverseDirection; }
    void setReverseDirection(bool reverse);
    void setReverseProgress(bool reverse) { setReverseDirection(reverse); }
    /// Each coordinate clamped to 0..1 (fractions of the picture).
    const Vec2& getMidpoint() const { return _midpoint; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setBarChangeRate(const Vec2& rate);

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    /// The outline of the shown part in fractions of the picture (x from the left, y from
    /// the bottom): a rectangle for a bar, a fan around the midpoint for radial.
    std::vector<Vec2> getShownPolygon() const;

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    void listDrawResources(DrawResources& out) override;

protected:
    ProgressTimer() = default;
    Vertex vertexAt(const Vec2& fraction) const;
    void shownPolygon(std::vector<Vec2>& out) const;

    std::vector<Vec2> _polygon;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;

    RefPtr<Sprite> _sprite;
    Type _type = Type::RADIAL;
    float _percentage = 0.f;
    bool _reverseDirection = false;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.f, 1.f};
};

}  // namespace engine
