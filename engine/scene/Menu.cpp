/*
 * Turns touches into presses and activations of the items it holds, and can line those items up.
 * One listener feeds the four touch handlers, which share _pressing and _pressedItem: a press
 * begins on a hit item, follows the finger, and is let go through releasePress() on end, cancel,
 * exit or removal of the item. Hit-testing is repeated on each move and at the end, so an item
 * disabled or hidden during the press is no longer activated.
 */
#include "engine/scene/Menu.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/HitTest.h"

namespace engine {
using hittest::visibleWithAncestors;
using hittest::worldToNode;

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (!m->initWithArray(items)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setPosition(0, 0);
    _enabled = true;
    _pressing = false;
    int z = 0;
    // Rising z values make later items draw above earlier ones; null entries are skipped.
    for (MenuItem* item : items)
        if (item) addChild(item, z++);

    // Calling init again must not register a second listener, or touches would be handled twice.
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        _listener->setSwallowTouches(true);
        _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
    }
    return true;
}

// --- layout ------------------------------------------------------------------------------------

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding cancels the one gap too many that the loop adds. Two items 20 high with
    // padding 5 give 45, so y starts at 22.5 and the positions become 12.5 and -12.5. The position
    // is taken as the item's centre, which fits the centred anchor of menu items.
    float height = -padding;
    for (Node* c : _children) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2.f;
    for (Node* c : _children) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2.f);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* c : _children) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2.f;
    for (Node* c : _children) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2.f, 0);
        x += w + padding;
    }
}

// --- touches -------------------------------------------------------------------------------------

MenuItem* Menu::getItemForTouch(Touch* touch) {
    Vec2 local;
    if (!worldToNode(this, touch->getLocation(), &local)) return nullptr;
    // Sorted first because the reverse walk relies on draw order to find the topmost item.
    sortAllChildren();
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (_pressing || !_enabled || !visibleWithAncestors(this)) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    // The item's handler may drop the last reference to the menu, so it is held until the method
    // returns.
    RefPtr<Menu> keep(this);
    _pressing = true;
    _pressedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!_pressing || !_pressedItem) return;
    RefPtr<Menu> keep(this);
    bool on = getItemForTouch(touch) == _pressedItem.get();
    if (on && !_pressedItem->isSelected())
        _pressedItem->selected();
    else if (!on && _pressedItem->isSelected())
        _pressedItem->unselected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!_pressing) return;
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = _pressedItem;
    bool on = item && getItemForTouch(touch) == item.get();
    // The press is released before the callback runs, so the callback finds the menu idle and may
    // remove the item or the menu. The hit test has to come earlier, while the transforms are
    // still those the user saw.
    releasePress();
    if (on) item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    RefPtr<Menu> keep(this);
    releasePress();
}

void Menu::releasePress() {
    // The state is emptied before unselected() is called, so a nested call from there finds
    // nothing left to release.
    RefPtr<MenuItem> item = std::move(_pressedItem);
    _pressedItem = nullptr;
    _pressing = false;
    if (item && item->isSelected()) item->unselected();
}

void Menu::onExit() {
    // A touch cut short by leaving the scene would otherwise leave _pressing set, and
    // onTouchBegan() would refuse later touches.
    releasePress();
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    if (child && child == _pressedItem.get()) releasePress();
    Layer::removeChild(child, cleanup);
}

}  // namespace engine
