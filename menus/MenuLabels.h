#pragma once
// The labels of the level flow (the story sentence, the exit popup's question and button
// texts). All are made by the kit's createLabel; these add the box, alignment and outline.
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

enum class LabelAlign { LeftTop, Centre };

/// createLabel's label, wrapped inside a box of the given size with the alignment.
engine::Label* createBoxedLabel(engine::Node* parent, const std::string& text, const std::string& fontFile,
                                const engine::Vec2& position, float fontSize, const engine::Color3B& color,
                                const engine::Size& box, LabelAlign align);

/// Gives the label an outline of that colour and width.
void outlineLabel(engine::Label* label, const engine::Color4B& color, int width);

/// The label's text ("" for no label).
std::string labelText(const engine::Label* label);
