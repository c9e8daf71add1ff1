#include "engine/render/UploadAhead.h"

#include <chrono>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

void gather(Node* node, DrawResources& out) {
    node->listDrawResources(out);
    for (Node* child : node->getChildren()) gather(child, out);
}

}  // namespace

void listDrawResourcesOfTree(Node* root, DrawResources& out) {
    if (root) gather(root, out);
}

double UploadAhead::steadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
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
    _totalPieces += _lastPieces;
    return _lastPieces;
}

}  // namespace engine
