#include "engine/render/UploadAhead.h"

#include <time.h>

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

void gather(Node* node, DrawResources& out) {
    node->listDrawResources(out);
    for (Node* child : node->getChildren()) gather(child, out);
}

// The nodes a draw of the tree reaches, in tree order; a clipping node stands for what it clips.
// The root counts as shown: a transition hides its incoming scene until it shows it.
void gatherShown(Node* node, std::vector<Node*>& out, bool root = false) {
    if (!root && !node->isVisible()) return;
    out.push_back(node);
    if (dynamic_cast<ClippingNode*>(node)) return;
    for (Node* child : node->getChildren()) gatherShown(child, out);
}

}  // namespace

void listDrawResourcesOfTree(Node* root, DrawResources& out) {
    if (root) gather(root, out);
}

double UploadAhead::threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

int UploadAhead::step(Node* root, Renderer* renderer, double deadline, const Clock& clock) {
    _lastPieces = 0;
    if (!root || !renderer || !clock) return 0;
    bool over = clock() >= deadline;
    auto done = [&] {
        ++_lastPieces;
        over = clock() >= deadline;
    };
    // What a build makes (a text's picture) is listed by the next walk.
    for (bool again = true; again && !over;) {
        again = false;
        _resources.clear();
        listDrawResourcesOfTree(root, _resources);
        for (size_t i = 0; i < _resources.builds.size() && !over; ++i)
            if (_resources.builds[i]->buildAhead()) {
                done();
                again = true;
            }
        // Programs before pictures: a build is one piece however many nodes share the program.
        for (size_t i = 0; i < _resources.programs.size() && !over; ++i)
            if (renderer->prepareProgram(_resources.programs[i])) done();
        for (size_t i = 0; i < _resources.textures.size() && !over; ++i)
            if (renderer->prepareTexture(_resources.textures[i])) done();
    }
    // Once every picture is on the GPU, the driver's own work of a first draw: the nodes drawn
    // unseen, a few at a time (a picture still being decoded would hold such a draw up). A draw
    // of a new state can compile for several milliseconds: such draws start only early in the
    // budget, so the frame stays near it even then.
    const double unseenDeadline = deadline - kUnseenDrawMarginMs;
    if (over || clock() >= unseenDeadline) return finish();
    for (Texture2D* texture : _resources.textures)
        if (texture->isDecoding()) return finish();
    if (root != _unseenRoot) {
        _unseenRoot = root;
        _unseenNext = 0;
    }
    _shown.clear();
    gatherShown(root, _shown, true);
    while (!over && clock() < unseenDeadline && _unseenNext < _shown.size()) {
        const size_t n = std::min(kNodesPerUnseenDraw, _shown.size() - _unseenNext);
        if (!renderer->drawUnseen(&_shown[_unseenNext], n)) break;
        _unseenNext += n;
        ++_unseenDraws;
        over = clock() >= deadline;
    }
    return finish();
}

int UploadAhead::finish() {
    _totalPieces += _lastPieces;
    return _lastPieces;
}

void UploadAhead::forgetScene() {
    _unseenRoot = nullptr;
    _unseenNext = 0;
    _shown.clear();
}

}  // namespace engine
