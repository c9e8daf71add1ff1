/*
 * Checks the basic loop end to end: a scene becomes the running one, and stepping it carries a
 * node's action through.
 */
#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "tests/support/Headless.h"

using namespace engine;

class Smoke : public testsupport::Headless {};

TEST_F(Smoke, SceneRunsAndActionMoves) {
    auto* scene = Scene::create();
    auto* node = Node::create();
    scene->addChild(node);
    runScene(scene);
    EXPECT_EQ(director()->getRunningScene(), scene);
    node->runAction(MoveTo::create(1.0f, Vec2(60, 0)));
    // The steps must outlast the one-second move, since the checks below expect its end position
    // and no action left.
    step(61);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
