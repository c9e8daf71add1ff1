/*
 * Turns a requested font file or family name into a usable font file, then opens that file at
 * given pixel sizes. resolveFile and resolveFamily pick the path, usable reads and probes each
 * file once, and font opens sizes from the bytes usable kept. Failures are remembered like
 * successes, so a bad name or file is not tried again until destroyInstance drops the cache. The
 * public look-ups take one recursive mutex, since they call each other while holding it.
 */
#include "engine/scene/FontCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

FontCache* g_fonts = nullptr;

bool initTTF() {
    // The static runs its initialiser once, so a failed start is logged once and not retried.
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        log("Label: the font library cannot start (%s); labels draw nothing", TTF_GetError());
        return false;
    }();
    return ok;
}

bool initFontconfig() {
    static bool ok = FcInit() == FcTrue;
    return ok;
}

bool regularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// "fonts/arialbd_0.ttf" -> family "arial", bold: the file's stem without a trailing "_<digits>",
// and a trailing "bd" read as the bold face of the family before it.
std::pair<std::string, bool> familyOfFile(const std::string& file) {
    std::string stem = file;
    size_t slash = stem.find_last_of('/');
    if (slash != std::string::npos) stem = stem.substr(slash + 1);
    size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot > 0) stem = stem.substr(0, dot);
    // Only an underscore with digits alone after it is cut: "arial_0" becomes "arial", while
    // "my_font" and "arial_" stay whole.
    size_t us = stem.find_last_of('_');
    if (us != std::string::npos && us > 0 && us + 1 < stem.size() &&
        std::all_of(stem.begin() + long(us) + 1, stem.end(), [](unsigned char c) { return std::isdigit(c); }))
        stem = stem.substr(0, us);
    bool bold = false;
    // A stem of just "bd" is kept, as cutting it would leave no family name.
    if (stem.size() > 2) {
        std::string tail = stem.substr(stem.size() - 2);
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
        if (tail == "bd") {
            bold = true;
            stem = stem.substr(0, stem.size() - 2);
        }
    }
    return {stem, bold};
}

constexpr const char* kDefaultFamily = "DejaVu Sans";
constexpr const char* kDefaultFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};

}  // namespace

std::recursive_mutex& FontCache::mutex() {
    static std::recursive_mutex m;
    return m;
}

FontCache* FontCache::getInstance() {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (!g_fonts) g_fonts = new FontCache();
    return g_fonts;
}

void FontCache::destroyInstance() {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    delete g_fonts;
    g_fonts = nullptr;
}

// The open fonts read from the buffers in _files, so they are closed here, before the members are
// destroyed.
FontCache::~FontCache() {
    for (auto& [key, f] : _fonts)
        if (f) TTF_CloseFont(f);
}

std::string FontCache::matchFamily(const std::string& family, bool bold) {
    if (family.empty() || !initFontconfig()) return {};
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // TrueType or OpenType outlines only: the font library cannot draw bitmap-only faces well.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before the match: they add the configured aliases and fill in
    // the defaults that FcFontMatch expects. The match is the closest font, which can be of
    // another family than the one asked for.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    if (match && result == FcResultMatch) {
        FcChar8* file = nullptr;
        // The string belongs to the match pattern, so it is copied before that pattern is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return regularFile(path) ? path : std::string();
}

// The fixed paths are tried in order and fontconfig is asked only when none exists. The answer,
// even an empty one, outlives destroyInstance.
std::string FontCache::defaultFontPath() {
    // Asked for every placeholder picture and label without a font: looked up once per process.
    static const std::string path = [] {
        for (const char* f : kDefaultFontFiles)
            if (regularFile(f)) return std::string(f);
        return matchFamily(kDefaultFamily);
    }();
    return path;
}

void FontCache::warmUp() {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    // Called on its own because defaultFontPath does not touch fontconfig when one of the fixed
    // paths exists.
    initFontconfig();
    // The last-resort font read and checked too: it is the font of every label whose own is
    // missing and of every placeholder's name.
    if (std::string def = defaultFontPath(); !def.empty()) getInstance()->usable(def, nullptr);
}

