/*
 * Packs small pictures into shared textures in rows called shelves. place() checks the picture,
 * gets a slot from pageWithRoom(), builds a bordered copy in _scratch, uploads it through write()
 * and stores the page and rectangle on the picture. remove() clears that link and lowers the
 * page's live count, and releaseEmptyPages() later drops the pages whose count has reached zero.
 * Uploads are GL calls, so place() needs a current context.
 */
#include "engine/render/PictureAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "engine/render/GLRenderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct PictureAtlas::Page {
    RefPtr<Texture2D> texture;  // its sampling (smooth or blocky) is that of its pictures
    struct Shelf {
        // x is the next free column; height is fixed by the picture that opened the shelf.
        int y = 0, height = 0, x = 0;
    };
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
    int live = 0;  // pictures in it now
};

PictureAtlas::PictureAtlas(int maxTextureSize) : _maxTextureSize(maxTextureSize) {}

PictureAtlas::~PictureAtlas() = default;

bool PictureAtlas::accepts(const Texture2D* picture) const {
    // A GPU limit below 2048 turns every picture away, so no page is ever created there.
    if (!picture || !_takesNew || _maxTextureSize < kPageSide) return false;
    if (picture->isRenderTarget() || picture->_isPage || picture->_ownTexture) return false;
    const int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
    return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide;
}

PictureAtlas::Page* PictureAtlas::pageWithRoom(int width, int height, bool antiAlias, int& x, int& y) {
    for (auto& page : _pages) {
        if (page->texture->isAntiAlias() != antiAlias) continue;
        // The first shelf tall enough and not much taller, then a new shelf below the last.
        for (Page::Shelf& s : page->shelves) {
            // A 32 texel high picture needs 34 rows with its border and takes shelves from 34 to
            // 34 + 8 + 8 = 50 high; a 60 high shelf is skipped so that its rows are not wasted.
            if (s.height < height || s.height > height + height / 4 + 8 || s.x + width > kPageSide) continue;
            x = s.x;
            y = s.y;
            s.x += width;
            return page.get();
        }
        if (page->nextShelfY + height <= kPageSide) {
            page->shelves.push_back({page->nextShelfY, height, width});
            x = 0;
            y = page->nextShelfY;
            page->nextShelfY += height;
            return page.get();
        }
    }
    auto page = std::make_unique<Page>();
    page->texture = Texture2D::createPage(kPageSide, antiAlias);
    if (!page->texture) return nullptr;
    // A white block in the corner: plain colour fills draw from it, in whichever page the
    // pictures around them are.
    const std::vector<uint8_t> white(size_t(kWhiteBlock) * kWhiteBlock * 4, 255);
    write(page.get(), 0, 0, kWhiteBlock, kWhiteBlock, white.data());
    // The block's shelf stays open to its right, but at 4 rows high it takes only pictures up to 2
    // texels high.
    page->shelves.push_back({0, kWhiteBlock, kWhiteBlock});
    page->nextShelfY = kWhiteBlock;
    _pages.push_back(std::move(page));
    // Even the largest bordered picture is 514 high and 4 + 514 fits in 2048, so the second call
    // finds room in the new page, provided that page reports the sampling it was created with.
    return pageWithRoom(width, height, antiAlias, x, y);
}

void PictureAtlas::write(Page* page, int x, int y, int width, int height, const uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, page->texture->getName());
    // The rows are tightly packed; an alignment of 8 left by another upload would skew those with
    // an odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLRenderer::noteTextureBindingChanged();
    GLRenderer::checkGLError("glTexSubImage2D (picture page)");
}

// With a padding of 1 and a block of 4 this is 1/2048, 1/2048, 2/2048, 2/2048, the same for every
// page, so one static array serves them all.
const float* PictureAtlas::whiteIn(const Texture2D* page) {
    // The block's inner texels: smooth sampling anywhere inside reads white only.
    static const float rect[4] = {float(kPadding) / kPageSide, float(kPadding) / kPageSide,
                                  float(kWhiteBlock - 2 * kPadding) / kPageSide,
                                  float(kWhiteBlock - 2 * kPadding) / kPageSide};
    return page && page->_isPage ? rect : nullptr;
}

// rgba must hold width * height * 4 bytes without gaps. A picture already in a page has to go
// through remove() first, since only that lowers the old page's count.
bool PictureAtlas::place(Texture2D* picture, const uint8_t* rgba) {
    if (!accepts(picture) || !rgba) return false;
    const int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    int x = 0, y = 0;
    Page* page = pageWithRoom(pw, ph, picture->isAntiAlias(), x, y);
    if (!page) return false;

    // The picture with its edge texels repeated around it.
    _scratch.resize(size_t(pw) * size_t(ph) * 4);
    for (int row = 0; row < ph; ++row) {
        // For h = 32 the rows 0 and 1 both read source row 0, and rows 32 and 33 both read row 31.
        // The border rows pass through the same side copies, so the corners are filled too.
        const int from = std::clamp(row - kPadding, 0, h - 1);
        const uint8_t* src = rgba + size_t(from) * size_t(w) * 4;
        uint8_t* dst = &_scratch[size_t(row) * size_t(pw) * 4];
        for (int k = 0; k < kPadding; ++k) {
            std::memcpy(dst + size_t(k) * 4, src, 4);
            std::memcpy(dst + size_t(kPadding + w + k) * 4, src + size_t(w - 1) * 4, 4);
        }
        std::memcpy(dst + size_t(kPadding) * 4, src, size_t(w) * 4);
    }
    write(page, x, y, pw, ph, _scratch.data());

    const float side = float(kPageSide);
    picture->_page = page->texture.get();
    // The rectangle leaves the border out: a 32 wide picture in a slot at x = 100 gets u =
    // 101/2048 and width 32/2048.
    picture->_pageRect[0] = float(x + kPadding) / side;
    picture->_pageRect[1] = float(y + kPadding) / side;
    picture->_pageRect[2] = float(w) / side;
    picture->_pageRect[3] = float(h) / side;
    ++page->live;
    return true;
}

void PictureAtlas::remove(Texture2D* picture) {
    if (!picture || !picture->_page) return;
    for (size_t i = 0; i < _pages.size(); ++i) {
        if (_pages[i]->texture.get() != picture->_page) continue;
        picture->_page = nullptr;
        --_pages[i]->live;
        return;
    }
    // No page in the list matches, so there is no count to lower and only the link is cleared.
    picture->_page = nullptr;
}

void PictureAtlas::releaseEmptyPages() {
    _pages.erase(std::remove_if(_pages.begin(), _pages.end(), [](const std::unique_ptr<Page>& p) { return p->live <= 0; }),
                 _pages.end());
}

}  // namespace engine
