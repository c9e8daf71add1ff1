#pragma once
// Animations: timelines of keys that pose bones and slots at a time.
//
// Posing rules: rotate keys add their angle to the bone's set-up rotation, turning the short way
// between keys; translate and shear keys add to the set-up values; scale keys multiply the set-up
// scale; colour and attachment keys set the slot's values. Before a timeline's first key the
// set-up value holds, after its last key the last value.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Skeleton;

/// How the value moves from one key to the next.
class Curves {
public:
    enum class Kind : uint8_t { Linear, Stepped, Bezier };
    void resize(size_t frames);
    void setLinear(size_t frame);
    void setStepped(size_t frame);
    /// Cubic bezier from (0, 0) to (1, 1) through (cx1, cy1) and (cx2, cy2); x is time.
    void setBezier(size_t frame, float cx1, float cy1, float cx2, float cy2);
    Kind getKind(size_t frame) const { return _kinds[frame]; }
    /// Eased progress between key `frame` and the next for the linear progress p (0..1).
    float apply(size_t frame, float p) const;

private:
    std::vector<Kind> _kinds;
    std::vector<float> _bezier;  // 4 per frame
};

class Timeline {
public:
    virtual ~Timeline() = default;
    /// Poses the skeleton at `time` (seconds into the animation).
    virtual void apply(Skeleton& skeleton, float time) const = 0;
    /// Puts the property this timeline drives back to its set-up value.
    virtual void setToSetupPose(Skeleton& skeleton) const = 0;
    size_t getFrameCount() const { return _times.size(); }
    float getFrameTime(size_t i) const { return _times[i]; }
    float getLastTime() const { return _times.empty() ? 0.f : _times.back(); }
    Curves& getCurves() { return _curves; }
    const Curves& getCurves() const { return _curves; }

protected:
    explicit Timeline(size_t frames) : _times(frames, 0.f) { _curves.resize(frames); }
    /// Index of the last key at or before t; -1 when t is before the first key.
    long findFrame(float t) const;
    /// Linear progress from key i to key i + 1 at time t, eased by key i's curve.
    float progress(size_t i, float t) const;

    std::vector<float> _times;
    Curves _curves;
};

class RotateTimeline : public Timeline {
public:
    RotateTimeline(int boneIndex, size_t frames) : Timeline(frames), _bone(boneIndex), _angles(frames, 0.f) {}
    void setFrame(size_t i, float time, float angle) { _times[i] = time; _angles[i] = angle; }
    int getBoneIndex() const { return _bone; }
    /// The key angle at time t (0 before the first key).
    float angleAt(float t) const;
    void apply(Skeleton& skeleton, float time) const override;
    void setToSetupPose(Skeleton& skeleton) const override;

private:
    int _bone;
    std::vector<float> _angles;
};

class BoneVectorTimeline : public Timeline {
public:
    enum class Property { Translate, Scale, Shear };
    BoneVectorTimeline(Property property, int boneIndex, size_t frames)
        : Timeline(frames), _property(property), _bone(boneIndex), _values(frames * 2, 0.f) {}
    void setFrame(size_t i, float time, float x, float y) {
        _times[i] = time;
        _values[i * 2] = x;
        _values[i * 2 + 1] = y;
    }
    Property getProperty() const { return _property; }
    int getBoneIndex() const { return _bone; }
    void apply(Skeleton& skeleton, float time) const override;
    void setToSetupPose(Skeleton& skeleton) const override;

private:
    Property _property;
    int _bone;
    std::vector<float> _values;
};

class ColorTimeline : public Timeline {
public:
    ColorTimeline(int slotIndex, size_t frames) : Timeline(frames), _slot(slotIndex), _values(frames * 4, 1.f) {}
    void setFrame(size_t i, float time, float r, float g, float b, float a) {
        _times[i] = time;
        float* v = &_values[i * 4];
        v[0] = r; v[1] = g; v[2] = b; v[3] = a;
    }
    int getSlotIndex() const { return _slot; }
    void apply(Skeleton& skeleton, float time) const override;
    void setToSetupPose(Skeleton& skeleton) const override;

private:
    int _slot;
    std::vector<float> _values;
};

class AttachmentTimeline : public Timeline {
public:
    AttachmentTimeline(int slotIndex, size_t frames) : Timeline(frames), _slot(slotIndex), _names(frames) {}
    /// No name: the slot shows nothing from this key on.
    void setFrame(size_t i, float time, std::optional<std::string> name) {
        _times[i] = time;
        _names[i] = std::move(name);
    }
    int getSlotIndex() const { return _slot; }
    void apply(Skeleton& skeleton, float time) const override;
    void setToSetupPose(Skeleton& skeleton) const override;

private:
    int _slot;
    std::vector<std::optional<std::string>> _names;
};

class SkeletonAnimation {
public:
    SkeletonAnimation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
        : _name(std::move(name)), _timelines(std::move(timelines)), _duration(duration) {}
    const std::string& getName() const { return _name; }
    /// Seconds: the largest key time of all its timelines (also of those this runtime skips).
    float getDuration() const { return _duration; }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }
    /// Poses the skeleton at `time`; a looping animation wraps the time into its duration.
    void apply(Skeleton& skeleton, float time, bool loop) const;
    /// Puts every property this animation drives back to its set-up value.
    void setToSetupPose(Skeleton& skeleton) const;

private:
    std::string _name;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    float _duration;
};

}  // namespace engine
