/*
 * Breaks text into lines, measures them and draws them into a premultiplied RGBA picture. layout
 * stores the clamped style, lines, widths and metrics, and rasterize depends on that result, so
 * layout must run first. restyle swaps colours and shadow between the two without breaking lines
 * again. Both steps hold the FontCache mutex because they change the outline setting of a font
 * taken from the cache. drawInto runs both on a temporary layout to put plain text on an existing
 * image.
 */
#include "engine/scene/TextLayout.h"

#include "engine/render/TextureCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/FontCache.h"

namespace engine {
namespace {

// Measures with the font's current outline, which layout sets to 0 first. A failed measurement
// gives 0, so wrapParagraph treats such text as fitting.
int widthOf(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return std::max(0, w);
}

// Index after the code point that starts at i (a stray continuation byte counts as one).
size_t nextCodePoint(const std::string& s, size_t i) {
    // Moves at least one byte, so callers' loops advance even on malformed text. For the bytes C3
    // A9 at index 0 the result is 2.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Breaks one paragraph (no line breaks inside) into lines no wider than maxWidth.
void wrapParagraph(TTF_Font* font, const std::string& p, int maxWidth, std::vector<std::string>& out) {
    // With room for "aa" but not "aa bb", the first pass stores "aa", the second finds the
    // candidate too wide and emits "aa", and the third starts a new line with "bb", without the
    // space between.
    std::string line;
    bool lineHasText = false;  // the line holds at least one word
    bool firstLine = true;     // spaces at the start of the paragraph are kept
    size_t i = 0;
    const size_t n = p.size();
    while (i < n) {
        size_t wordStart = i;
        while (wordStart < n && p[wordStart] == ' ') ++wordStart;
        size_t wordEnd = wordStart;
        while (wordEnd < n && p[wordEnd] != ' ') ++wordEnd;
        if (wordStart == wordEnd) {  // only spaces are left: they end the paragraph
            // A paragraph made only of spaces is kept whole; trailing spaces after a word are
            // dropped.
            if (!lineHasText && firstLine) line = p;
            break;
        }
        // spaces in front of a word stay with it, except at the start of a wrapped line
        std::string candidate = lineHasText || firstLine ? line + p.substr(i, wordEnd - i)
                                                         : p.substr(wordStart, wordEnd - wordStart);
        if (widthOf(font, candidate) <= maxWidth) {
            line = std::move(candidate);
            lineHasText = true;
            i = wordEnd;
            continue;
        }
        // Emits the full line and tries the same word again on an empty one. Resuming at wordStart
        // skips the separating spaces.
        if (lineHasText) {
            out.push_back(std::move(line));
            line.clear();
            lineHasText = false;
            firstLine = false;
            i = wordStart;
            continue;
        }
        // One word wider than the line: as many characters as fit (at least one).
        size_t cut = nextCodePoint(p, wordStart);
        while (cut < wordEnd) {
            size_t next = nextCodePoint(p, cut);
            if (widthOf(font, p.substr(wordStart, next - wordStart)) > maxWidth) break;
            cut = next;
        }
        out.push_back(p.substr(wordStart, cut - wordStart));
        line.clear();
        firstLine = false;
        // The rest of the word goes through the loop again as a new word. Ten letters with room
        // for four per line come out as 4, 4 and 2.
        i = cut;
    }
    // firstLine is still true for an empty paragraph, which yields one empty line so that blank
    // lines keep their height. A word cut exactly at the paragraph's end adds no extra line.
    if (lineHasText || !line.empty() || firstLine) out.push_back(std::move(line));
}

// Coverage (0..255) of a rendered line, taken into `cov` (w x h) at (x, y), keeping the maximum.
void stamp(SDL_Surface* s, std::vector<uint8_t>& cov, int w, int h, int x, int y) {
    // The loop reads four bytes per pixel, so surfaces of another depth are skipped, as is the
    // null surface of a failed render.
    if (!s || !s->pixels || !s->format || s->format->BytesPerPixel != 4) return;
    bool locked = SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0;
    for (int sy = 0; sy < s->h; ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= h) continue;
        // Rows are stepped by pitch because a surface may pad them beyond its width.
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(sy) * size_t(s->pitch);
        for (int sx = 0; sx < s->w; ++sx) {
            int tx = x + sx;
            if (tx < 0 || tx >= w) continue;
            uint32_t px = 0;
            std::memcpy(&px, row + size_t(sx) * 4, 4);
            uint8_t r, g, b, a;
            SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
            uint8_t& c = cov[size_t(ty) * size_t(w) + size_t(tx)];
            // Taking the maximum keeps the transparent parts of one line's surface from erasing a
            // neighbouring line it overlaps.
            c = std::max(c, a);
        }
    }
    if (locked) SDL_UnlockSurface(s);
}

// One box-blur pass along rows (horizontal) or columns, radius r.
void boxPass(std::vector<float>& v, int w, int h, int r, bool horizontal) {
    int len = horizontal ? w : h, lines = horizontal ? h : w;
    std::vector<float> src(static_cast<size_t>(len));
    // The divisor stays the full window size at the edges too, so positions outside count as zero
    // and the blur fades there. With r = 1, a lone 1 in the middle becomes three values of 1/3.
    float norm = 1.f / float(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return horizontal ? v[size_t(l) * size_t(w) + size_t(i)] : v[size_t(i) * size_t(w) + size_t(l)];
        };
        for (int i = 0; i < len; ++i) src[size_t(i)] = at(i);
        float sum = 0.f;
        for (int i = -r; i <= r; ++i)
            if (i >= 0 && i < len) sum += src[size_t(i)];
        for (int i = 0; i < len; ++i) {
            at(i) = sum * norm;
            // Slides the window from i-r..i+r to the one centred on i+1.
            int out = i - r, in = i + r + 1;
            if (out >= 0) sum -= src[size_t(out)];
            if (in < len) sum += src[size_t(in)];
        }
    }
}

// Rounds and then clamps, as a bare cast of an out-of-range value would wrap: 254.6 and 300 both
// give 255.
uint8_t toByte(float f) { return static_cast<uint8_t>(std::clamp(std::lround(f), 0L, 255L)); }

}  // namespace

