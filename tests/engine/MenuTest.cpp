// Menus: which touches a menu claims and swallows, when an item is activated, the pressed and
// disabled looks, hit tests through moved, scaled and squeezed spaces, and the layouts.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"
#include "tests/support/Pictures.h"

using namespace engine;

namespace {

// Nothing exists until a test calls build(). The touch calls inherited from Headless then drive
// the tree, and activated and underBegan tell where each touch ended up.
class MenuFixture : public testsupport::Headless {
public:
    Layer* holderOf() const { return holder; }

protected:
    void SetUp() override {
        Headless::SetUp();
        pictures.write("btn.png", 100, 50, Color4B(255, 0, 0, 255));
        pictures.write("btn_sel.png", 100, 50, Color4B(0, 255, 0, 255));
        pictures.write("btn_dis.png", 100, 50, Color4B(90, 90, 90, 255));
    }

    // The callback appends the item's tag to activated, so a test can compare the order of
    // activations as a list. A sender that is no Node shows up as "?", which no test expects.
    MenuItemImage* item(int tag, Vec2 at) {
        auto* i = MenuItemImage::create("btn.png", "btn_sel.png", "btn_dis.png",
                                        [this](Ref* sender) {
                                            auto* n = dynamic_cast<Node*>(sender);
                                            activated.push_back(n ? std::to_string(n->getTag()) : "?");
                                        });
        i->setTag(tag);
        i->setPosition(at);
        return i;
    }

    /// A scene with a layer underneath that takes every touch offered to it, and above it a
    /// layer holding the menu with item 7 at (200, 300) and item 8 at (400, 300), 100 x 50 each.
    void build() {
        scene = Scene::create();
        // The catcher sits on the scene and the menu's layer is added at order 1, so the menu is
        // offered a touch first and underBegan counts what it lets through.
        addTouchCatcher(scene, &underBegan);
        holder = Layer::create();
        scene->addChild(holder, 1);
        a = item(7, Vec2(200, 300));
        b = item(8, Vec2(400, 300));
        menu = Menu::create(a, b, nullptr);
        holder->addChild(menu);
        runScene(scene);
    }

    testsupport::Pictures pictures;
    Scene* scene = nullptr;
    Layer* holder = nullptr;
    Menu* menu = nullptr;
    MenuItemImage* a = nullptr;
    MenuItemImage* b = nullptr;
    std::vector<std::string> activated;
    int underBegan = 0;
};

struct Step {
    char kind;  // 'p' press, 'm' move, 'r' release, 'c' cancel
    float x, y;
};

// One row of the table: setUp alters the built tree, then steps are played on touch 0. Each row
// has one press, so reachesUnder can stand for a count of 1 or 0.
struct TouchCase {
    const char* name;
    std::function<void(MenuFixture&, Menu*, MenuItem*)> setUp;
    std::vector<Step> steps;
    std::vector<std::string> activated;
    bool reachesUnder;  // the touch was not claimed by the menu
};

class MenuTouches : public MenuFixture, public ::testing::WithParamInterface<TouchCase> {};

auto none = [](MenuFixture&, Menu*, MenuItem*) {};

// Item 7 covers x 150 to 250 and y 275 to 325, so the corner (150, 275) hits and x 149 misses by
// one. At scale 2 it covers 100 to 300 by 250 to 350, which takes in (295, 340). With the menu
// moved up 100 the box spans y 375 to 425, so 300 misses and 400 hits. The claim is settled at the
// press: leaving, cancelling or disabling afterwards prevents activation but does not hand the
// touch to the layer below.
const TouchCase kTouchCases[] = {
    {"tap inside", none, {{'p', 200, 300}, {'r', 200, 300}}, {"7"}, false},
    {"tap on the box corner", none, {{'p', 150, 275}, {'r', 150, 275}}, {"7"}, false},
    {"tap just outside", none, {{'p', 149, 300}, {'r', 149, 300}}, {}, true},
    {"released outside", none, {{'p', 200, 300}, {'m', 600, 300}, {'r', 600, 300}}, {}, false},
    {"moved off and back", none, {{'p', 200, 300}, {'m', 600, 300}, {'m', 210, 310}, {'r', 210, 310}}, {"7"}, false},
    {"slid onto another item", none, {{'p', 200, 300}, {'m', 400, 300}, {'r', 400, 300}}, {}, false},
    {"cancelled", none, {{'p', 200, 300}, {'c', 200, 300}}, {}, false},
    {"disabled item", [](MenuFixture&, Menu*, MenuItem* i) { i->setEnabled(false); },
     {{'p', 200, 300}, {'r', 200, 300}}, {}, true},
    {"item disabled while pressed", none,
     {{'p', 200, 300}, {'d', 0, 0}, {'r', 200, 300}}, {}, false},
    {"hidden item", [](MenuFixture&, Menu*, MenuItem* i) { i->setVisible(false); },
     {{'p', 200, 300}, {'r', 200, 300}}, {}, true},
    {"hidden menu", [](MenuFixture&, Menu* m, MenuItem*) { m->setVisible(false); },
     {{'p', 200, 300}, {'r', 200, 300}}, {}, true},
    {"hidden ancestor", [](MenuFixture& f, Menu*, MenuItem*) { f.holderOf()->setVisible(false); },
     {{'p', 200, 300}, {'r', 200, 300}}, {}, true},
    {"menu disabled", [](MenuFixture&, Menu* m, MenuItem*) { m->setEnabled(false); },
     {{'p', 200, 300}, {'r', 200, 300}}, {}, true},
    {"item at scale 0", [](MenuFixture&, Menu*, MenuItem* i) { i->setScale(0); },
     {{'p', 200, 300}, {'r', 200, 300}}, {}, true},
    {"menu at scale 0", [](MenuFixture&, Menu* m, MenuItem*) { m->setScale(0); },
     {{'p', 384, 512}, {'r', 384, 512}}, {}, true},
    {"item scaled up", [](MenuFixture&, Menu*, MenuItem* i) { i->setScale(2); },
     {{'p', 295, 340}, {'r', 295, 340}}, {"7"}, false},
    {"menu moved: the old place misses", [](MenuFixture&, Menu* m, MenuItem*) { m->setPosition(0, 100); },
     {{'p', 200, 300}, {'r', 200, 300}}, {}, true},
    {"menu moved: the item moved with it", [](MenuFixture&, Menu* m, MenuItem*) { m->setPosition(0, 100); },
     {{'p', 200, 400}, {'r', 200, 400}}, {"7"}, false},
};

}  // namespace

