/*
 * Small helpers that keep no state of their own: conversions between layers go through world
 * space, and the sound throttle uses an action on the guard node as its timer. boxIn is built on
 * pointIn; the others stand alone.
 */
#include "levels/care/CareTools.h"

#include <algorithm>
#include <array>

#include "engine/actions/Actions.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"

namespace care {

engine::Vec2 pointIn(const engine::Vec2& point, const engine::Node* from, const engine::Node* to) {
    // With a node missing, or both spaces the same, the point comes back unchanged.
    if (!from || !to || from == to) return point;
    return to->convertToNodeSpace(from->convertToWorldSpace(point));
}

engine::Rect boxIn(const engine::Node* node, const engine::Node* space) {
    if (!node) return {};
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    if (!parent || parent == space) return box;
    const std::array<engine::Vec2, 4> corners = {
        engine::Vec2(box.getMinX(), box.getMinY()), engine::Vec2(box.getMaxX(), box.getMinY()),
        engine::Vec2(box.getMinX(), box.getMaxY()), engine::Vec2(box.getMaxX(), box.getMaxY())};
    // The extremes start at a real corner; starting at zero would stretch a box that lies away
    // from the origin. All four corners count, since under a rotation the extremes can fall on
    // different ones.
    engine::Vec2 lo = pointIn(corners[0], parent, space), hi = lo;
    for (const engine::Vec2& c : corners) {
        const engine::Vec2 p = pointIn(c, parent, space);
        lo = engine::Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = engine::Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

unsigned playThrottled(engine::Node* guard, const std::string& file, float seconds) {
    if (!guard || isBusy(guard)) return 0;
    holdFor(guard, seconds);
    return playSound(file);
}

void flyBack(engine::Node* picture, const engine::Vec2& target, std::function<void()> arrived) {
    // Without a picture the callback still runs, at once, so the caller's chain goes on.
    if (!picture) {
        if (arrived) arrived();
        return;
    }
    picture->stopAllActions();
    // Hiding comes before parking so that the jump away is not seen.
    picture->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::MoveTo::create(kFlyBackSeconds, target)), engine::Hide::create(),
        engine::Place::create(engine::Vec2(kParkedCoordinate, kParkedCoordinate)),
        engine::CallFunc::create([arrived = std::move(arrived)] {
            if (arrived) arrived();
        })));
}

engine::ProgressTimer* createWaterColumn(engine::Node* parent, const std::string& picture,
                                         const engine::Vec2& position, int zOrder, const engine::Vec2& anchor) {
    if (!parent) return nullptr;
    engine::ProgressTimer* water = engine::ProgressTimer::create(engine::Sprite::create(picture));
    if (!water) return nullptr;
    water->setType(engine::ProgressTimer::Type::BAR);
    // Midpoint y 0 pins the lower edge and the change rate (0, 1) varies the height alone: at 25
    // percent the lowest quarter shows.
    water->setMidpoint(engine::Vec2(0.f, 0.f));
    water->setBarChangeRate(engine::Vec2(0.f, 1.f));
    water->setAnchorPoint(anchor);
    water->setPosition(position);
    water->setPercentage(0.f);
    parent->addChild(water, zOrder);
    return water;
}

}  // namespace care
