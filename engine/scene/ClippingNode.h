#pragma once
// Draws its children only where its stencil node has pixels (with the alpha threshold below 1:
// only pixels whose alpha is above it), or, inverted, only where it has none. The stencil is
// drawn with the clipping node's transform as its parent's; it may at the same time be an
// ordinary child elsewhere in the scene, and it can be swapped at any time. Without a visible
// stencil nothing is shown (inverted: everything).
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);

    Node* getStencil() const { return _stencil.get(); }
    void setStencil(Node* stencil);
    /// 0..1; 1 (the default) lets every drawn stencil pixel count.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    void listDrawResources(DrawResources& out) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    ~ClippingNode() override;

protected:
    ClippingNode() = default;
    /// A stencil without a parent of its own runs with the clipping node.
    bool ownsStencilLife() const { return _stencil && !_stencil->getParent(); }
    void visitContent(Renderer* renderer, const AffineTransform& transform, uint32_t flags);

    RefPtr<Node> _stencil;
    float _alphaThreshold = 1.f;
    bool _inverted = false;
    bool _stencilEntered = false;
    bool _visiting = false;  // a stencil holding its own clipping node draws it only once
};

}  // namespace engine