bool TextLayout::layout(const std::string& text, const TextStyle& style) {
    std::lock_guard<std::recursive_mutex> fonts(FontCache::mutex());
    _style = style;
    // The clamped values are stored in _style, so rasterize works with the same limits as the
    // measurement.
    _style.fontSize = std::clamp(style.fontSize, 1, FontCache::kMaxFontSize);
    _style.outlineSize = std::clamp(style.outlineSize, 0, 64);
    _style.shadowBlur = std::clamp(style.shadowBlur, 0, kMaxBlur);
    _lines.clear();
    _widths.clear();
    _lineSkip = _fontHeight = 0;
    TTF_Font* font = FontCache::getInstance()->font(_style.fontPath, _style.fontSize);
    _hasFont = font != nullptr;
    // Boxes beyond any screen are cut to a size that still fits the arithmetic below.
    auto tame = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.f, kMaxBox) : 0.f; };
    float dimW = tame(style.dimensions.width), dimH = tame(style.dimensions.height);
    _style.dimensions = Size(dimW, dimH);
    if (!font) {
        // Without a font the requested box is still reported, though there are no lines to draw.
        _contentSize = Size(dimW, dimH);
        return false;
    }
    // An outline would widen the measured text; its room is added separately below as 2 * o.
    TTF_SetFontOutline(font, 0);
    _lineSkip = std::max(1, TTF_FontLineSkip(font));
    _fontHeight = std::max(1, TTF_FontHeight(font));
    const int o = _style.outlineSize;
    float wrap = dimW > 0 ? dimW : tame(style.maxLineWidth);
    // A width of 100.7 with an outline of 2 leaves 96 pixels for glyphs. Zero means no wrapping,
    // so a real limit is kept at 1 or more.
    int wrapWidth = wrap > 0 ? std::max(1, static_cast<int>(std::floor(wrap)) - 2 * o) : 0;

    if (!text.empty()) {
        size_t start = 0;
        // The test includes text.size() so that a final line break yields an empty last line:
        // "a\n" gives "a" and "".
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            std::string p = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Drops the carriage return of a CR LF line ending.
            if (!p.empty() && p.back() == '\r') p.pop_back();
            if (wrapWidth > 0)
                wrapParagraph(font, p, wrapWidth, _lines);
            else
                _lines.push_back(std::move(p));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    int widest = 0;
    for (const std::string& l : _lines) {
        // _widths runs parallel to _lines; rasterize indexes both with the same i.
        _widths.push_back(widthOf(font, l));
        widest = std::max(widest, _widths.back());
    }
    size_t n = _lines.size();
    // The last line takes the font height rather than the line skip: three lines with skip 20,
    // height 18 and outline 2 make 40 + 18 + 4 = 62.
    float textH = n > 0 ? float((int(n) - 1) * _lineSkip + _fontHeight + 2 * o) : 0.f;
    float textW = n > 0 && (widest > 0 || o > 0) ? float(widest + 2 * o) : 0.f;
    // A given dimension wins on its own axis; the other axis still follows the text.
    _contentSize = Size(dimW > 0 ? dimW : textW, dimH > 0 ? dimH : textH);
    return true;
}

