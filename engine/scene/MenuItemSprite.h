#pragma once
// A menu item shown by up to three nodes (usually sprites): the normal one, the one shown while
// the item is pressed and the one shown while it is disabled. Without a pressed or disabled
// node the normal one shows in that state. The item's content size is the normal node's; the
// nodes are its children, placed at its lower-left corner. Opacity and colour set on the item
// reach its nodes.
#include "engine/scene/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    Node* getNormalImage() const { return _normal; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabled; }
    /// Replaces the normal node (the content size follows it).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    /// Shows the node that fits the state and hides the others.
    void updateImagesVisibility();
    void replaceImage(Node*& slot, Node* image);

    Node* _normal = nullptr;         // children of the item
    Node* _selectedImage = nullptr;
    Node* _disabled = nullptr;
};

}  // namespace engine