// Callers hold the mutex. The verdict is reached on the first call for a path; later calls repeat
// it along with the stored reason.
bool FontCache::usable(const std::string& path, std::string* why) {
    auto it = _files.find(path);
    if (it == _files.end()) {
        File f;
        std::string error;
        Bytes bytes = FileUtils::getInstance()->getDataFromFile(path, &error);
        if (bytes.empty()) {
            f.why = error.empty() ? "empty file" : error;
        } else {
            f.bytes = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
            f.ok = true;
        }
        // The entry must be in _files before the probe: font calls usable for a path it does not
        // find there, and the two would otherwise call each other without end. Map iterators stay
        // valid on insertion, so "it" can be used after the probe.
        it = _files.emplace(path, std::move(f)).first;
        // Open it once and measure: a damaged or cut-short file fails here, not in a label.
        if (it->second.ok) {
            TTF_Font* probe = font(path, 16);
            int w = 0, h = 0;
            if (!probe || TTF_SizeUTF8(probe, "Ag", &w, &h) != 0 || w <= 0 || h <= 0 || TTF_FontLineSkip(probe) <= 0) {
                it->second.ok = false;
                it->second.why = probe ? "its glyphs cannot be read" : std::string("not a font: ") + TTF_GetError();
                it->second.bytes.reset();
                // The probe left its font under size 16. It is closed but its entry stays as null,
                // so a later request for that size gets nullptr instead of a closed font. A probe
                // that passes stays open for reuse.
                auto open = _fonts.find(std::make_pair(path, 16));
                if (open != _fonts.end() && open->second) {
                    TTF_CloseFont(open->second);
                    open->second = nullptr;
                }
            }
        }
    }
    if (why) *why = it->second.why;
    return it->second.ok;
}

TTF_Font* FontCache::font(const std::string& path, int pixelSize) {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (path.empty() || !initTTF()) return nullptr;
    // Clamping comes before the key is made, so sizes 600 and 512 share one open font, and 0
    // becomes 1.
    pixelSize = std::clamp(pixelSize, 1, kMaxFontSize);
    auto key = std::make_pair(path, pixelSize);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) return it->second;
    auto file = _files.find(path);
    if (file == _files.end()) {
        if (!usable(path, nullptr)) return nullptr;
        // The probe in usable has just opened size 16; if that is the size wanted, it is returned
        // rather than opened a second time.
        it = _fonts.find(key);
        if (it != _fonts.end()) return it->second;
        file = _files.find(path);
    }
    TTF_Font* f = nullptr;
    if (file->second.ok && file->second.bytes) {
        auto& bytes = *file->second.bytes;
        // SDL reads straight from this buffer without copying it, so the bytes must live as long
        // as the font. The 1 passed below makes TTF_OpenFontRW close the stream itself, also on
        // failure.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (rw) f = TTF_OpenFontRW(rw, 1, pixelSize);
        if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    _fonts[key] = f;
    return f;
}

// Tries fontconfig's match first, then the default font. Both must pass usable, and bold affects
// only the match.
std::string FontCache::fallbackFor(const std::string& family, bool bold) {
    std::string why;
    std::string matched = matchFamily(family, bold);
    if (!matched.empty() && usable(matched, &why)) return matched;
    std::string def = defaultFontPath();
    if (!def.empty() && usable(def, &why)) return def;
    return {};
}

std::string FontCache::resolveFile(const std::string& fontFile) {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    // The prefix keeps file and family requests with the same text apart in _resolved.
    std::string key = "file:" + fontFile;
    auto it = _resolved.find(key);
    if (it != _resolved.end()) return it->second;

    std::string result;
    // This reason stands when the search path has no such file; usable overwrites it when the file
    // exists but fails its check.
    std::string reason = "not found";
    std::string full = fontFile.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (!full.empty() && usable(full, &reason)) {
        result = full;
    } else {
        auto [family, bold] = familyOfFile(fontFile);
        result = fallbackFor(family.empty() ? kDefaultFamily : family, bold);
        countStandIn(StandIn::Font, fontFile);
        if (result.empty())
            logWarn("Label: font \"%s\" %s and no other font can be used; the text is not drawn", fontFile.c_str(),
                reason.c_str());
        else
            logWarn("Label: font \"%s\" %s; using \"%s\"", fontFile.c_str(), reason.c_str(), result.c_str());
    }
    // An empty result is stored too, which keeps the warning to one per name.
    _resolved[key] = result;
    return result;
}

std::string FontCache::resolveFamily(const std::string& family) {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    std::string key = "family:" + family;
    auto it = _resolved.find(key);
    if (it != _resolved.end()) return it->second;
    std::string result;
    // A system font given as a file name ("arial.ttf") is looked up like a font file.
    std::string lower = family;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto endsWith = [&](const char* ext) {
        size_t n = std::char_traits<char>::length(ext);
        return lower.size() > n && lower.compare(lower.size() - n, n, ext) == 0;
    };
    if (endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc")) {
        // The answer ends up under both keys: "arial.ttf" is stored as "file:arial.ttf" by
        // resolveFile and as "family:arial.ttf" below.
        result = resolveFile(family);
    } else {
        result = fallbackFor(family.empty() ? kDefaultFamily : family, false);
        if (result.empty()) log("Label: no font for the family \"%s\"; the text is not drawn", family.c_str());
    }
    _resolved[key] = result;
    return result;
}

}  // namespace engine
