/*
 * Builds frame animations from sprite frames whose delays are counted in units, and keeps named
 * ones in one shared cache. The factories hand back autoreleased objects, so a caller that wants
 * to keep one must hold its own reference. Frame lists and the cache hold theirs through RefPtr.
 */
#include "engine/scene/Animation.h"

#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    auto* f = new AnimationFrame();
    f->_frame = frame;
    f->_delayUnits = delayUnits;
    f->autorelease();
    return f;
}

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames)
        if (f) a->addSpriteFrame(f);
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    Animation* a = create();
    // The frame objects themselves are shared, not copied: a later setDelayUnits on one shows in
    // every animation that holds it.
    for (AnimationFrame* f : frames)
        if (f) a->_frames.emplace_back(f);
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) _frames.emplace_back(AnimationFrame::create(frame, 1.f));
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    addSpriteFrame(SpriteFrame::createWithFile(filename));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    if (texture) addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// Frames of 1, 2 and 0.5 units give 3.5; at 0.1 seconds per unit getDuration then returns 0.35.
float Animation::getTotalDelayUnits() const {
    float total = 0.f;
    for (auto& f : _frames) total += f->getDelayUnits();
    return total;
}

Animation* Animation::clone() const {
    Animation* a = create();
    // Each frame object is copied, so delays can change apart, while the copies still point to the
    // same sprite frames.
    for (auto& f : _frames) a->_frames.emplace_back(f->clone());
    a->_delayPerUnit = _delayPerUnit;
    a->_loops = _loops;
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

// --- cache ------------------------------------------------------------------------------------------

namespace {
AnimationCache* g_animations = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
    if (!g_animations) g_animations = new AnimationCache();
    return g_animations;
}

void AnimationCache::destroyInstance() {
    delete g_animations;
    g_animations = nullptr;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    for (auto& [n, a] : _animations)
        if (n == name) {
            // Replacing in place keeps names unique, which lets removeAnimation stop at its first
            // match.
            a = animation;
            return;
        }
    _animations.emplace_back(name, animation);
}

// The pointer is borrowed: the cache keeps its reference until the entry is replaced or removed.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    for (auto& [n, a] : _animations)
        if (n == name) return a.get();
    return nullptr;
}

void AnimationCache::removeAnimation(const std::string& name) {
    for (auto it = _animations.begin(); it != _animations.end(); ++it)
        if (it->first == name) {
            // Erasing invalidates the iterator, so the loop must not go on.
            _animations.erase(it);
            return;
        }
}

}  // namespace engine
