/*
 * Draws a node's content through a stencil: visit opens a clip, draws the stencil into it,
 * switches to the content and closes it. A stencil without a parent gets no lifecycle calls from a
 * tree, so this node passes its own on. _stencilEntered records that this node entered the
 * stencil, and only then does it send the matching exit calls.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/UploadAhead.h"
#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() {
    auto* c = new ClippingNode();
    if (!c->init()) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    if (!c->init(stencil)) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    _alphaThreshold = 1.f;
    _inverted = false;
    return true;
}

ClippingNode::~ClippingNode() {
    if (_stencilEntered && _stencil && _stencil->isRunning()) _stencil->onExit();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil.get()) return;
    // The old stencil must get its exit calls before the assignment below, which may drop the last
    // reference to it.
    if (_stencilEntered && _stencil) {
        if (_stencil->isRunning()) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
        _stencilEntered = false;
    }
    _stencil = stencil;
    // While this node runs, its own onEnter has already passed, so a new parentless stencil is
    // entered here.
    if (_running && ownsStencilLife() && !_stencil->isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
        _stencilEntered = true;
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (ownsStencilLife() && !_stencil->isRunning()) {
        _stencil->onEnter();
        _stencilEntered = true;
    }
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencilEntered && _stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // The stencil leaves before the node, the reverse of the order on entering.
    if (_stencilEntered && _stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencilEntered && _stencil && _stencil->isRunning()) _stencil->onExit();
    _stencilEntered = false;
    Node::onExit();
}

void ClippingNode::visitContent(Renderer* renderer, const AffineTransform& t, uint32_t flags) {
    // The loop below stops at the first child with z order 0 or more, so it needs sorted children.
    // With orders -2, -1, 0 and 3, two are drawn before the node itself and two after.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i) _children[i]->visit(renderer, t, flags);
    draw(renderer, t, flags);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, t, flags);
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
    if (!_visible || !renderer || _visiting) return;
    // The guard clears the flag on every return below, including the early one without a stencil.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(_visiting);
    AffineTransform t = parentTransform.concat(getNodeToParentTransform());
    if (!_stencil || !_stencil->isVisible()) {
        // Nothing to clip to: everything is outside the stencil.
        if (_inverted) visitContent(renderer, t, parentFlags);
        return;
    }
    // The order is fixed: what is drawn before beginClipContent forms the stencil, what follows is
    // clipped by it, and endClip must close each beginClip.
    renderer->beginClip(Renderer::globalZOf(this), _alphaThreshold, _inverted);
    _stencil->visit(renderer, t, parentFlags);
    renderer->beginClipContent();
    visitContent(renderer, t, parentFlags);
    renderer->endClip();
}

// The children are not listed here because the tree walk reaches them itself; it would not reach a
// parentless stencil.
void ClippingNode::listDrawResources(DrawResources& out) {
    // A stencil in a tree of its own is drawn by this node only.
    if (_stencil && !_stencil->getParent()) listDrawResourcesOfTree(_stencil.get(), out);
}

}  // namespace engine
