/*
 * Shows a menu item by making one of up to three child nodes visible. Image setters swap a node
 * through replaceImage, and state changes go to the base class first; both then end in
 * updateImagesVisibility, which works out the choice anew from the state and the slots. The slots
 * are plain pointers, so what keeps the nodes alive is the reference the child list takes.
 */
#include "engine/scene/MenuItemSprite.h"

#include "engine/base/Ref.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, MenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    if (!initWithCallback(callback)) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Going on with the node already in the slot would add it again and then remove it as the old
    // one.
    if (image == slot) return;
    RefPtr<Node> keep(image);  // it may be held only by the parent it leaves
    if (image) {
        // addChild ignores a node that still has a parent, so it is detached first; passing false
        // keeps its actions and schedules.
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        addChild(image);
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
    }
    if (slot) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normal, image);
    setContentSize(_normal ? _normal->getContentSize() : Size::ZERO);
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabled, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal node is the fallback: an item both disabled and pressed, with no disabled node,
    // shows it and not the pressed one, which needs _enabled.
    Node* shown = _normal;
    if (!_enabled && _disabled) shown = _disabled;
    else if (_enabled && _selected && _selectedImage) shown = _selectedImage;
    if (_normal) _normal->setVisible(shown == _normal);
    if (_selectedImage) _selectedImage->setVisible(shown == _selectedImage);
    if (_disabled) _disabled->setVisible(shown == _disabled);
}

}  // namespace engine
