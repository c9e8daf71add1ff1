#pragma once
// Sprite frames by name (minimal: frames are added by code; picture files can be added as
// frames of their whole picture under their file name).
#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// Adds the whole picture of a file as a frame named after the file; returns the frame.
    SpriteFrame* addSpriteFrameWithFile(const std::string& filename);
    /// nullptr when there is no frame of that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t size() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> _frames;
};

}  // namespace engine
