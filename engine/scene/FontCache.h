#pragma once
// Fonts for labels. A font named by its file is looked up on the asset search path (absolute
// names as they stand); when the file is absent or cannot be read as a font, fontconfig's
// match for the file's stem ("arial.ttf" asks for the family "arial") takes its place, and
// DejaVu Sans is the last resort. A family name goes to fontconfig directly. Each fallback is
// logged once per name; nothing here fails harder than giving no font at all (then labels
// measure and draw nothing).
//
// Font files are read whole through FileUtils (so its size cap applies), checked by opening
// them and measuring a few glyphs, and kept in memory while the cache lives. Open fonts are
// cached per file and pixel size.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    /// Pixel sizes are clamped to [1, kMaxFontSize].
    static constexpr int kMaxFontSize = 512;

    /// Held around every use of the cache and its fonts: placeholder pictures write their
    /// names on the picture threads (engine/render/PicturePool.h) while labels are made here.
    static std::recursive_mutex& mutex();

    static FontCache* getInstance();
    /// Closes every font and forgets every look-up (its log lines are given again).
    static void destroyInstance();

    /// The font file to use for a font file name (see above). Empty when no font can be used.
    std::string resolveFile(const std::string& fontFile);
    /// The font file to use for a family name: fontconfig's match, else DejaVu Sans.
    std::string resolveFamily(const std::string& family);
    /// An open font of a resolved file at a pixel size; nullptr when it cannot be opened.
    TTF_Font* font(const std::string& path, int pixelSize);

    /// fontconfig's best file for a family (bold or regular); empty when fontconfig has none.
    static std::string matchFamily(const std::string& family, bool bold = false);
    /// The last-resort font: DejaVu Sans through fontconfig or at its usual place; empty when
    /// the system has neither.
    static std::string defaultFontPath();
    /// Loads fontconfig's configuration and font list (tens of milliseconds the first time) and
    /// finds, reads and checks the last-resort font: done at start-up, so the first label that
    /// needs a fallback does not pay it in the frame that builds its scene.
    static void warmUp();

    ~FontCache();

private:
    FontCache() = default;
    /// Reads and checks a font file; false (with the reason) when it is no usable font.
    bool usable(const std::string& path, std::string* why);
    std::string fallbackFor(const std::string& family, bool bold);

    struct File {
        bool ok = false;
        std::string why;
        std::shared_ptr<std::vector<uint8_t>> bytes;
    };
    std::map<std::string, File> _files;                          // by path
    std::map<std::string, std::string> _resolved;                // by request
    std::map<std::pair<std::string, int>, TTF_Font*> _fonts;     // by path and size; null: failed
};

}  // namespace engine