// Copies only fields that affect neither line breaks nor measured sizes. Font, outline size and
// box keep their values from the last layout, and changing them needs a new one.
void TextLayout::restyle(const TextStyle& style) {
    _style.textColor = style.textColor;
    _style.outlineColor = style.outlineColor;
    _style.shadow = style.shadow;
    _style.shadowColor = style.shadowColor;
    _style.shadowOffset = style.shadowOffset;
    _style.shadowBlur = std::clamp(style.shadowBlur, 0, kMaxBlur);
}

bool TextLayout::rasterize(Raster& out) const {
    std::lock_guard<std::recursive_mutex> fonts(FontCache::mutex());
    // Clears the result first, so a failed call leaves no old picture in it.
    out = Raster();
    if (!_hasFont || _lines.empty() || _contentSize.width <= 0 || _contentSize.height <= 0) return false;
    TTF_Font* font = FontCache::getInstance()->font(_style.fontPath, _style.fontSize);
    if (!font) return false;

    const int o = _style.outlineSize;
    const bool shadow = _style.shadow && _style.shadowColor.a > 0;
    const bool effects = shadow || (o > 0 && _style.outlineColor.a > 0);
    int dx = 0, dy = 0, blur = 0;
    if (shadow) {
        dx = static_cast<int>(std::lround(std::clamp(_style.shadowOffset.width, -256.f, 256.f)));
        dy = static_cast<int>(std::lround(std::clamp(_style.shadowOffset.height, -256.f, 256.f)));
        blur = _style.shadowBlur;
    }
    // Margins make room for the part of the shadow that leaves the box. Blur 4 with offset (3, -5)
    // gives left 1, right 7, top 0 and bottom 9, as a negative height moves the shadow down.
    int mLeft = shadow ? std::max(0, blur - dx) : 0, mRight = shadow ? std::max(0, blur + dx) : 0;
    int mTop = shadow ? std::max(0, blur + dy) : 0, mBottom = shadow ? std::max(0, blur - dy) : 0;
    int boxW = static_cast<int>(std::ceil(_contentSize.width)), boxH = static_cast<int>(std::ceil(_contentSize.height));
    int w = boxW + mLeft + mRight, h = boxH + mTop + mBottom;
    if (w > kMaxPictureSide || h > kMaxPictureSide || size_t(w) * size_t(h) > kMaxPicturePixels) {
        logOnce("label-too-large", "Label: a text of %d x %d pixels is too large to draw; it is cut", w, h);
        w = std::min(w, kMaxPictureSide);
        h = std::min(h, kMaxPictureSide);
        // The width is limited first, so this division gives the most rows the pixel budget
        // allows. Rows and columns are lost at the bottom and right.
        h = std::min<int>(h, static_cast<int>(kMaxPicturePixels / size_t(w)));
    }

    // Where the block and each line start inside the box (rows from the box's top).
    const float W = _contentSize.width, H = _contentSize.height;
    // Height of the text block itself, as the box may be taller or shorter. With a box of 100 and
    // text of 62, the top is 19 when centred and 38 at the bottom; text taller than the box starts
    // above it.
    const float textH = float((int(_lines.size()) - 1) * _lineSkip + _fontHeight + 2 * o);
    float blockTop = 0.f;
    if (_style.vAlign == TextVAlignment::CENTER) blockTop = (H - textH) * 0.5f;
    if (_style.vAlign == TextVAlignment::BOTTOM) blockTop = H - textH;

    std::vector<uint8_t> fill(size_t(w) * size_t(h), 0), ring;
    if (o > 0) ring.assign(fill.size(), 0);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < _lines.size(); ++i) {
        if (_lines[i].empty()) continue;
        float lineBox = float(_widths[i] + 2 * o);
        float x = 0.f;
        if (_style.hAlign == TextHAlignment::CENTER) x = (W - lineBox) * 0.5f;
        if (_style.hAlign == TextHAlignment::RIGHT) x = W - lineBox;
        // The line box includes the outline on both sides, so the plain glyphs start o pixels
        // inside it.
        int px = mLeft + static_cast<int>(std::floor(x)) + o;
        int py = mTop + static_cast<int>(std::floor(blockTop)) + o + int(i) * _lineSkip;
        // Skips lines wholly above or below the picture before paying for their rendering.
        if (py - o >= h || py + _fontHeight + o < 0) continue;
        TTF_SetFontOutline(font, 0);
        SDL_Surface* plain = TTF_RenderUTF8_Blended(font, _lines[i].c_str(), white);
        stamp(plain, fill, w, h, px, py);
        if (plain) SDL_FreeSurface(plain);
        if (o > 0) {
            TTF_SetFontOutline(font, o);
            SDL_Surface* outlined = TTF_RenderUTF8_Blended(font, _lines[i].c_str(), white);
            // The font is shared through the cache, so its outline goes back to 0 at once. The
            // outlined surface is larger by o on each side and is therefore stamped o pixels up
            // and left.
            TTF_SetFontOutline(font, 0);
            stamp(outlined, ring, w, h, px - o, py - o);
            if (outlined) SDL_FreeSurface(outlined);
        }
    }

    // With effects the image holds two pictures side by side, effects left and glyphs right: for w
    // = 100 the glyphs start at column 102 of 202.
    const int glyphX = effects ? w + 2 : 0;  // a transparent gap keeps smooth sampling apart
    // Not pooled: placeholder names are written on the picture threads too.
    RefPtr<Image> img = Image::createOwned(effects ? 2 * w + 2 : w, h, Color4B::TRANSPARENT);
    if (!img) return false;
    uint8_t* data = img->getData();
    const size_t stride = size_t(img->getWidth()) * 4;
    const Color4B tc = _style.textColor;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Coverage times text alpha gives the premultiplying factor: coverage 128 with opaque
            // red 200 stores red 100 and alpha 128.
            float a = fill[size_t(y) * size_t(w) + size_t(x)] / 255.f * (tc.a / 255.f);
            if (a <= 0.f) continue;
            uint8_t* p = data + size_t(y) * stride + size_t(glyphX + x) * 4;
            p[0] = toByte(tc.r * a);
            p[1] = toByte(tc.g * a);
            p[2] = toByte(tc.b * a);
            p[3] = toByte(255.f * a);
        }
    if (effects) {
        std::vector<float> sh;
        if (shadow) {
            std::vector<float> shape(fill.size());
            // The shadow is cast by glyphs and outline together.
            for (size_t i = 0; i < fill.size(); ++i) shape[i] = std::max(fill[i], o > 0 ? ring[i] : uint8_t(0)) / 255.f;
            // A second round gives a softer falloff than a single box; blur 0 skips both and
            // leaves hard edges.
            for (int pass = 0; pass < 2 && blur > 0; ++pass) {
                boxPass(shape, w, h, blur, true);
                boxPass(shape, w, h, blur, false);
            }
            sh.assign(fill.size(), 0.f);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Reads backwards from target to source: with offset (3, -5), pixel (10, 20)
                    // takes its value from (7, 15), so the shadow lands three columns right and
                    // five rows down.
                    int sx = x - dx, sy = y + dy;  // y up in the offset, rows go down
                    if (sx >= 0 && sx < w && sy >= 0 && sy < h) sh[size_t(y) * size_t(w) + size_t(x)] = shape[size_t(sy) * size_t(w) + size_t(sx)];
                }
        }
        const Color4B sc = _style.shadowColor, oc = _style.outlineColor;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * size_t(w) + size_t(x);
                float r = 0, g = 0, b = 0, a = 0;
                if (shadow) {
                    a = sh[i] * (sc.a / 255.f);
                    r = sc.r * a;
                    g = sc.g * a;
                    b = sc.b * a;
                }
                if (o > 0) {
                    // Puts the outline over the shadow with premultiplied blending: outline alpha
                    // 0.5 over shadow alpha 0.4 gives 0.5 + 0.4 * 0.5 = 0.7.
                    float oa = ring[i] / 255.f * (oc.a / 255.f);
                    r = oc.r * oa + r * (1.f - oa);
                    g = oc.g * oa + g * (1.f - oa);
                    b = oc.b * oa + b * (1.f - oa);
                    a = oa + a * (1.f - oa);
                }
                if (a <= 0.f) continue;
                uint8_t* p = data + size_t(y) * stride + size_t(x) * 4;
                p[0] = toByte(r);
                p[1] = toByte(g);
                p[2] = toByte(b);
                p[3] = toByte(255.f * a);
            }
    }
    out.image = img;
    out.width = w;
    out.height = h;
    out.glyphX = glyphX;
    out.hasEffects = effects;
    out.marginLeft = float(mLeft);
    // Also takes up the rounding of the box: for height 30.5, no top margin and a bottom margin of
    // 9, h is 40 and the result 9.5.
    out.marginBottom = float(h - mTop) - _contentSize.height;
    return true;
}

