// Global z sorts whole subtrees: the child of a lifted node is drawn, and asked for touches,
// with its parent's global z.
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

class GlobalZOrder : public testsupport::Headless {
protected:
    // Hangs a plain node under parent with a listener that claims and swallows, so one tap adds
    // one name: that of the listener asked first. The list is held by reference and must outlive
    // the taps.
    Node* withListener(Node* parent, const std::string& name, std::vector<std::string>& asked) {
        auto* n = Node::create();
        parent->addChild(n);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [&asked, name](Touch*, Event*) {
            asked.push_back(name);
            return true;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }
};

TEST_F(GlobalZOrder, ChildOfALiftedNodeIsAskedBeforeLaterSiblingsOfItsParent) {
    auto* scene = Scene::create();
    auto* lifted = Layer::create();
    auto* later = Layer::create();
    scene->addChild(lifted);
    scene->addChild(later);
    std::vector<std::string> asked;
    Node* child = withListener(lifted, "child of lifted", asked);
    withListener(later, "later", asked);
    runScene(scene);

    // With both global z values at 0 the tree order decides: later was added after lifted, is
    // drawn over it and is asked first.
    tap(10, 10);
    ASSERT_EQ(asked, std::vector<std::string>{"later"});

    lifted->setGlobalZOrder(100);
    asked.clear();
    tap(10, 10);
    EXPECT_EQ(asked, std::vector<std::string>{"child of lifted"});
    // The lift is inherited, not copied: the child works out 100 from its parent while its own
    // value stays 0.
    EXPECT_FLOAT_EQ(child->getEffectiveGlobalZOrder(), 100.f);
    EXPECT_FLOAT_EQ(child->getGlobalZOrder(), 0.f);
}

}  // namespace
