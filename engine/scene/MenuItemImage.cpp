/*
 * Builds a menu item from picture file names by turning each name into a sprite and handing the
 * sprites to the sprite-based base class. The shorter create() overloads fill in empty names or an
 * empty callback and end in the four-argument one.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// An empty name becomes a null node, which stands for a state without a picture of its own.
Node* spriteOf(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }

}  // namespace

MenuItemImage* MenuItemImage::create() { return create("", "", "", MenuCallback()); }

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected) {
    return create(normal, selected, "", MenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
    return create(normal, selected, disabled, MenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const MenuCallback& callback) {
    return create(normal, selected, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const MenuCallback& callback) {
    auto* item = new MenuItemImage();
    // The item is autoreleased only after a successful init, so on failure it can be deleted
    // directly.
    if (!item->initWithNormalImage(normal, selected, disabled, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, const MenuCallback& callback) {
    return initWithNormalSprite(spriteOf(normal), spriteOf(selected), spriteOf(disabled), callback);
}

// Each setter makes a new sprite from the file, and an empty name passes null to the base setter.
void MenuItemImage::setNormalImageFile(const std::string& file) { setNormalImage(spriteOf(file)); }
void MenuItemImage::setSelectedImageFile(const std::string& file) { setSelectedImage(spriteOf(file)); }
void MenuItemImage::setDisabledImageFile(const std::string& file) { setDisabledImage(spriteOf(file)); }

}  // namespace engine