bool TextLayout::drawInto(Image& target, int x, int y, const std::string& text, const TextStyle& style) {
    TextStyle plain = style;
    // With outline and shadow off, rasterize makes a single picture holding just the glyphs.
    plain.outlineSize = 0;
    plain.shadow = false;
    TextLayout layout;
    if (!layout.layout(text, plain)) return false;
    Raster r;
    if (!layout.rasterize(r)) return false;
    const Image& src = *r.image;
    uint8_t* dst = target.getData();
    for (int sy = 0; sy < r.height; ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= target.getHeight()) continue;
        for (int sx = 0; sx < r.width; ++sx) {
            int tx = x + sx;
            if (tx < 0 || tx >= target.getWidth()) continue;
            const uint8_t* s = src.getData() + (size_t(sy) * size_t(src.getWidth()) + size_t(r.glyphX + sx)) * 4;
            if (s[3] == 0) continue;
            uint8_t* d = dst + (size_t(ty) * size_t(target.getWidth()) + size_t(tx)) * 4;
            // Share of the existing pixel that shows through the text; colour and alpha both use
            // it, as both pictures are premultiplied.
            float keep = 1.f - s[3] / 255.f;
            // premultiplied source over a premultiplied picture
            for (int k = 0; k < 4; ++k) d[k] = toByte(s[k] + d[k] * keep);
        }
    }
    return true;
}

void TextLayout::paintPlaceholderName(Image& image, const std::string& name) {
    if (image.isEmpty() || name.empty()) return;
    std::string shown = name;
    size_t slash = shown.find_last_of('/');
    // Shows only the last path part, "icon.png" for "ui/icon.png"; a name ending in a slash is
    // kept whole.
    if (slash != std::string::npos && slash + 1 < shown.size()) shown = shown.substr(slash + 1);
    TextStyle style;
    style.fontPath = FontCache::defaultFontPath();
    if (style.fontPath.empty()) return;
    const int margin = 6;
    style.fontSize = TextureCache::kPlaceholderFontSize;
    // Long names wrap inside the margins. An image narrower than both margins gives a negative
    // size, which layout turns into 0 and treats as not given; drawInto still clips to the image.
    style.dimensions = Size(float(image.getWidth() - 2 * margin), float(image.getHeight() - 2 * margin));
    style.hAlign = TextHAlignment::CENTER;
    style.vAlign = TextVAlignment::CENTER;
    style.textColor = Color4B(255, 255, 255, 255);
    drawInto(image, margin, margin, shown, style);
}

}  // namespace engine
