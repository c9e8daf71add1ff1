#pragma once
// The glitter dots of the nail-art scenes: one small twinkling sprite on each point of the
// scene's dot table, inside the nail clip above the paint. Every dot is hidden at set-up and
// keeps twinkling while hidden; a brush stroke of a glitter colour shows the dots under the
// brush probe, any other stroke and the cotton wipe hide them (`showUnder`).
//
// The tables are fixed data: the hand's 222 points over four finger nails, the feet's 128 over
// five toe nails, each in its stated order (nails left to right; the hand has a second pass over
// the upper parts of its nails). No two points of a table are equal.
#include <array>
#include <span>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class GlitterDots {
public:
    /// Never more dots than this.
    static constexpr size_t kMaxDots = 300;
    static constexpr int kDotZ = 10;
    static constexpr int kPictureCount = 3;  ///< "Particle_Dot_1.png" to "Particle_Dot_3.png"
    static constexpr std::array<engine::Color3B, 6> kTints = {{
        {178, 246, 214}, {156, 234, 246}, {166, 253, 195}, {235, 250, 175}, {245, 231, 178}, {173, 247, 247}}};

    /// The dot tables of the hand (222 points) and the feet (128 points).
    static std::span<const engine::Vec2> handTable();
    static std::span<const engine::Vec2> feetTable();

    /// One hidden dot per table point (at most `kMaxDots`), added to `parent` at `kDotZ`, each
    /// with a random picture and tint, the start scale and its endless twinkle.
    void build(engine::Node* parent, std::span<const engine::Vec2> table, float startScale);

    /// Every dot whose box meets the probe's box gets visibility `show`; the others stay as they
    /// are. Boxes are taken as the sprites stand now (scaled and turned); edges that only touch
    /// count, and a dot of scale 0 counts as the point where it stands.
    void showUnder(const engine::Rect& probeBox, bool show);

    size_t size() const { return _count; }
    engine::Sprite* dot(size_t i) const { return i < _count ? _sprites[i] : nullptr; }
    const std::vector<engine::Vec2>& points() const { return _points; }

private:
    std::vector<engine::Vec2> _points;
    std::array<engine::Sprite*, kMaxDots> _sprites{};
    size_t _count = 0;
};
