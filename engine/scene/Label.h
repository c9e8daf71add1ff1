#pragma once
// A node showing a text in a TrueType font.
//
// The font is a TTF file (looked up on the asset search path; when it is absent or damaged,
// fontconfig's match for the file's stem, then DejaVu Sans, with one log line) or a system
// font by family name. The content size follows the text as soon as it, the font or the box
// changes, also without a renderer; the pixels are drawn when the label is next drawn (so
// under the null renderer no picture is ever made).
//
// Optional dimensions make a box: the text wraps at its width and is aligned in it
// horizontally (left, centre, right) and vertically (top, centre, bottom); an axis given as 0
// follows the text. Outline (colour, width) and shadow (colour, offset, blur) are drawn beneath
// the glyphs in their own colours; the node's colour tints the glyphs, its opacity fades all.
// The anchor is the centre.
#include <string>

#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextLayout.h"

namespace engine {

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.f;
    int outlineSize = 0;
    TTFConfig(std::string path = "", float size = 12.f, int outline = 0)
        : fontFilePath(std::move(path)), fontSize(size), outlineSize(outline) {}
};

class Label : public Node {
public:
    /// An empty label in the default system font at size 12.
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    /// maxLineWidth > 0 wraps the text at that width (the box then follows the text).
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    /// A font of the system by family name ("Arial", "DejaVu Sans"); a file name works too.
    static Label* createWithSystemFont(const std::string& text, const std::string& family, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);

    bool init() override;

    // --- text and font -------------------------------------------------------------------------
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    /// A TTF font file, size and outline width (the outline keeps its colour).
    virtual bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    /// Switches to a system font by family name.
    virtual void setSystemFontName(const std::string& family);
    const std::string& getSystemFontName() const { return _systemFont; }
    /// The size of the font in use (TTF or system).
    virtual void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    void setFontSize(float size) { setSystemFontSize(size); }
    float getFontSize() const { return _fontSize; }
    /// True while the label draws in a TTF file's font (not a system font).
    bool isUsingTTF() const { return _usingTTF; }
    /// The font file actually drawn with (after any fallback); empty when none could be used.
    const std::string& getFontFile() const { return _style.fontPath; }

    // --- box and alignment -------------------------------------------------------------------------
    void setDimensions(float width, float height);
    Size getDimensions() const { return _style.dimensions; }
    void setWidth(float width) { setDimensions(width, _style.dimensions.height); }
    void setHeight(float height) { setDimensions(_style.dimensions.width, height); }
    /// Wraps at this width when the box has no width; 0 turns it off.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _style.maxLineWidth; }
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _style.hAlign; }
    TextVAlignment getVerticalAlignment() const { return _style.vAlign; }

    // --- look ----------------------------------------------------------------------------------------
    /// The glyphs' own colour (white by default); the node colour tints it further.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _style.textColor; }
    /// An outline of the given width in pixels (a width below 1 keeps the present one, or 1).
    void enableOutline(const Color4B& color, int outlineSize = -1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void disableOutline();
    void disableShadow();
    /// Removes outline and shadow.
    void disableEffect();
    bool isOutlined() const { return _style.outlineSize > 0; }
    int getOutlineSize() const { return _style.outlineSize; }
    const Color4B& getOutlineColor() const { return _style.outlineColor; }
    bool isShadowEnabled() const { return _style.shadow; }
    const Color4B& getShadowColor() const { return _style.shadowColor; }
    const Size& getShadowOffset() const { return _style.shadowOffset; }
    int getShadowBlurRadius() const { return _style.shadowBlur; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // --- layout results ------------------------------------------------------------------------------
    int getStringNumLines() const { return static_cast<int>(_layout.getLines().size()); }
    const std::vector<std::string>& getLines() const { return _layout.getLines(); }
    float getLineHeight() const { return float(_layout.getLineHeight()); }
    /// The picture of the text, drawn now if it is out of date; nullptr when there is nothing
    /// to show.
    Texture2D* getTexture();

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    void listDrawResources(DrawResources& out) override;
    bool buildAhead() override;

protected:
    Label();
    /// A new label (not yet autoreleased) in the default font holding the text in a box of the
    /// given size (negative sides count as 0) with the given alignment; the caller sets the font.
    static Label* createInBox(const std::string& text, const Size& dimensions, TextHAlignment h, TextVAlignment v);
    void relayout();
    void updateColor() override;
    void updateQuads();

    std::string _text;
    TTFConfig _ttfConfig;
    std::string _systemFont;
    bool _usingTTF = false;
    float _fontSize = 12.f;
    TextStyle _style;
    TextLayout _layout;
    bool _rasterDirty = true;
    RefPtr<Texture2D> _texture;
    TextLayout::Raster _raster;
    Quad _quads[2];
    int _quadCount = 0;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
