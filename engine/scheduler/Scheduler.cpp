/*
 * Keeps timers and per-frame updates in flat lists and runs them once per update() call, with a
 * small state per target that holds its pause flag, its timer count and whether it has an update.
 * Cancelling only marks an entry; purge() erases marked entries, at once outside a tick or at the
 * end of the running one, so the loops in update() never lose their place. Updates registered
 * during a tick wait in _pendingUpdates, while new timers join _timers directly. Targets are
 * compared by address alone, so every call about one target must pass the same pointer.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"

namespace engine {
namespace {
// Sums of float frame steps drift by a few ulps; a timer due within this margin fires.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// A target without a state counts as running.
bool Scheduler::paused(const void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

// --- per-frame updates ----------------------------------------------------------------------

void Scheduler::scheduleUpdate(Node* target, int priority, bool pausedFlag) {
    if (!target) return;
    if (isUpdateScheduled(target)) {
        // Already scheduled: the same priority changes nothing; a new one moves it (it then
        // comes after the updates already registered at that priority).
        for (auto* list : {&_updates, &_pendingUpdates})
            for (auto& u : *list)
                if (u.target == target && !u.cancelled && u.priority == priority) return;
        // Outside a tick this also purges and may erase the target's state, which is why the state
        // is looked up only afterwards.
        unscheduleUpdate(target);
    }
    auto& st = _targets[target];
    // The flag counts only for a target that has nothing scheduled; it then replaces even an
    // earlier pauseTarget(). Otherwise the target's present pause state stays.
    if (st.timers == 0 && !st.hasUpdate) st.paused = pausedFlag;
    st.hasUpdate = true;
    UpdateEntry e{target, priority, ++_updateOrder, false};
    // Inserting now would shift the entries under the index loop in update(). An update registered
    // during a tick therefore gets its first call in the next one.
    if (_inTick)
        _pendingUpdates.push_back(e);
    else
        insertUpdate(e);
}

// Keeps _updates sorted by ascending priority: with priorities -1, 0, 0, 5 in the list, a new 0
// goes in at index 3, just before the 5.
void Scheduler::insertUpdate(const UpdateEntry& e) {
    // After every update of the same priority already there.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), e,
                                [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
    _updates.insert(pos, e);
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end() || !it->second.hasUpdate) return;
    it->second.hasUpdate = false;
    // The pending list is marked too, since an update may be registered and dropped within the
    // same tick.
    for (auto* list : {&_updates, &_pendingUpdates})
        for (auto& u : *list)
            if (u.target == target) u.cancelled = true;
    _needsPurge = true;
    if (!_inTick) purge();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.hasUpdate;
}

// --- timers ------------------------------------------------------------------------------------

Scheduler::Timer* Scheduler::findTimer(const void* target, SEL_SCHEDULE selector, const std::string* key,
                                       bool withExhausted) const {
    // A key matches only timers without a selector, so keyed and selector timers of one target
    // cannot be mistaken for each other. Callers pass either a key or a selector.
    for (auto& t : _timers) {
        if (t->cancelled || t->target != target) continue;
        if (!withExhausted && t->exhausted()) continue;
        if (key ? (t->selector == nullptr && t->key == *key) : (t->selector == selector)) return t.get();
    }
    return nullptr;
}

void Scheduler::addTimer(std::function<void(float)> callback, void* target, Ref* refTarget, SEL_SCHEDULE selector,
                         const std::string* key, float interval, unsigned int repeat, float delay, bool pausedFlag) {
    // For a timer still pending, the new callback, repeat, delay and pause flag are ignored. With
    // 0.4 s counted and the interval cut from 1 to 0.3, the next counted tick of 0.016 s fires it
    // once and carries 0.116 s over.
    if (Timer* t = findTimer(target, selector, key)) {
        t->interval = std::max(0.f, interval);
        return;
    }
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->refTarget = refTarget;
    t->selector = selector;
    if (key) t->key = *key;
    t->callback = std::move(callback);
    t->interval = std::max(0.f, interval);
    t->delay = delay;
    t->repeat = repeat;
    t->useDelay = delay > 0.0;
    auto& st = _targets[target];
    if (st.timers == 0 && !st.hasUpdate) st.paused = pausedFlag;
    ++st.timers;
    _timers.push_back(std::move(t));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool pausedFlag) {
    if (!selector || !target) {
        logOnce("Scheduler::schedule:null", "Scheduler::schedule: no selector or target");
        return;
    }
    // The lambda and the timer both hold the target as a plain pointer, so the timer must be
    // unscheduled before the object is destroyed.
    addTimer([target, selector](float dt) { (target->*selector)(dt); }, target, target, selector, nullptr, interval,
             repeat, delay, pausedFlag);
}

void Scheduler::schedule(const std::function<void(float)>& callback, void* target, float interval,
                         unsigned int repeat, float delay, bool pausedFlag, const std::string& key) {
    // Without a Ref, trigger() has nothing to retain, so such a target must outlive its own
    // callback.
    scheduleKeyed(callback, target, nullptr, interval, repeat, delay, pausedFlag, key);
}

void Scheduler::schedule(const std::function<void(float)>& callback, Ref* target, float interval,
                         unsigned int repeat, float delay, bool pausedFlag, const std::string& key) {
    scheduleKeyed(callback, target, target, interval, repeat, delay, pausedFlag, key);
}

void Scheduler::scheduleKeyed(const std::function<void(float)>& callback, void* target, Ref* refTarget,
                              float interval, unsigned int repeat, float delay, bool pausedFlag,
                              const std::string& key) {
    if (!callback || !target) {
        logOnce("Scheduler::schedule:nullcb", "Scheduler::schedule: no callback or target");
        return;
    }
    addTimer(callback, target, refTarget, nullptr, &key, interval, repeat, delay, pausedFlag);
}

void Scheduler::cancel(Timer* t) {
    // A second cancel must not lower the target's count again. The count drops here rather than in
    // purge(), so addTimer() and scheduleUpdate() see at once that a target has nothing left.
    if (t->cancelled) return;
    t->cancelled = true;
    auto it = _targets.find(t->target);
    if (it != _targets.end()) --it->second.timers;
    _needsPurge = true;
}

void Scheduler::unscheduleTimer(const void* target, SEL_SCHEDULE selector, const std::string* key) {
    // A pending timer first; else one inside its last call (unscheduling itself there is fine).
    Timer* t = findTimer(target, selector, key);
    // The call count rises before the callback runs, so a timer in its last call already looks
    // exhausted and the first search skips it.
    if (!t) t = findTimer(target, selector, key, true);
    if (t)
        cancel(t);
    else
        logOnce("Scheduler::unschedule:unknown", "Scheduler::unschedule: no such timer; nothing to unschedule");
    if (!_inTick) purge();
}

void Scheduler::unschedule(SEL_SCHEDULE selector, const void* target) { unscheduleTimer(target, selector, nullptr); }

void Scheduler::unschedule(const std::string& key, const void* target) { unscheduleTimer(target, nullptr, &key); }

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const void* target) const {
    return findTimer(target, selector, nullptr) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(target, nullptr, &key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    // cancel() leaves the list intact, so walking it here is fine.
    for (auto& t : _timers)
        if (t->target == target) cancel(t.get());
    unscheduleUpdate(target);
    // Needed although unscheduleUpdate() purges as well, because that method returns early for a
    // target with timers but no update.
    if (!_inTick) purge();
}

// Pause flags are kept, so a paused target stays paused. Within a tick, the entries not yet
// reached are skipped by their cancelled flag.
void Scheduler::unscheduleAll() {
    for (auto& t : _timers) cancel(t.get());
    for (auto& u : _updates) u.cancelled = true;
    for (auto& u : _pendingUpdates) u.cancelled = true;
    for (auto& kv : _targets) kv.second.hasUpdate = false;
    _needsPurge = true;
    if (!_inTick) purge();
}

void Scheduler::forgetTarget(const void* target) {
    unscheduleAllForTarget(target);
    auto it = _targets.find(target);
    if (it != _targets.end()) {
        // purge() keeps the state of a paused target, so without this a later object at the same
        // address would be reported as paused.
        it->second.paused = false;
        _needsPurge = true;
        if (!_inTick) purge();
    }
}

void Scheduler::pauseTarget(const void* target) {
    if (!target) return;
    // Creates a state if there is none, so a pause is remembered even for a target with nothing
    // scheduled.
    _targets[target].paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const { return paused(target); }

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (auto& t : _timers)
        if (!t->cancelled) ++n;
    return n;
}

void Scheduler::trigger(Timer& t, float dt) {
    // Keep a Ref target alive through its own callback (it may remove itself). The timer itself
    // may be cancelled inside but is freed only by purge(), after the tick, and its callback is
    // never replaced, so it is called in place.
    Ref* keep = t.refTarget;
    if (keep) keep->retain();
    t.callback(dt);
    if (keep) keep->release();
}

// Does nothing unless something was marked since the last run. It must not run while update()
// walks the lists, which is why the other methods test _inTick before calling it.
void Scheduler::purge() {
    if (!_needsPurge) return;
    _needsPurge = false;
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const std::unique_ptr<Timer>& t) { return t->cancelled; }),
                  _timers.end());
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](const UpdateEntry& u) { return u.cancelled; }),
                   _updates.end());
    for (auto it = _targets.begin(); it != _targets.end();) {
        // A state goes only when it holds no information: no timers, no update and no pause.
        if (it->second.timers <= 0 && !it->second.hasUpdate && !it->second.paused)
            it = _targets.erase(it);
        else
            ++it;
    }
}

void Scheduler::update(float dt) {
    if (_inTick) return;  // no nested ticks
    retain();             // a callback may drop the last reference to this scheduler
    // The scaled step also drives the action manager. At scale 0 counted timers stand still, but
    // timers with interval 0 are still called, with a step of 0.
    dt *= _timeScale;
    _inTick = true;

    if (_actionManager) _actionManager->update(dt);

    // per-frame updates, by priority then registration
    for (size_t i = 0; i < _updates.size(); ++i) {
        // The flag is read when the entry's turn comes, so an update cancelled by an earlier
        // callback in this tick is not called.
        UpdateEntry e = _updates[i];
        if (e.cancelled || paused(e.target)) continue;
        // The node may drop its last other reference inside update(); this one holds it until the
        // call returns.
        e.target->retain();
        e.target->update(dt);
        e.target->release();
    }

    // timers in registration order (timers added meanwhile are visited too)
    for (size_t i = 0; i < _timers.size(); ++i) {
        Timer* t = _timers[i].get();
        if (t->cancelled || paused(t->target)) continue;
        if (t->first) {
            t->first = false;  // the tick of the first visit does not count
            continue;
        }
        t->elapsed += dt;
        // The delay is served once, before the first interval, and its call counts towards the
        // repeats. With delay 1, interval 0.5 and repeat 1, the calls come at 1 s and 1.5 s of
        // counted time, and the timer is then cancelled.
        if (t->useDelay) {
            if (t->elapsed + kTimeEpsilon < t->delay) continue;
            t->elapsed -= t->delay;
            if (t->elapsed < 0) t->elapsed = 0;
            t->useDelay = false;
            ++t->executed;
            trigger(*t, static_cast<float>(t->delay));
            // A callback may add timers and make the vector reallocate, but that moves only the
            // owning pointers, and nothing is erased during a tick. Index i therefore still names
            // the same timer.
            t = _timers[i].get();
            if (t->cancelled) continue;
            if (t->exhausted()) {
                cancel(t);
                continue;
            }
            // Ends the visit here, as the branch below would call the timer a second time in this
            // tick.
            if (t->interval <= 0) {
                t->elapsed = 0;
                continue;
            }
        }
        if (t->interval <= 0) {
            ++t->executed;
            t->elapsed = 0;
            trigger(*t, dt);
            t = _timers[i].get();
            if (!t->cancelled && t->exhausted()) cancel(t);
            continue;
        }
        // A long step is caught up with several calls, each given the interval instead of the
        // frame step: interval 0.1 and a step of 0.35 give three calls and carry 0.05 over.
        while (!t->cancelled && t->elapsed + kTimeEpsilon >= t->interval) {
            t->elapsed -= t->interval;
            if (t->elapsed < 0) t->elapsed = 0;
            ++t->executed;
            trigger(*t, static_cast<float>(t->interval));
            t = _timers[i].get();
            if (t->cancelled) break;
            if (t->exhausted()) {
                cancel(t);
                break;
            }
            // A callback that pauses its own target stops the catch-up; the time not yet used
            // stays in elapsed.
            if (paused(t->target)) break;
        }
    }

    _inTick = false;
    if (!_pendingUpdates.empty()) {
        // Inserting in arrival order keeps registration order within a priority.
        for (auto& e : _pendingUpdates)
            if (!e.cancelled) insertUpdate(e);
        _pendingUpdates.clear();
    }
    purge();
    // This may destroy the scheduler, so no member may be touched after it.
    release();
}

}  // namespace engine
