#pragma once
// Hit-testing helpers shared by the touch-driven widgets (menus, sliders).
#include <cmath>

#include "engine/scene/Node.h"

namespace engine::hittest {

/// The world point in the node's space; false when the node is squeezed flat (a zero scale
/// somewhere above or on it), so that nothing can be hit.
inline bool worldToNode(const Node* node, const Vec2& world, Vec2* out) {
    AffineTransform t = node->getNodeToWorldTransform();
    float det = t.a * t.d - t.b * t.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    *out = t.inverted().apply(world);
    return true;
}

/// True when the node and every node above it are visible.
inline bool visibleWithAncestors(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace engine::hittest
