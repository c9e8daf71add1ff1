/*
 * Gives a null node a global z of 0, and skips rendering when the director has no renderer.
 */
#include "engine/render/Renderer.h"

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace engine {

float Renderer::globalZOf(const Node* node) { return node ? node->getEffectiveGlobalZOrder() : 0.f; }

void Renderer::renderQueued() {
    if (Renderer* r = Director::getInstance()->getRenderer()) r->render();
}

}  // namespace engine
