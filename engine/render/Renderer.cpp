#include "engine/render/Renderer.h"

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace engine {

float Renderer::globalZOf(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (n->getGlobalZOrder() != 0.f) return n->getGlobalZOrder();
    return 0.f;
}

void Renderer::renderQueued() {
    if (Renderer* r = Director::getInstance()->getRenderer()) r->render();
}

}  // namespace engine
