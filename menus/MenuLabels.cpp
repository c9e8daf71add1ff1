/*
 * Creates text labels laid out in a fixed box and offers helpers that accept a null label, so a
 * failed creation can be passed on to them unchecked.
 */
#include "menus/MenuLabels.h"

#include "engine/scene/Label.h"
#include "kit/Helpers.h"

engine::Label* createBoxedLabel(engine::Node* parent, const std::string& text, const std::string& fontFile,
                                const engine::Vec2& position, float fontSize, const engine::Color3B& color,
                                const engine::Size& box, LabelAlign align) {
    engine::Label* label =
        createLabel(parent, text, fontFile, position.x, position.y, fontSize, color, engine::Node::INVALID_TAG);
    if (!label) return nullptr;
    label->setDimensions(box.width, box.height);
    // Any value other than `Centre` gives left and top alignment.
    if (align == LabelAlign::Centre)
        label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    else
        label->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    return label;
}

void outlineLabel(engine::Label* label, const engine::Color4B& color, int width) {
    if (label) label->enableOutline(color, width);
}

// A null label and a label without text both give an empty string, so callers cannot tell them
// apart.
std::string labelText(const engine::Label* label) { return label ? label->getString() : std::string(); }
