#pragma once
// Frame animations: a list of sprite frames, each shown for a number of delay units, played a
// number of times. The Animate action (engine/actions/ActionAnimate.h) plays one on a sprite.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    void setSpriteFrame(SpriteFrame* f) { _frame = f; }
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float u) { _delayUnits = u; }
    AnimationFrame* clone() const { return create(_frame.get(), _delayUnits); }

private:
    AnimationFrame() = default;
    RefPtr<SpriteFrame> _frame;
    float _delayUnits = 1.f;
};

class Animation : public Ref {
public:
    static Animation* create();
    /// Frames of one delay unit each.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.f,
                                             unsigned int loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    /// Adds the whole picture of a file (through the texture cache) as a frame.
    void addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const std::vector<RefPtr<AnimationFrame>>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float d) { _delayPerUnit = d; }
    float getTotalDelayUnits() const;
    /// Seconds of one pass (total delay units x delay per unit).
    float getDuration() const { return getTotalDelayUnits() * _delayPerUnit; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }
    /// Whether the sprite gets back the frame it showed before when the animation ends.
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool r) { _restoreOriginalFrame = r; }

    Animation* clone() const;

private:
    Animation() = default;
    std::vector<RefPtr<AnimationFrame>> _frames;
    float _delayPerUnit = 0.f;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

/// Animations by name.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);

private:
    AnimationCache() = default;
    std::vector<std::pair<std::string, RefPtr<Animation>>> _animations;
};

}  // namespace engine
