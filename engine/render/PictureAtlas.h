#pragma once
// Pages of small pictures. Every texture switch costs the CPU renderer a copy of its whole
// shader context (tens of kilobytes) and a draw call, and a scene of a hundred separate small
// pictures switches texture with nearly every draw. So small pictures are uploaded into shared
// pages of kPageSide x kPageSide, and draws of any pictures of one page batch together.
//
// Each picture lies in its page with a border of kPadding texels copied from its own edge
// texels, so smooth sampling at its edges reads what clamping at the edge of a texture of its
// own reads. The renderer moves a draw's texture coordinates (0..1 over the picture) into the
// picture's place in the page; nodes and programs keep drawing in the picture's own
// coordinates. A page samples either smoothly or blocky; a picture whose sampling changes
// moves to a page of the other kind. Each page has a white block in its corner, so a plain
// colour fill between pictures of a page joins their batch.
//
// Left out: render targets, pictures over kMaxPictureSide on a side, pictures whose owner
// asked for a texture of their own (Texture2D::setOwnTexture), and pages on a GPU whose
// largest texture is smaller than a page. A page is given back when its last picture leaves
// it (at the start of the next frame); the space of a picture that left is not reused
// before then.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class PictureAtlas {
public:
    static constexpr int kPageSide = 2048;
    static constexpr int kMaxPictureSide = 512;
    static constexpr int kPadding = 1;
    static constexpr int kWhiteBlock = 2 + 2 * kPadding;  // white texels in each page's corner

    explicit PictureAtlas(int maxTextureSize);
    ~PictureAtlas();
    PictureAtlas(const PictureAtlas&) = delete;
    PictureAtlas& operator=(const PictureAtlas&) = delete;

    /// Off: no new picture goes into a page (those in one stay there). On by default.
    void setTakesNewPictures(bool on) { _takesNew = on; }
    /// Whether the picture may go into a page (its size and kind; not whether one has room).
    bool accepts(const Texture2D* picture) const;
    /// Uploads the picture's pixels into a page with room (a new page when none has) and
    /// records its place on the picture; false when it does not go into a page.
    bool place(Texture2D* picture, const uint8_t* rgba);
    /// The picture leaves its page (its slot stays unused).
    void remove(Texture2D* picture);
    /// Gives back the pages no picture lies in any more (between frames, when no draw being
    /// gathered can still name one).
    void releaseEmptyPages();

    size_t pageCount() const { return _pages.size(); }
    /// Where the white block of a page lies (u, v, width, height), for plain colour fills drawn
    /// in a batch of that page; nullptr for a texture that is not a page.
    static const float* whiteIn(const Texture2D* page);

private:
    struct Page;
    Page* pageWithRoom(int width, int height, bool antiAlias, int& x, int& y);
    /// Writes texels (rows from the top) into the page at x, y.
    static void write(Page* page, int x, int y, int width, int height, const uint8_t* rgba);

    int _maxTextureSize = 0;
    bool _takesNew = true;
    std::vector<std::unique_ptr<Page>> _pages;
    std::vector<uint8_t> _scratch;  // a picture with its border, uploaded in one call
};

}  // namespace engine