TEST_P(MenuTouches, Table) {
    const TouchCase& c = GetParam();
    build();
    c.setUp(*this, menu, a);
    for (const Step& s : c.steps) {
        switch (s.kind) {
            case 'p': press(0, s.x, s.y); break;
            case 'm': move(0, s.x, s.y); break;
            case 'r': release(0, s.x, s.y); break;
            case 'c': cancel(0, s.x, s.y); break;
            // Not a touch: it disables the item between press and release, and the coordinates of
            // the step go unused.
            case 'd': a->setEnabled(false); break;
        }
    }
    EXPECT_EQ(activated, c.activated);
    EXPECT_EQ(underBegan, c.reachesUnder ? 1 : 0);
    // All rows end in a release or a cancel, after which no pressed look and no held item may
    // remain, whatever the outcome.
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuTouches, ::testing::ValuesIn(kTouchCases),
                         [](const ::testing::TestParamInfo<TouchCase>& info) {
                             // GoogleTest takes just letters, digits and underscores here, so "tap
                             // inside" becomes tap_inside. Rows that differ in punctuation alone
                             // would clash. The cast matters because isalnum is undefined for
                             // negative char values.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST_F(MenuFixture, SqueezedSceneIsHitWhereTheItemIsDrawn) {
    build();
    a->setPosition(200, 900);
    // With the anchor at the origin the squeeze pulls towards y 0: 900 x 0.75 = 675, while x stays
    // 200. Another anchor would shift the result.
    scene->setAnchorPoint(Vec2(0, 0));
    scene->setScale(1.f, 0.75f);
    // drawn at y 675 now; the unsqueezed place holds nothing
    Vec2 drawn = a->convertToWorldSpace(Vec2(50, 25));
    EXPECT_NEAR(drawn.y, 675.f, 1e-3f);
    // The squeezed box runs from y 656.25 to 693.75, so 900 would hit only if the menu ignored the
    // scene's scale.
    tap(200, 900);
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(underBegan, 1);
    tap(drawn);
    EXPECT_EQ(activated, std::vector<std::string>{"7"});
    // the squeezed box is 37.5 high: 20 above the centre is off it
    tap(drawn.x, drawn.y + 20);
    EXPECT_EQ(activated.size(), 1u);
    EXPECT_EQ(underBegan, 2);
}

TEST_F(MenuFixture, PressedAndDisabledLooks) {
    build();
    Node* normal = a->getNormalImage();
    Node* selected = a->getSelectedImage();
    Node* disabled = a->getDisabledImage();
    ASSERT_TRUE(normal && selected && disabled);
    EXPECT_EQ(a->getContentSize(), Size(100, 50));
    // Names every visible picture, so a match with a single word also proves that the other two
    // are hidden.
    auto shown = [&] {
        std::string s;
        if (normal->isVisible()) s += "normal ";
        if (selected->isVisible()) s += "selected ";
        if (disabled->isVisible()) s += "disabled ";
        return s;
    };
    EXPECT_EQ(shown(), "normal ");
    press(0, 200, 300);
    EXPECT_EQ(shown(), "selected ");
    EXPECT_EQ(menu->getSelectedItem(), a);
    move(0, 600, 300);
    EXPECT_EQ(shown(), "normal ");
    move(0, 200, 300);
    EXPECT_EQ(shown(), "selected ");
    release(0, 200, 300);
    EXPECT_EQ(shown(), "normal ");
    a->setEnabled(false);
    EXPECT_EQ(shown(), "disabled ");
    a->setEnabled(true);
    EXPECT_EQ(shown(), "normal ");

    // without pressed or disabled pictures the normal one stays
    auto* plain = MenuItemImage::create("btn.png", "");
    plain->selected();
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
    plain->setEnabled(false);
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
    // opacity set on the item dims its pictures
    a->setOpacity(150);
    EXPECT_EQ(normal->getDisplayedOpacity(), 150);
    EXPECT_EQ(selected->getDisplayedOpacity(), 150);
}

TEST_F(MenuFixture, CallbackGetsTheSenderAndMayRemoveTheMenu) {
    build();
    Ref* seen = nullptr;
    // Replaces the callback set by item(), so activated stays empty here. The removal happens
    // while the item's own callback is still running.
    b->setCallback([&](Ref* sender) {
        seen = sender;
        menu->removeFromParent();  // the menu and its items go at the end of the frame
    });
    tap(400, 300);
    EXPECT_EQ(seen, b);
    step(2);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    tap(400, 300);
    // One for both taps: the menu swallowed the first, and the second finds it gone.
    EXPECT_EQ(underBegan, 1);
}

TEST_F(MenuFixture, OverlappingItemsTheOneDrawnLastWins) {
    build();
    // On the same spot b, added second, is drawn over a and takes the tap; order 5 then puts a on
    // top. Each tap adds one entry, so the covered item gets nothing.
    b->setPosition(a->getPosition());
    tap(200, 300);
    EXPECT_EQ(activated, std::vector<std::string>{"8"});
    a->setLocalZOrder(5);
    tap(200, 300);
    EXPECT_EQ(activated, (std::vector<std::string>{"8", "7"}));
}

TEST_F(MenuFixture, DefaultsAndLayouts) {
    build();
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    EXPECT_EQ(menu->getContentSize(), Size(768, 1024));
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(Menu::create()->getChildrenCount(), 0u);

    // The row is centred on the menu's origin: 100 + 610 + 100 = 810 wide, from -405 to 405, which
    // puts the centres 50 inside each end.
    menu->alignItemsHorizontallyWithPadding(610);
    EXPECT_EQ(a->getPosition(), Vec2(-355, 0));
    EXPECT_EQ(b->getPosition(), Vec2(355, 0));
    b->setScale(2);  // scaled items take their scaled size
    menu->alignItemsHorizontally();
    // 100 + 5 + 200 wide, centred: from -152.5 to 152.5
    EXPECT_EQ(a->getPosition(), Vec2(-102.5f, 0));
    EXPECT_EQ(b->getPosition(), Vec2(52.5f, 0));

    // Three heights of 50 and two gaps of 5 make 160, so the first child is on top at 80 - 25 =
    // 55. Without padding the column is 150 high and the first centre is 75 - 25 = 50.
    auto* column = Menu::create(item(1, Vec2()), item(2, Vec2()), item(3, Vec2()));
    column->alignItemsVertically();
    std::vector<float> ys;
    for (Node* c : column->getChildren()) ys.push_back(c->getPositionY());
    EXPECT_EQ(ys, (std::vector<float>{55, 0, -55}));
    column->alignItemsVerticallyWithPadding(0);
    EXPECT_EQ(column->getChildren()[0]->getPositionY(), 50.f);
}
