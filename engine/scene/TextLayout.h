#pragma once
// Lays a text out in lines and draws it into a picture: the work behind labels (and behind the
// names written on placeholder pictures).
//
// Layout: the text is split at line breaks; with a wrap width, lines are broken between words
// (a word longer than the width is broken between characters). Lines are aligned left, centred
// or right within the box, and the block of lines top, centre or bottom. The box (the content
// size) is the given dimensions; an axis given as 0 follows the text. An outline widens every
// line by its width on both sides and the block by it at top and bottom.
//
// Pictures: one design unit is one pixel. The glyphs are drawn in the text colour; outline and
// shadow go into a second picture of the same size (shadow first, the outline over it), drawn
// beneath the glyphs, so that the node's colour can tint the glyphs alone. The shadow is the
// glyphs' shape (with the outline when there is one), blurred by a box blur of the given radius
// and moved by its offset (x right, y up); the pictures reach beyond the box as far as the
// shadow does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Image;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
    std::string fontPath;  ///< a font file that FontCache has resolved; empty: no font
    int fontSize = 12;     ///< pixels
    Size dimensions;       ///< the box; 0 on an axis: that axis follows the text
    float maxLineWidth = 0.f;  ///< wrap width when the box has no width (0: no wrapping)
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    Color4B textColor = Color4B::WHITE;
    int outlineSize = 0;
    Color4B outlineColor = Color4B::BLACK;
    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 128};
    Size shadowOffset{2.f, -2.f};
    int shadowBlur = 0;
};

class TextLayout {
public:
    /// Largest blur radius honoured.
    static constexpr int kMaxBlur = 64;
    /// Largest box (either side); larger dimensions are cut to it.
    static constexpr float kMaxBox = 16384.f;
    /// Largest picture of one text (each side, and pixels in all); more is cut off.
    static constexpr int kMaxPictureSide = 4000;
    static constexpr size_t kMaxPicturePixels = size_t(2048) * 2048;

    /// Breaks and measures the text. False when there is no font (the size is then the
    /// dimensions, or 0).
    bool layout(const std::string& text, const TextStyle& style);

    /// Takes the colours and the shadow of a style (what changes the pictures but not the
    /// layout) without laying the text out again.
    void restyle(const TextStyle& style);

    const Size& getContentSize() const { return _contentSize; }
    const std::vector<std::string>& getLines() const { return _lines; }
    /// Distance between the tops of two lines (0 without a font).
    int getLineHeight() const { return _lineSkip; }

    /// What rasterize() makes: one picture holding the effects half (when there are effects)
    /// at x 0 and the glyph half at x `glyphX`, each `width` x `height` pixels, covering the
    /// box from (-marginLeft, -marginBottom) in the box's space (y up).
    struct Raster {
        RefPtr<Image> image;
        int width = 0, height = 0;
        int glyphX = 0;
        bool hasEffects = false;
        float marginLeft = 0.f, marginBottom = 0.f;
    };
    /// Draws the laid-out text. False (and an empty raster) when there is nothing to draw.
    bool rasterize(Raster& out) const;

    /// Writes a text into a picture (rows from the top), inside the box whose top-left corner
    /// is (x, y) from the picture's top left, glyphs only, blended over what is there.
    static bool drawInto(Image& target, int x, int y, const std::string& text, const TextStyle& style);
    /// Writes a file's name (without its folders) across a placeholder picture, in the
    /// system's default font; does nothing when there is no font.
    static void paintPlaceholderName(Image& image, const std::string& name);

private:
    TextStyle _style;
    std::vector<std::string> _lines;
    std::vector<int> _widths;  // plain widths of the lines
    Size _contentSize;
    int _lineSkip = 0;
    int _fontHeight = 0;
    bool _hasFont = false;
};

}  // namespace engine
