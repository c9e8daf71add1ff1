#pragma once
// What the care levels (the pedicure, the manicure) play the same way: tool tips tested against
// targets that live in another, zoomed layer, tool sounds throttled by a guard node, a tool
// picture that flies back onto its panel icon, and the water column that fills a tube from the
// bottom. (The own menu button of these levels is the level template's.)
#include <functional>
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
class ProgressTimer;
class Sprite;
}  // namespace engine

namespace care {

/// A point of `from`'s space in `to`'s space.
engine::Vec2 pointIn(const engine::Vec2& point, const engine::Node* from, const engine::Node* to);
/// The node's bounding box (in its parent's space) as it stands in `space`: the box around its
/// four corners. A tool tip of the level layer is compared with targets of a zoomed play area
/// this way, so a hit lands where the target is drawn.
engine::Rect boxIn(const engine::Node* node, const engine::Node* space);

/// Plays the effect only while the guard runs no action, and then keeps the guard busy for the
/// seconds: a sound that must not repeat too often. Returns the effect id, 0 when held back.
unsigned playThrottled(engine::Node* guard, const std::string& file, float seconds);

/// How long a tool takes to fly back onto its icon.
inline constexpr float kFlyBackSeconds = 0.3f;
/// The tool picture stops, moves back-in eased onto `target` (in its parent's space), hides,
/// is parked, and then `arrived` runs.
void flyBack(engine::Node* picture, const engine::Vec2& target, std::function<void()> arrived);

/// A water column: a bar progress timer of the picture that fills from the bottom up, anchored
/// at its bottom centre unless told otherwise, empty, added to the parent.
engine::ProgressTimer* createWaterColumn(engine::Node* parent, const std::string& picture,
                                         const engine::Vec2& position, int zOrder,
                                         const engine::Vec2& anchor = engine::Vec2(0.5f, 0.f));

}  // namespace care
