#pragma once
// Plays animations on a skeleton in tracks. Each track has a current entry and a queue of
// entries that follow it; higher tracks are applied after lower ones and win where both key
// the same property.
//
// - setAnimation replaces the track's current entry and empties its queue.
// - addAnimation queues an entry after the track's last one. A delay above 0 counts from the
//   start of that last entry; a delay of 0 or less starts it when the last entry's current loop
//   ends (its end, for an entry that does not loop). On an empty track the entry becomes the
//   current one and waits its delay (if above 0) before it plays.
// - clearTrack / clearTracks stop applying animations; the skeleton keeps its current pose.
// - An entry that does not loop holds its last frame until something replaces it.
// - Each entry counts its own track time. The state's time scale multiplies every dt.
// - An entry's first update starts it at track time 0 without adding time (as an action's
//   first step does), so an entry set during a frame shows its first key in that frame.
// - When an entry gives way to another (set, or the queue moving on), the properties the old
//   animation keyed go back to their set-up values before the new one is applied.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton;
class AnimationState;

class TrackEntry : public Ref {
public:
    const SkeletonAnimation* getAnimation() const { return _animation; }
    int getTrackIndex() const { return _track; }
    bool getLoop() const { return _loop; }
    /// Seconds after the previous entry's start at which this one starts (queued entries).
    float getDelay() const { return _delay; }
    /// True while a first entry added with a delay still waits to play.
    bool isWaiting() const { return _wait > 0.f; }
    /// Seconds this entry has played.
    float getTrackTime() const { return _trackTime; }
    void setTrackTime(float t) { _trackTime = t; _fresh = false; }
    /// Time within the animation that is shown (wrapped for a looping entry, held at the end
    /// for one that does not loop).
    float getAnimationTime() const;
    /// True once a non-looping entry has reached its end (or a looping one its first end).
    bool isComplete() const;
    /// The entry queued after this one, or nullptr.
    TrackEntry* getNext() const { return _next.get(); }

private:
    friend class AnimationState;
    TrackEntry() = default;
    const SkeletonAnimation* _animation = nullptr;
    int _track = 0;
    bool _loop = false;
    float _delay = 0;
    float _trackTime = 0;
    float _wait = 0;       // a first entry added with a delay waits this long before it plays
    bool _fresh = true;
    bool _applied = false;
    RefPtr<TrackEntry> _next;
};

class AnimationState {
public:
    /// Tracks above this index are refused.
    static constexpr int kMaxTracks = 64;

    explicit AnimationState(SkeletonData* data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;
    ~AnimationState();

    SkeletonData* getData() const { return _data.get(); }

    /// Advances every track by dt times the time scale and moves queues on.
    void update(float dt);
    /// Poses the skeleton from every track (lowest first). Does not update world transforms.
    void apply(Skeleton& skeleton);

    /// nullptr (and nothing changes) when the data has no animation of that name or the track
    /// is out of range.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const SkeletonAnimation* animation, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int track, const SkeletonAnimation* animation, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();
    /// The track's current entry, or nullptr.
    TrackEntry* getCurrent(int track) const;
    size_t getTrackCount() const { return _tracks.size(); }

    void setTimeScale(float s) { _timeScale = s; }
    float getTimeScale() const { return _timeScale; }

private:
    bool validTrack(int track, const char* what) const;
    void retire(TrackEntry* entry);

    RefPtr<SkeletonData> _data;
    std::vector<RefPtr<TrackEntry>> _tracks;
    std::vector<const SkeletonAnimation*> _toReset;  // animations whose properties go back to set-up
    float _timeScale = 1.f;
};

}  // namespace engine
