/*
 * Works out which polygon of a sprite's picture a percentage shows, and draws it with the sprite's
 * own texture. draw() asks shownPolygon() for an outline in fractions of the picture, maps each
 * point through vertexAt() onto the sprite's quad, and indexes the points as two triangles for a
 * bar or as a fan about the midpoint for a radial sweep. The setters for type, percentage,
 * direction, midpoint and rate just store their value, so the outline is computed afresh at each
 * draw.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/render/UploadAhead.h"
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

Vec2 clamp01(const Vec2& v) { return {std::clamp(v.x, 0.f, 1.f), std::clamp(v.y, 0.f, 1.f)}; }

// Blends position and texture coordinates only; whatever else a vertex holds is taken from a.
Vertex lerp(const Vertex& a, const Vertex& b, float t) {
    Vertex v = a;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    return v;
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    if (!p->initWithSprite(sprite)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite) return false;
    _anchorPoint = Vec2(0.5f, 0.5f);
    _percentage = 0.f;
    _type = Type::RADIAL;
    _reverseDirection = false;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1.f, 1.f);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setType(Type type) { _type = type; }
void ProgressTimer::setPercentage(float p) { _percentage = std::clamp(p, 0.f, 100.f); }
void ProgressTimer::setReverseDirection(bool r) { _reverseDirection = r; }
void ProgressTimer::setMidpoint(const Vec2& m) { _midpoint = clamp01(m); }
void ProgressTimer::setBarChangeRate(const Vec2& r) { _barChangeRate = clamp01(r); }

void ProgressTimer::setSprite(Sprite* sprite) {
    // Null is ignored, so a sprite once set can be replaced but not removed.
    if (!sprite || sprite == _sprite.get()) return;
    _sprite = sprite;
    setContentSize(sprite->getContentSize());
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    // The vertices drawn come from the sprite's quad, so the tint has to be handed on to the
    // sprite.
    if (_sprite) _sprite->setColor(color);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (_sprite) _sprite->setOpacity(opacity);
}

std::vector<Vec2> ProgressTimer::getShownPolygon() const {
    std::vector<Vec2> poly;
    shownPolygon(poly);
    return poly;
}

void ProgressTimer::shownPolygon(std::vector<Vec2>& poly) const {
    poly.clear();
    float alpha = _percentage / 100.f;
    if (alpha <= 0.f) return;
    if (_type == Type::BAR) {
        // Per axis the shown extent is 1 - rate + rate * alpha, placed about the midpoint.
        float ex = 1.f - _barChangeRate.x + _barChangeRate.x * alpha;
        float ey = 1.f - _barChangeRate.y + _barChangeRate.y * alpha;
        // The part not shown is split by the midpoint: with rate 1, 40 percent and midpoint x
        // 0.25, ex is 0.4, x0 is 0.25 * 0.6 = 0.15 and x1 is 0.55.
        float x0 = _midpoint.x * (1.f - ex), y0 = _midpoint.y * (1.f - ey);
        float x1 = x0 + ex, y1 = y0 + ey;
        // draw() relies on this order around the rectangle for its fixed indices.
        for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}) poly.push_back(p);
        return;
    }
    const Vec2 m = _midpoint;
    float sweep = kTwoPi * std::min(alpha, 1.f);
    float dir = _reverseDirection ? -1.f : 1.f;
    // Angle of a point seen from the midpoint, measured from straight up in the sweep's sense.
    auto angleOf = [&](const Vec2& p) {
        // With x as the first argument the angle is 0 straight up. From a centred midpoint the
        // corner (1, 1) gives pi/4, and (0, 1) gives -pi/4, which becomes 7pi/4.
        float a = std::atan2(dir * (p.x - m.x), p.y - m.y);
        if (a < 0.f) a += kTwoPi;
        return a;
    };
    poly.push_back(m);
    poly.push_back({m.x, 1.f});
    struct Corner {
        float angle;
        Vec2 p;
    };
    Corner corners[4];
    size_t count = 0;
    for (Vec2 c : {Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}, Vec2{0, 1}}) {
        // A corner that is the midpoint has no direction.
        if (c == m) continue;
        float a = angleOf(c);
        // Both bounds are strict: a corner at angle 0 is the start point already added, and one
        // exactly at the sweep's edge is added below as the exit point.
        if (a > 0.f && a < sweep) corners[count++] = {a, c};
    }
    // The loop lists the corners clockwise, but a reversed sweep meets them the other way round.
    std::sort(corners, corners + count, [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    for (size_t i = 0; i < count; ++i) poly.push_back(corners[i].p);
    if (alpha >= 1.f) {
        poly.push_back({m.x, 1.f});  // closes the full sweep
        return;
    }
    // Where the sweep's edge leaves the picture.
    Vec2 d{dir * std::sin(sweep), std::cos(sweep)};
    float t = std::numeric_limits<float>::max();
    // The nearest side that d heads for gives t; components close to zero are skipped rather than
    // divided by. At 25 percent from the centre d is about (1, 0), so t is 0.5 and the edge leaves
    // at (1, 0.5).
    if (d.x > 1e-6f) t = std::min(t, (1.f - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (0.f - m.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.f - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (0.f - m.y) / d.y);
    if (t == std::numeric_limits<float>::max()) t = 0.f;
    poly.push_back(clamp01({m.x + d.x * t, m.y + d.y * t}));
}

Vertex ProgressTimer::vertexAt(const Vec2& f) const {
    const Quad& q = _sprite->getQuad();
    Vertex bottom = lerp(q.bl, q.br, f.x);
    Vertex top = lerp(q.tl, q.tr, f.x);
    return lerp(bottom, top, f.y);
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    if (!renderer || !_sprite) return;
    // Scratch lists kept with the node: a frame of a timer allocates nothing.
    std::vector<Vec2>& poly = _polygon;
    shownPolygon(poly);
    // At 0 percent the outline is empty and drawing stops here.
    if (poly.size() < 3) return;
    std::vector<Vertex>& verts = _vertices;
    verts.clear();
    for (const Vec2& p : poly) verts.push_back(vertexAt(p));
    std::vector<uint16_t>& idx = _indices;
    idx.clear();
    if (_type == Type::BAR) {
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) idx.push_back(i);
    } else {
        // The fan shares point 0, the midpoint. At 25 percent from the centre there are four
        // points (midpoint, top, corner, exit), so two triangles.
        for (size_t i = 1; i + 1 < poly.size(); ++i) {
            idx.push_back(0);
            idx.push_back(static_cast<uint16_t>(i));
            idx.push_back(static_cast<uint16_t>(i + 1));
        }
    }
    DrawState s;
    s.texture = _sprite->getTexture();
    s.blend = _sprite->getBlendFunc();
    s.globalZ = Renderer::globalZOf(this);
    renderer->drawTriangles(transform, verts.data(), verts.size(), idx.data(), idx.size(), s);
}

void ProgressTimer::listDrawResources(DrawResources& out) {
    if (_sprite) _sprite->listDrawResources(out);
}

}  // namespace engine
