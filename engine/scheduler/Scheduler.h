#pragma once
// Per-frame updates by priority and timers in order of registration. A timer is keyed by
// (target, selector) or (target, key); scheduling a pending one again keeps its counted time
// and takes the new interval. Changes made during a tick are safe.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class ActionManager;

class Scheduler : public Ref {
public:
    static constexpr int PRIORITY_SYSTEM = -2147483647 - 1;
    Scheduler();
    ~Scheduler() override;

    /// One tick: the action manager, per-frame updates, then timers.
    void update(float dt);
    void setActionManager(ActionManager* am) { _actionManager = am; }
    void setTimeScale(float s) { _timeScale = s; }
    float getTimeScale() const { return _timeScale; }

    // per-frame updates of nodes (calls target->update(dt))
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // timers
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(const std::function<void(float)>& callback, void* target, float interval,
                  unsigned int repeat, float delay, bool paused, const std::string& key);
    /// As above for a reference-counted target, which is kept alive through each call (so a node
    /// may remove itself from inside its own callback).
    void schedule(const std::function<void(float)>& callback, Ref* target, float interval,
                  unsigned int repeat, float delay, bool paused, const std::string& key);
    void unschedule(SEL_SCHEDULE selector, const void* target);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(SEL_SCHEDULE selector, const void* target) const;
    bool isScheduled(const std::string& key, const void* target) const;
    /// Timers and the per-frame update of this target only.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    /// Drops everything kept for a target that is going away.
    void forgetTarget(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    size_t timerCount() const;

private:
    struct Timer {
        void* target = nullptr;
        Ref* refTarget = nullptr;  // retained around each call when the target is a Ref
        SEL_SCHEDULE selector = nullptr;
        std::string key;
        std::function<void(float)> callback;
        double interval = 0, delay = 0, elapsed = 0;
        unsigned int repeat = 0;
        unsigned int executed = 0;
        bool useDelay = false, first = true, cancelled = false;
        /// Made its last call (it is cancelled right after that call returns).
        bool exhausted() const { return repeat != kRepeatForever && executed > repeat; }
    };
    struct UpdateEntry {
        Node* target = nullptr;
        int priority = 0;
        uint64_t order = 0;
        bool cancelled = false;
    };
    struct TargetState {
        bool paused = false;
        int timers = 0;
        bool hasUpdate = false;
    };
    /// The pending timer of (target, selector) or (target, key); a timer in its last call counts
    /// only when `withExhausted` (unscheduling it is fine, scheduling again makes a new one).
    Timer* findTimer(const void* target, SEL_SCHEDULE selector, const std::string* key,
                     bool withExhausted = false) const;
    void scheduleKeyed(const std::function<void(float)>& callback, void* target, Ref* refTarget, float interval,
                       unsigned int repeat, float delay, bool paused, const std::string& key);
    /// Adds the timer of (target, selector) or (target, *key); one pending already only takes
    /// the new interval.
    void addTimer(std::function<void(float)> callback, void* target, Ref* refTarget, SEL_SCHEDULE selector,
                  const std::string* key, float interval, unsigned int repeat, float delay, bool paused);
    void unscheduleTimer(const void* target, SEL_SCHEDULE selector, const std::string* key);
    void insertUpdate(const UpdateEntry& e);
    void cancel(Timer* t);
    void trigger(Timer& t, float dt);
    bool paused(const void* target) const;
    void purge();

    std::vector<std::unique_ptr<Timer>> _timers;
    std::vector<UpdateEntry> _updates;
    std::vector<UpdateEntry> _pendingUpdates;
    std::unordered_map<const void*, TargetState> _targets;
    ActionManager* _actionManager = nullptr;
    float _timeScale = 1.f;
    uint64_t _updateOrder = 0;
    bool _inTick = false;
    bool _needsPurge = false;
};

}  // namespace engine
