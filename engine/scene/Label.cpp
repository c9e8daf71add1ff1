/*
 * Lays out a string as soon as its text, font or box changes, but leaves the pixels until somebody
 * asks for them. Setters write into _style or _text and then take one of two routes: relayout()
 * when the size of the text may change, or just _rasterDirty when only its look does. getTexture()
 * is where that flag is cleared; it rasterises, makes the texture and rebuilds the quads. Both
 * draw() and buildAhead() go through it, so whichever comes first does the work and the other
 * reuses the result.
 */
#include "engine/scene/Label.h"

#include "engine/render/UploadAhead.h"
#include <cmath>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FontCache.h"

namespace engine {
namespace {

constexpr const char* kDefaultSystemFont = "DejaVu Sans";

// Rounds to whole pixels, halves upwards: 12.4 gives 12 and 12.5 gives 13. The cap is applied
// before rounding, so a huge or infinite size never reaches lround, whose result would then be out
// of range.
int pixelSize(float size) {
    if (!(size > 0.f)) return 1;  // also NaN
    return static_cast<int>(std::lround(std::min(size, float(FontCache::kMaxFontSize))));
}

}  // namespace

Label::Label() { _anchorPoint = Vec2(0.5f, 0.5f); }

bool Label::init() {
    _systemFont = kDefaultSystemFont;
    _usingTTF = false;
    _fontSize = 12.f;
    _style.fontPath = FontCache::getInstance()->resolveFamily(_systemFont);
    _style.fontSize = pixelSize(_fontSize);
    relayout();
    return true;
}

Label* Label::create() {
    Label* l = new Label();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

// Text, box and alignment are written straight into the fields, without relayout(), because the
// caller's font setter lays everything out once. Until that call the layout and content size are
// still those of the empty text from init().
Label* Label::createInBox(const std::string& text, const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = new Label();
    l->init();
    l->_style.dimensions = Size(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    l->_style.hAlign = h;
    l->_style.vAlign = v;
    l->_text = text;
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = createInBox(text, dimensions, h, v);
    l->setTTFConfig(TTFConfig(fontFile, fontSize));
    l->autorelease();
    return l;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment h, int maxLineWidth) {
    Label* l = createInBox(text, Size::ZERO, h, TextVAlignment::TOP);
    l->_style.maxLineWidth = float(std::max(0, maxLineWidth));
    l->setTTFConfig(config);
    l->autorelease();
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& family, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = createInBox(text, dimensions, h, v);
    // Both sizes must be stored before setSystemFontName(), whose relayout() reads them; this way
    // one layout covers size and family together.
    l->_fontSize = fontSize;
    l->_style.fontSize = pixelSize(fontSize);
    l->setSystemFontName(family);
    l->autorelease();
    return l;
}

// --- text and font ------------------------------------------------------------------------------

void Label::setString(const std::string& text) {
    // Laying out is the costly part, so the same text set again, say every frame, costs only a
    // comparison.
    if (text == _text) return;
    _text = text;
    relayout();
}

// The config is kept as given, while _style gets the resolved path, the rounded size and an
// outline of at least 0. A false result means that no font file was resolved; the label has
// switched to the new config all the same.
bool Label::setTTFConfig(const TTFConfig& config) {
    _ttfConfig = config;
    _usingTTF = true;
    _fontSize = config.fontSize;
    _style.fontPath = FontCache::getInstance()->resolveFile(config.fontFilePath);
    _style.fontSize = pixelSize(config.fontSize);
    _style.outlineSize = std::max(0, config.outlineSize);
    relayout();
    return !_style.fontPath.empty();
}

void Label::setSystemFontName(const std::string& family) {
    _systemFont = family;
    _usingTTF = false;
    _style.fontPath = FontCache::getInstance()->resolveFamily(family);
    relayout();
}

void Label::setSystemFontSize(float size) {
    _fontSize = size;
    if (_usingTTF) _ttfConfig.fontSize = size;
    int px = pixelSize(size);
    if (px == _style.fontSize) return;
    _style.fontSize = px;
    relayout();
}

// --- box and alignment ----------------------------------------------------------------------------

void Label::setDimensions(float width, float height) {
    // Clamping comes before the comparison, so a width of -5 on a label without a box width counts
    // as no change.
    Size d(std::max(0.f, width), std::max(0.f, height));
    if (d == _style.dimensions) return;
    _style.dimensions = d;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    width = std::max(0.f, width);
    if (width == _style.maxLineWidth) return;
    _style.maxLineWidth = width;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _style.hAlign && v == _style.vAlign) return;
    _style.hAlign = h;
    _style.vAlign = v;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _style.vAlign); }
void Label::setVerticalAlignment(TextVAlignment v) { setAlignment(_style.hAlign, v); }

// --- look ------------------------------------------------------------------------------------------

void Label::setTextColor(const Color4B& color) {
    if (color == _style.textColor) return;
    _style.textColor = color;
    _rasterDirty = true;
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    // With the default of -1, a label without an outline gets width 1 and one with width 3 keeps
    // 3.
    int size = outlineSize >= 1 ? outlineSize : std::max(1, _style.outlineSize);
    if (size == _style.outlineSize && color == _style.outlineColor) return;  // the text stays as drawn
    _style.outlineColor = color;
    _ttfConfig.outlineSize = size;
    if (size != _style.outlineSize) {
        _style.outlineSize = size;
        relayout();  // the outline widens the text
    } else {
        _rasterDirty = true;
    }
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    // The stored blur is already clamped, so the comparison must use the clamped value too;
    // otherwise an oversized radius would look like a change on each call and redraw the text.
    const int blur = std::clamp(blurRadius, 0, TextLayout::kMaxBlur);
    if (_style.shadow && color == _style.shadowColor && offset == _style.shadowOffset && blur == _style.shadowBlur)
        return;  // the text stays as drawn
    _style.shadow = true;
    _style.shadowColor = color;
    _style.shadowOffset = offset;
    _style.shadowBlur = std::clamp(blurRadius, 0, TextLayout::kMaxBlur);
    // Unlike the outline, the shadow does not affect the content size, so redrawing is enough.
    _rasterDirty = true;
}

void Label::disableOutline() {
    // Cleared ahead of the early return because the two can differ: a config with outline -2 is
    // kept as -2 while _style holds 0.
    _ttfConfig.outlineSize = 0;
    if (_style.outlineSize == 0) return;
    _style.outlineSize = 0;
    relayout();
}

void Label::disableShadow() {
    if (!_style.shadow) return;
    _style.shadow = false;
    _rasterDirty = true;
}

void Label::disableEffect() {
    disableShadow();
    disableOutline();
}

// --- layout and pictures ----------------------------------------------------------------------------

void Label::relayout() {
    // The content size is updated at once, so callers can position things by it before anything
    // has been drawn.
    _layout.layout(_text, _style);
    setContentSize(_layout.getContentSize());
    _rasterDirty = true;
}

Texture2D* Label::getTexture() {
    if (_rasterDirty) {
        // Cleared before the attempt, so a text that yields no picture is not rasterised again on
        // each draw; it stays empty until the next change.
        _rasterDirty = false;
        _texture = nullptr;
        _quadCount = 0;
        // Colour and shadow setters skip relayout(), so the layout still holds the old style and
        // has to receive the current one before rasterising.
        _layout.restyle(_style);
        if (_layout.rasterize(_raster)) {
            _texture = Texture2D::createWithImage(_raster.image.get());
            _raster.image = nullptr;  // the texture holds the pixels now
            updateQuads();
        }
    }
    return _texture.get();
}

// The texture holds up to two pictures of equal size side by side: the effects at x 0 and the
// glyphs at glyphX. Both quads cover the same rectangle, which starts at minus the margins so that
// outlines and shadows can reach outside the content box. With a left margin of 4 and a width of
// 100 it spans x -4 to 96; in a texture 200 wide with glyphX 100, the glyphs take u from 0.5 to 1.
void Label::updateQuads() {
    _quadCount = 0;
    if (!_texture) return;
    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    const float x0 = -_raster.marginLeft, y0 = -_raster.marginBottom;
    const float x1 = x0 + float(_raster.width), y1 = y0 + float(_raster.height);
    auto quad = [&](Quad& q, int fromX) {
        float u0 = float(fromX) / tw, u1 = float(fromX + _raster.width) / tw;
        float v1 = float(_raster.height) / th;
        q.tl = {x0, y1, u0, 0.f, {}};
        q.bl = {x0, y0, u0, v1, {}};
        q.tr = {x1, y1, u1, 0.f, {}};
        q.br = {x1, y0, u1, v1, {}};
    };
    // Effects go first so that the glyphs are drawn over them; updateColor() relies on this order
    // too.
    if (_raster.hasEffects) quad(_quads[_quadCount++], 0);
    quad(_quads[_quadCount++], _raster.glyphX);
    // The quads were just filled with empty colours, so they need theirs before being drawn.
    updateColor();
}

void Label::updateColor() {
    if (_quadCount == 0) return;
    const uint8_t a = _displayedOpacity;
    // Effects keep their own colours (only faded); the glyphs take the node's colour too.
    Color4B effects(a, a, a, a);
    Color4B glyphs = premultiplied(_displayedColor, a);
    for (int i = 0; i < _quadCount; ++i) {
        Color4B c = (_raster.hasEffects && i == 0) ? effects : glyphs;
        _quads[i].tl.color = _quads[i].bl.color = _quads[i].tr.color = _quads[i].br.color = c;
    }
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    if (!renderer) return;
    // getTexture() must run before _quadCount is read, since it may rebuild the quads.
    if (!getTexture() || _quadCount == 0) return;
    DrawState s;
    s.texture = _texture.get();
    s.blend = _blendFunc;
    s.globalZ = Renderer::globalZOf(this);
    renderer->drawQuads(transform, _quads, size_t(_quadCount), s);
}

void Label::listDrawResources(DrawResources& out) {
    if (_rasterDirty)
        out.addBuild(this);  // its picture is listed once the text is rasterised
    else
        out.add(_texture.get());
}

// Returns true when a pending rasterisation was carried out, even if the text turned out to have
// nothing to show.
bool Label::buildAhead() {
    if (!_rasterDirty) return false;
    getTexture();
    return true;
}

}  // namespace engine
