/*
 * Maps names to frames in one instance made on first use. The map's RefPtr entries keep frames
 * alive after their autorelease, until an entry is replaced or removed.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/scene/SpriteFrame.h"

namespace engine {
namespace {
SpriteFrameCache* g_cache = nullptr;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_cache) g_cache = new SpriteFrameCache();
    return g_cache;
}

void SpriteFrameCache::destroyInstance() {
    // The next getInstance call starts again with an empty cache.
    delete g_cache;
    g_cache = nullptr;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // An existing name gets the new frame; null frames and empty names are ignored.
    if (frame && !name.empty()) _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::addSpriteFrameWithFile(const std::string& filename) {
    SpriteFrame* f = SpriteFrame::createWithFile(filename);
    if (f) addSpriteFrame(f, filename);
    return f;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }
void SpriteFrameCache::removeSpriteFrames() { _frames.clear(); }

}  // namespace engine
