/*
 * Turns atlas text into pages and regions, and loads page textures on demand. Text is cut into
 * trimmed lines and read in one pass: a line without a colon names a page or region, a "key:
 * value" line fills whichever is open, and a blank line ends the page. A region is checked and
 * gets its texture coordinates only when it closes, because its fields may come in different
 * orders. The first error drops the whole atlas, so callers get a complete atlas or nullptr.
 */
#include "engine/skeleton/Atlas.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/FileUtils.h"

namespace engine {
namespace {

// Holds the process-wide loader in a function-local static, which is built on first call and so is
// ready even for code running during static initialisation.
AtlasTextureLoader& defaultLoader() {
    static AtlasTextureLoader loader;
    return loader;
}

// Caps page sides at 65536. parseInt allows four times that either way, so adding two parsed
// numbers, as finishRegion does, cannot overflow an int.
constexpr int kMaxPageSide = 1 << 16;

// Keeps the trailing slash, so "ui/hero.atlas" gives "ui/"; a bare file name gives an empty
// string, which createFromText treats as no folder.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// Splits "a, b ,c" into trimmed parts.
std::vector<std::string> splitValues(const std::string& s) {
    // There is one more part than there are commas: empty input gives one empty part and "1,"
    // gives "1" and "". parseInt refuses the empty ones.
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        out.push_back(trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Accepts a string only if all of it is one decimal number within the range. "12px" stops strtol
// at 'p' and fails, and overflow shows up through errno, which must be cleared first because
// strtol does not reset it on success. `out` is untouched on failure.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || end == s.c_str() || *end != '\0') return false;
    if (v < -kMaxPageSide * 4L || v > kMaxPageSide * 4L) return false;
    out = static_cast<int>(v);
    return true;
}

// Needs exactly `count` numbers, so "1,2,3" fails for a pair. On failure `out` may be partly
// filled; callers then give up on the atlas.
bool parseInts(const std::string& value, size_t count, std::vector<int>& out) {
    auto parts = splitValues(value);
    if (parts.size() != count) return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        if (!parseInt(parts[i], out[i])) return false;
    return true;
}

// Matching is exact and case-sensitive; `f` keeps its value when the name is unknown.
bool parseFilter(const std::string& s, AtlasFilter& f) {
    static const std::pair<const char*, AtlasFilter> names[] = {
        {"Nearest", AtlasFilter::Nearest},
        {"Linear", AtlasFilter::Linear},
        {"MipMap", AtlasFilter::MipMap},
        {"MipMapNearestNearest", AtlasFilter::MipMapNearestNearest},
        {"MipMapLinearNearest", AtlasFilter::MipMapLinearNearest},
        {"MipMapNearestLinear", AtlasFilter::MipMapNearestLinear},
        {"MipMapLinearLinear", AtlasFilter::MipMapLinearLinear},
    };
    for (auto& [n, v] : names)
        if (s == n) { f = v; return true; }
    return false;
}

struct Parser {
    std::vector<std::string> lines;
    size_t line = 0;
    std::string error;

    // Returns false every time so that readers can write `return p.fail(...)`. `line` counts from
    // zero, hence the added one in the message.
    bool fail(const std::string& why) {
        error = "line " + std::to_string(line + 1) + ": " + why;
        return false;
    }
};

// "key: value" -> key and value; false when the line has no colon.
bool splitField(const std::string& line, std::string& key, std::string& value) {
    // Splits at the first colon only, so later colons stay in the value.
    size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    key = trim(line.substr(0, colon));
    value = trim(line.substr(colon + 1));
    return true;
}

bool readPageField(Parser& p, AtlasPage& page, const std::string& key, const std::string& value) {
    std::vector<int> n;
    if (key == "size") {
        if (!parseInts(value, 2, n)) return p.fail("page size is not two whole numbers");
        // Both sides must be above zero because finishRegion divides by them.
        if (n[0] <= 0 || n[1] <= 0 || n[0] > kMaxPageSide || n[1] > kMaxPageSide)
            return p.fail("page size out of range");
        page.width = n[0];
        page.height = n[1];
    } else if (key == "format") {
        page.format = value;
    } else if (key == "filter") {
        auto parts = splitValues(value);
        if (parts.size() != 2 || !parseFilter(parts[0], page.minFilter) || !parseFilter(parts[1], page.magFilter))
            return p.fail("unknown filter \"" + value + "\"");
    } else if (key == "repeat") {
        // Starts from clamping on both axes, so "x" leaves v clamped and "none" needs no branch of
        // its own beyond being accepted.
        page.uWrap = page.vWrap = AtlasWrap::ClampToEdge;
        if (value == "x") page.uWrap = AtlasWrap::Repeat;
        else if (value == "y") page.vWrap = AtlasWrap::Repeat;
        else if (value == "xy") page.uWrap = page.vWrap = AtlasWrap::Repeat;
        else if (value != "none") return p.fail("unknown repeat \"" + value + "\"");
    }
    // other page keys (pma, scale) carry nothing this runtime uses
    return true;
}

// Stores one field of the open region. The three flags belong to the caller and record across
// lines what has been given, which finishRegion needs since zero is a valid position and size.
// "bounds" equals "xy" plus "size", and "offsets" equals "offset" plus "orig"; keys not listed are
// ignored.
bool readRegionField(Parser& p, AtlasRegion& r, const std::string& key, const std::string& value,
                     bool& hasXY, bool& hasSize, bool& hasOrig) {
    std::vector<int> n;
    if (key == "rotate") {
        if (value == "true") r.rotate = true;
        else if (value == "false") r.rotate = false;
        else {
            // Quarter turns may also be written in degrees: 0 means upright and 90 means rotated.
            // Other angles are refused, as the region keeps only a yes or no.
            int deg = 0;
            if (!parseInt(value, deg) || (deg != 0 && deg != 90))
                return p.fail("unsupported rotate \"" + value + "\"");
            r.rotate = deg == 90;
        }
    } else if (key == "xy") {
        if (!parseInts(value, 2, n)) return p.fail("xy is not two whole numbers");
        r.x = n[0]; r.y = n[1];
        hasXY = true;
    } else if (key == "size") {
        if (!parseInts(value, 2, n)) return p.fail("size is not two whole numbers");
        r.width = n[0]; r.height = n[1];
        hasSize = true;
    } else if (key == "bounds") {
        if (!parseInts(value, 4, n)) return p.fail("bounds is not four whole numbers");
        r.x = n[0]; r.y = n[1]; r.width = n[2]; r.height = n[3];
        hasXY = hasSize = true;
    } else if (key == "orig") {
        if (!parseInts(value, 2, n)) return p.fail("orig is not two whole numbers");
        r.originalWidth = n[0]; r.originalHeight = n[1];
        hasOrig = true;
    } else if (key == "offset") {
        if (!parseInts(value, 2, n)) return p.fail("offset is not two whole numbers");
        r.offsetX = n[0]; r.offsetY = n[1];
    } else if (key == "offsets") {
        if (!parseInts(value, 4, n)) return p.fail("offsets is not four whole numbers");
        r.offsetX = n[0]; r.offsetY = n[1]; r.originalWidth = n[2]; r.originalHeight = n[3];
        hasOrig = true;
    } else if (key == "index") {
        if (!parseInts(value, 1, n)) return p.fail("index is not a whole number");
        r.index = n[0];
    } else if (key == "split") {
        if (!parseInts(value, 4, r.splits)) return p.fail("split is not four whole numbers");
    } else if (key == "pad") {
        if (!parseInts(value, 4, r.pads)) return p.fail("pad is not four whole numbers");
    }
    return true;
}

// Validates a region once its fields are all read, then derives u, v, u2 and v2. The page size
// must already be known and positive.
bool finishRegion(Parser& p, AtlasRegion& r, const AtlasPage& page, bool hasXY, bool hasSize, bool hasOrig) {
    if (!hasXY || !hasSize) return p.fail("region \"" + r.name + "\" has no position or size");
    // Without an original size nothing was stripped, so the packed size stands in; the fit check
    // below then accepts only a zero offset.
    if (!hasOrig) {
        r.originalWidth = r.width;
        r.originalHeight = r.height;
    }
    if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0)
        return p.fail("region \"" + r.name + "\" has a negative position or size");
    // Width and height describe the upright picture, so a rotated one swaps them on the page. A 40
    // x 20 picture rotated at (64, 32) on a 256 x 128 page covers 20 x 40 pixels: u = 0.25, v =
    // 0.25, u2 = 84/256 = 0.328, v2 = 72/128 = 0.5625.
    int packedW = r.rotate ? r.height : r.width;
    int packedH = r.rotate ? r.width : r.height;
    if (r.x + packedW > page.width || r.y + packedH > page.height)
        return p.fail("region \"" + r.name + "\" lies outside its page");
    if (r.offsetX < 0 || r.offsetY < 0 || r.offsetX + r.width > r.originalWidth ||
        r.offsetY + r.height > r.originalHeight)
        return p.fail("region \"" + r.name + "\" does not fit its original size");
    r.u = static_cast<float>(r.x) / page.width;
    r.v = static_cast<float>(r.y) / page.height;
    r.u2 = static_cast<float>(r.x + packedW) / page.width;
    r.v2 = static_cast<float>(r.y + packedH) / page.height;
    return true;
}

}  // namespace

Ref* AtlasPage::getTexture() const {
    if (!_loadTried) {
        // Set before the loader runs, so a failed load is not repeated on every draw, and a loader
        // that asks this same page for its texture gets nullptr instead of recursing.
        _loadTried = true;
        // The default is looked up at first use, not when the atlas is created. If both loaders
        // are empty the page stays without a texture, even if a default is installed later.
        const AtlasTextureLoader* loader = (_loader && *_loader) ? _loader : &defaultLoader();
        if (*loader) _texture = (*loader)(*this);
    }
    return _texture.get();
}

// Reaches existing atlases too, for pages that have no loader of their own and have not yet been
// asked for a texture.
void Atlas::setDefaultTextureLoader(AtlasTextureLoader loader) { defaultLoader() = std::move(loader); }
const AtlasTextureLoader& Atlas::getDefaultTextureLoader() { return defaultLoader(); }

Atlas* Atlas::createFromText(const std::string& text, const std::string& dir, AtlasTextureLoader loader,
                             std::string* error, const std::string& name) {
    Parser p;
    {
        std::istringstream in(text);
        std::string l;
        while (std::getline(in, l)) p.lines.push_back(trim(l));
    }
    // Owned by hand until autorelease at the end, which is why `failed` can delete it directly;
    // its pages and regions go with it.
    auto* atlas = new Atlas();
    atlas->_loader = std::move(loader);
    atlas->_path = name;
    auto failed = [&]() -> Atlas* {
        if (error) *error = p.error;
        delete atlas;
        return nullptr;
    };

    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    bool hasXY = false, hasSize = false, hasOrig = false;
    // Finishes the open region, if there is one, and must run wherever a region can end: at a
    // blank line, at the next region name and at the end of the text. An open region implies an
    // open page, so `*page` is valid here.
    auto closeRegion = [&]() -> bool {
        if (!region) return true;
        bool ok = finishRegion(p, *region, *page, hasXY, hasSize, hasOrig);
        region = nullptr;
        return ok;
    };

    for (p.line = 0; p.line < p.lines.size(); ++p.line) {
        const std::string& l = p.lines[p.line];
        if (l.empty()) {
            if (!closeRegion()) return failed();
            // The next line with text is now taken as a page name. Further blank lines change
            // nothing.
            page = nullptr;
            continue;
        }
        std::string key, value;
        bool isField = splitField(l, key, value);
        if (!page) {
            if (isField) {
                p.fail("expected a page image name, found \"" + l + "\"");
                return failed();
            }
            auto pg = std::make_unique<AtlasPage>();
            pg->name = l;
            pg->path = dir.empty() ? l : (dir.back() == '/' ? dir + l : dir + "/" + l);  // beside the atlas
            // Points into the atlas object, which stays at one heap address, so the pointer holds
            // as long as the atlas does.
            pg->_loader = &atlas->_loader;
            page = pg.get();
            // Pages and regions are held through unique_ptr so their addresses survive growth of
            // the vectors; `page`, `region` and each region's page pointer rely on that.
            atlas->_pages.push_back(std::move(pg));
            continue;
        }
        // Fields go to the page only until its first region name. After that they go to the
        // region, so the page size cannot change under regions already measured against it.
        if (!region) {
            if (isField) {
                if (!readPageField(p, *page, key, value)) return failed();
                continue;
            }
        } else if (isField) {
            if (!readRegionField(p, *region, key, value, hasXY, hasSize, hasOrig)) return failed();
            continue;
        }
        // a region name
        if (!closeRegion()) return failed();
        if (page->width <= 0 || page->height <= 0) {
            p.fail("page \"" + page->name + "\" has no size");
            return failed();
        }
        auto rg = std::make_unique<AtlasRegion>();
        rg->name = l;
        rg->pageIndex = static_cast<int>(atlas->_pages.size()) - 1;
        rg->page = page;
        region = rg.get();
        // Must be cleared for each region, or one lacking a position would pass on its
        // predecessor's flags.
        hasXY = hasSize = hasOrig = false;
        atlas->_regions.push_back(std::move(rg));
    }
    // The last region has no following line to close it when the text ends without a blank one.
    if (!closeRegion()) return failed();
    if (atlas->_pages.empty()) {
        p.error = "no pages";
        return failed();
    }
    // Catches pages with no regions, which the size check at a region name never sees.
    for (auto& pg : atlas->_pages) {
        if (pg->width <= 0 || pg->height <= 0) {
            p.error = "page \"" + pg->name + "\" has no size";
            return failed();
        }
    }
    atlas->autorelease();
    return atlas;
}

Atlas* Atlas::createFromFile(const std::string& path, AtlasTextureLoader loader) {
    std::string text, error;
    FileUtils* files = FileUtils::getInstance();
    if (!files->readFile(path, text, &error)) {
        logWarnOnce("atlas:" + path, "Atlas: cannot read %s", error.c_str());
        return nullptr;
    }
    // page images are looked for beside the atlas file that was found
    std::string dir = directoryOf(files->fullPathForFilename(path));
    Atlas* atlas = createFromText(text, dir, std::move(loader), &error, path);
    // createFromText only fills `error`, so the log line is written here, under the same once-only
    // key as a read failure.
    if (!atlas) logWarnOnce("atlas:" + path, "Atlas: damaged atlas \"%s\": %s", path.c_str(), error.c_str());
    return atlas;
}

// Scans in file order, comparing names, so keep the result rather than searching every frame. The
// pointer is owned by the atlas and dies with it.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (auto& r : _regions)
        if (r->name == name) return r.get();
    return nullptr;
}

}  // namespace engine
