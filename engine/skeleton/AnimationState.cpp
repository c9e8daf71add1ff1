/*
 * Holds one chain of entries per track: the slot in _tracks is the entry playing, and _next leads
 * to those queued behind it. Each frame, update() moves the times and queues on, and apply() then
 * writes the poses. Entries that give way pass through retire(), which notes their animations in
 * _toReset until the next apply() puts those properties back.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

// With a duration of 2 and a track time of 5, a looping entry shows 1 and any other shows 2.
float TrackEntry::getAnimationTime() const {
    float d = _animation ? _animation->getDuration() : 0.f;
    if (d <= 0.f) return 0.f;
    if (_loop) return std::fmod(_trackTime, d);
    return std::min(_trackTime, d);
}

// An entry of zero duration is complete from the start.
bool TrackEntry::isComplete() const {
    float d = _animation ? _animation->getDuration() : 0.f;
    return _trackTime >= d;
}

// A null argument is replaced here because later methods use _data unchecked.
AnimationState::AnimationState(SkeletonData* data) : _data(data ? data : SkeletonData::create()) {}

AnimationState::~AnimationState() = default;

bool AnimationState::validTrack(int track, const char* what) const {
    if (track >= 0 && track < kMaxTracks) return true;
    logOnce(std::string("AnimationState:track:") + what,
            "AnimationState: %s on track %d ignored (tracks are 0 to %d)", what, track, kMaxTracks - 1);
    return false;
}

// An entry that was never applied has left nothing on the skeleton to undo. Each animation is
// noted once.
void AnimationState::retire(TrackEntry* entry) {
    if (!entry || !entry->_applied || !entry->_animation) return;
    if (std::find(_toReset.begin(), _toReset.end(), entry->_animation) == _toReset.end())
        _toReset.push_back(entry->_animation);
}

void AnimationState::update(float dt) {
    dt *= _timeScale;
    for (auto& slot : _tracks) {
        TrackEntry* cur = slot.get();
        if (!cur) continue;
        // The first update leaves _wait untouched as well, so a delay starts counting with the
        // second.
        if (cur->_fresh) {
            cur->_fresh = false;
        } else if (cur->_wait > 0.f) {
            cur->_wait -= dt;
            if (cur->_wait <= 0.f) {
                // The overshoot is played: a wait of 0.1 and a step of 0.25 start the entry at
                // 0.15.
                cur->_trackTime += -cur->_wait;
                cur->_wait = 0.f;
            }
        } else {
            cur->_trackTime += dt;
        }
        if (cur->_wait > 0.f) continue;
        // move the queue on: each queued entry starts `delay` seconds into the one before it
        while (cur->_next && cur->_trackTime >= cur->_next->_delay) {
            // Holds the entry while its link is cut and the slot, which may free the old entry, is
            // reassigned.
            RefPtr<TrackEntry> next = cur->_next;
            next->_trackTime = cur->_trackTime - next->_delay;
            next->_fresh = false;
            retire(cur);
            cur->_next = nullptr;
            slot = next;
            cur = slot.get();
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    if (skeleton.getData() != _data.get()) {
        logOnce("AnimationState:apply:data", "AnimationState: skeleton made from other data, not posed");
        return;
    }
    // The reset must come before the tracks are applied, or it would wipe out values the new
    // animations have just set.
    for (const SkeletonAnimation* a : _toReset) a->setToSetupPose(skeleton);
    _toReset.clear();
    for (auto& slot : _tracks)
        if (TrackEntry* e = slot.get(); e && e->_wait <= 0.f) {
            e->_animation->apply(skeleton, e->_trackTime, e->_loop);
            e->_applied = true;
        }
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const SkeletonAnimation* a = _data->findAnimation(name);
    if (!a) {
        logOnce("AnimationState:missing:" + _data->getName() + ":" + name,
                "AnimationState: no animation \"%s\" in \"%s\"", name.c_str(), _data->getName().c_str());
        return nullptr;
    }
    return setAnimation(track, a, loop);
}

// The animation is kept as a plain pointer and must outlive the entry.
TrackEntry* AnimationState::setAnimation(int track, const SkeletonAnimation* animation, bool loop) {
    if (!animation || !validTrack(track, "setAnimation")) return nullptr;
    // Skipped tracks become empty slots: track 3 on a new state gives four slots, the first three
    // null.
    if (static_cast<size_t>(track) >= _tracks.size()) _tracks.resize(static_cast<size_t>(track) + 1);
    // Must precede the assignment below, which may free the old entry along with its queue.
    retire(_tracks[static_cast<size_t>(track)].get());
    RefPtr<TrackEntry> e(new TrackEntry());
    e->release();  // the RefPtr holds the only reference
    e->_animation = animation;
    e->_track = track;
    e->_loop = loop;
    _tracks[static_cast<size_t>(track)] = e;
    return e.get();
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const SkeletonAnimation* a = _data->findAnimation(name);
    if (!a) {
        logOnce("AnimationState:missing:" + _data->getName() + ":" + name,
                "AnimationState: no animation \"%s\" in \"%s\"", name.c_str(), _data->getName().c_str());
        return nullptr;
    }
    return addAnimation(track, a, loop, delay);
}

TrackEntry* AnimationState::addAnimation(int track, const SkeletonAnimation* animation, bool loop, float delay) {
    if (!animation || !validTrack(track, "addAnimation")) return nullptr;
    // Infinity or NaN is treated as 0, which queues the entry at the end of the last one.
    if (!std::isfinite(delay)) delay = 0.f;
    if (static_cast<size_t>(track) >= _tracks.size()) _tracks.resize(static_cast<size_t>(track) + 1);
    TrackEntry* last = _tracks[static_cast<size_t>(track)].get();
    if (!last) {
        // an empty track: the entry becomes the current one and waits out a positive delay
        TrackEntry* e = setAnimation(track, animation, loop);
        if (e && delay > 0.f) {
            e->_delay = delay;
            e->_wait = delay;
        }
        return e;
    }
    while (last->_next) last = last->_next.get();
    // Turns "after the last entry" into a fixed delay from its start. For a duration of 2, a loop
    // at time 5 gives 2 * (2 + 1) = 6; a non-looping entry gives 2 at time 0.5, but 3 at time 3,
    // so the next update moves on at once.
    if (delay <= 0.f) {
        float d = last->_animation->getDuration();
        float t = last->_trackTime;
        if (d <= 0.f) delay = t;
        else if (last->_loop) delay = d * (std::floor(t / d) + 1.f);
        else delay = std::max(d, t);
    }
    RefPtr<TrackEntry> e(new TrackEntry());
    e->release();
    e->_animation = animation;
    e->_track = track;
    e->_loop = loop;
    e->_delay = delay;
    last->_next = e;
    return e.get();
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return;
    // Bypasses retire(), so nothing marks this animation's properties for reset. The queued
    // entries go with the current one.
    _tracks[static_cast<size_t>(track)] = nullptr;
}

void AnimationState::clearTracks() {
    for (auto& t : _tracks) t = nullptr;
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<size_t>(track)].get();
}

}  // namespace engine
