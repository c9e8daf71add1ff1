/*
 * Samples keyed timelines at a time and writes the result into a skeleton's bones and slots. A
 * timeline finds the key at or before the time, eases the progress to the next key through that
 * key's curve, and combines the value with the set-up pose. Bone values are written to the local
 * pose only, so the skeleton's updateWorldTransform() has to follow. Key times must be in
 * ascending order for the search to work.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

namespace engine {

// --- Curves ----------------------------------------------------------------------------------

void Curves::resize(size_t frames) {
    _kinds.assign(frames, Kind::Linear);
    // Four floats are kept for every key, whatever its kind, so that frame * 4 finds a key's
    // control points directly.
    _bezier.assign(frames * 4, 0.f);
}

void Curves::setLinear(size_t frame) { _kinds[frame] = Kind::Linear; }
void Curves::setStepped(size_t frame) { _kinds[frame] = Kind::Stepped; }

void Curves::setBezier(size_t frame, float cx1, float cy1, float cx2, float cy2) {
    _kinds[frame] = Kind::Bezier;
    // x is time: keep the control points inside [0, 1] so that x grows with the parameter
    float* b = &_bezier[frame * 4];
    b[0] = std::clamp(cx1, 0.f, 1.f);
    b[1] = cy1;
    b[2] = std::clamp(cx2, 0.f, 1.f);
    b[3] = cy2;
}

float Curves::apply(size_t frame, float p) const {
    p = std::clamp(p, 0.f, 1.f);
    switch (_kinds[frame]) {
        case Kind::Linear: return p;
        // Zero progress holds this key's value until the next key is reached.
        case Kind::Stepped: return 0.f;
        case Kind::Bezier: break;
    }
    const float* b = &_bezier[frame * 4];
    auto bez = [](double s, double c1, double c2) {
        double u = 1 - s;
        // The end points are fixed at 0 and 1, so the first Bernstein term vanishes and the last
        // is s cubed.
        return 3 * u * u * s * c1 + 3 * u * s * s * c2 + s * s * s;
    };
    auto slope = [](double s, double c1, double c2) {
        double u = 1 - s;
        // Derivative of bez with respect to s, used for the Newton steps.
        return 3 * u * u * c1 + 6 * u * s * (c2 - c1) + 3 * s * s * (1 - c2);
    };
    // x(s) is monotonic: find the parameter whose x is p (Newton's method, bisection when it
    // does not settle), then read y there
    double s = p;
    bool found = false;
    for (int i = 0; i < 8; ++i) {
        double err = bez(s, b[0], b[2]) - p;
        if (std::fabs(err) < 1e-7) {
            found = true;
            break;
        }
        double d = slope(s, b[0], b[2]);
        // Dividing by a nearly flat slope would throw s far away, so bisection takes over.
        if (std::fabs(d) < 1e-6) break;
        s -= err / d;
        if (s < 0 || s > 1) break;
    }
    if (!found) {
        double lo = 0, hi = 1;
        // x(0) = 0 and x(1) = 1 bracket p, and 40 halvings narrow the interval to about 1e-12.
        for (int i = 0; i < 40; ++i) {
            double mid = (lo + hi) / 2;
            if (bez(mid, b[0], b[2]) < p) lo = mid;
            else hi = mid;
        }
        s = (lo + hi) / 2;
    }
    return static_cast<float>(bez(s, b[1], b[3]));
}

// --- Timeline --------------------------------------------------------------------------------

long Timeline::findFrame(float t) const {
    if (_times.empty() || t < _times.front()) return -1;
    // upper_bound gives the first key after t, so the one before it is wanted: for times 0, 1, 2
    // and t = 1 it points at 2 and the result is 1. Among keys with equal times the last wins.
    auto it = std::upper_bound(_times.begin(), _times.end(), t);
    return static_cast<long>(it - _times.begin()) - 1;
}

float Timeline::progress(size_t i, float t) const {
    float t0 = _times[i], t1 = _times[i + 1];
    // Key i + 1 must exist, which callers check first. Equal key times give 1 instead of a
    // division by zero.
    float p = t1 > t0 ? (t - t0) / (t1 - t0) : 1.f;
    return _curves.apply(i, p);
}

// --- RotateTimeline --------------------------------------------------------------------------

float RotateTimeline::angleAt(float t) const {
    long f = findFrame(t);
    if (f < 0) return 0.f;
    size_t i = static_cast<size_t>(f);
    if (i + 1 >= _times.size()) return _angles[i];
    float a0 = _angles[i], a1 = _angles[i + 1];
    // Wrapping the difference picks the short way: from 350 to 10 it is -340, taken as 20, so
    // halfway gives 360 and not 180.
    return a0 + skeletonmath::wrapDegrees(a1 - a0) * progress(i, t);
}

void RotateTimeline::apply(Skeleton& skeleton, float time) const {
    Bone& bone = skeleton.getBones()[static_cast<size_t>(_bone)];
    // angleAt() returns 0 before the first key, which leaves the set-up rotation without a
    // separate branch.
    bone.rotation = bone.getData().rotation + angleAt(time);
}

void RotateTimeline::setToSetupPose(Skeleton& skeleton) const {
    Bone& bone = skeleton.getBones()[static_cast<size_t>(_bone)];
    bone.rotation = bone.getData().rotation;
}

// --- BoneVectorTimeline ----------------------------------------------------------------------

void BoneVectorTimeline::apply(Skeleton& skeleton, float time) const {
    Bone& bone = skeleton.getBones()[static_cast<size_t>(_bone)];
    long f = findFrame(time);
    if (f < 0) {
        setToSetupPose(skeleton);
        return;
    }
    size_t i = static_cast<size_t>(f);
    float x = _values[i * 2], y = _values[i * 2 + 1];
    // At or after the last key there is nothing to blend towards, so its value stands.
    if (i + 1 < _times.size()) {
        float p = progress(i, time);
        x += (_values[i * 2 + 2] - x) * p;
        y += (_values[i * 2 + 3] - y) * p;
    }
    const BoneData& d = bone.getData();
    switch (_property) {
        case Property::Translate: bone.x = d.x + x; bone.y = d.y + y; break;
        // Keys are factors: halfway between 1 and 3 on a set-up scale of 2 gives 2 * 2 = 4. The
        // other properties are offsets.
        case Property::Scale: bone.scaleX = d.scaleX * x; bone.scaleY = d.scaleY * y; break;
        case Property::Shear: bone.shearX = d.shearX + x; bone.shearY = d.shearY + y; break;
    }
}

void BoneVectorTimeline::setToSetupPose(Skeleton& skeleton) const {
    Bone& bone = skeleton.getBones()[static_cast<size_t>(_bone)];
    const BoneData& d = bone.getData();
    switch (_property) {
        case Property::Translate: bone.x = d.x; bone.y = d.y; break;
        case Property::Scale: bone.scaleX = d.scaleX; bone.scaleY = d.scaleY; break;
        case Property::Shear: bone.shearX = d.shearX; bone.shearY = d.shearY; break;
    }
}

// --- ColorTimeline ---------------------------------------------------------------------------

void ColorTimeline::apply(Skeleton& skeleton, float time) const {
    long f = findFrame(time);
    if (f < 0) {
        setToSetupPose(skeleton);
        return;
    }
    size_t i = static_cast<size_t>(f);
    const float* v = &_values[i * 4];
    float c[4] = {v[0], v[1], v[2], v[3]};
    if (i + 1 < _times.size()) {
        float p = progress(i, time);
        // c starts as this key's colour and v[4 + k] is the next key's same channel.
        for (int k = 0; k < 4; ++k) c[k] += (v[4 + k] - c[k]) * p;
    }
    Slot& slot = skeleton.getSlots()[static_cast<size_t>(_slot)];
    // Replaces the slot's colour outright; the set-up colour is not mixed in.
    slot.color = Color4F(c[0], c[1], c[2], c[3]);
}

void ColorTimeline::setToSetupPose(Skeleton& skeleton) const {
    Slot& slot = skeleton.getSlots()[static_cast<size_t>(_slot)];
    slot.color = slot.getData().color;
}

// --- AttachmentTimeline ----------------------------------------------------------------------

void AttachmentTimeline::apply(Skeleton& skeleton, float time) const {
    long f = findFrame(time);
    if (f < 0) {
        setToSetupPose(skeleton);
        return;
    }
    Slot& slot = skeleton.getSlots()[static_cast<size_t>(_slot)];
    const auto& name = _names[static_cast<size_t>(f)];
    // Names are resolved at each call, so the current skin decides which attachment appears. A
    // name found in no skin hides the slot, just as a key without a name does.
    slot.setAttachment(name ? skeleton.getAttachment(_slot, *name) : nullptr);
}

void AttachmentTimeline::setToSetupPose(Skeleton& skeleton) const {
    Slot& slot = skeleton.getSlots()[static_cast<size_t>(_slot)];
    slot.setAttachment(skeleton.getAttachment(_slot, slot.getData().attachmentName));
}

// --- SkeletonAnimation -------------------------------------------------------------------------------

void SkeletonAnimation::apply(Skeleton& skeleton, float time, bool loop) const {
    // A zero duration is left unwrapped because fmod by zero yields NaN.
    if (loop && _duration > 0.f) {
        time = std::fmod(time, _duration);
        // fmod keeps the sign of its first argument: with a duration of 2, time 5 becomes 1, while
        // -0.5 stays -0.5 and is moved to 1.5. A time of exactly 2 wraps to 0.
        if (time < 0) time += _duration;
    }
    // Timelines run in stored order, so if two drive the same property the later one wins.
    for (auto& t : _timelines) t->apply(skeleton, time);
}

void SkeletonAnimation::setToSetupPose(Skeleton& skeleton) const {
    for (auto& t : _timelines) t->setToSetupPose(skeleton);
}

}  // namespace engine

