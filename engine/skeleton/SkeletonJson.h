#pragma once
// Reads skeleton files (json, format version 3.x) into SkeletonData.
//
// Read: bones, slots, skins in both layouts (the object of skins up to 3.7 and the array of
// skins of 3.8), region, mesh and linked-mesh attachments, and the bone rotate, translate,
// scale and shear and slot attachment and colour timelines with linear, stepped and bezier
// curves (an array of four numbers, or 3.8's curve/c2/c3/c4). Constraints, the other attachment
// types and the deform, draw-order, event and constraint timelines are left out and reported in
// one line; their key times still count towards an animation's duration.
//
// Every count, index and type in the file is checked: a damaged file gives no data and an
// error naming what is wrong. An attachment whose region the loader cannot find is left out
// (reported in the same line), the rest of the skeleton stays usable.
//
// Use:  SkeletonJson(loader).setScale(k).readSkeletonDataFile(path)
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Atlas;

class SkeletonJson {
public:
    explicit SkeletonJson(AttachmentLoader* loader);
    /// Reads with an AtlasAttachmentLoader over the atlas.
    explicit SkeletonJson(Atlas* atlas);

    /// Multiplies every length and position of the file (not scales or angles).
    SkeletonJson& setScale(float scale);
    float getScale() const { return _scale; }

    /// Reads the file. Returns autoreleased data, or nullptr after one log line naming the file
    /// and what is wrong with it. What was left out is logged in one line too.
    SkeletonData* readSkeletonDataFile(const std::string& path);
    /// Reads json text (`name` names it in messages). Logs nothing; see getError and getWarnings.
    SkeletonData* readSkeletonData(const std::string& text, const std::string& name = "skeleton");

    const std::string& getError() const { return _error; }
    /// What the last read left out ("2 ik constraints", "no atlas region for: a, b").
    const std::vector<std::string>& getWarnings() const { return _warnings; }

private:
    RefPtr<AttachmentLoader> _loader;
    float _scale = 1.f;
    std::string _error;
    std::vector<std::string> _warnings;
};

}  // namespace engine
