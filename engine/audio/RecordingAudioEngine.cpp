/*
 * A backend that makes no sound: requests are appended to a call log stamped with game time, and a
 * small state is kept per effect id and for the music track. Nothing is ticked. Whether a sound
 * plays is worked out on demand from its start, duration and paused time against the director's
 * clock. A sound that has run out therefore stays stored until it is stopped, unloaded, replaced
 * or pruned, and the queries filter it out.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include <algorithm>

#include "engine/director/Director.h"

namespace engine {

const char* toString(AudioCall::Kind kind) {
    using K = AudioCall::Kind;
    switch (kind) {
        case K::PlayEffect: return "playEffect";
        case K::StopEffect: return "stopEffect";
        case K::StopAllEffects: return "stopAllEffects";
        case K::PauseEffect: return "pauseEffect";
        case K::ResumeEffect: return "resumeEffect";
        case K::PauseAllEffects: return "pauseAllEffects";
        case K::ResumeAllEffects: return "resumeAllEffects";
        case K::SetEffectsVolume: return "setEffectsVolume";
        case K::PreloadEffect: return "preloadEffect";
        case K::UnloadEffect: return "unloadEffect";
        case K::PlayMusic: return "playBackgroundMusic";
        case K::StopMusic: return "stopBackgroundMusic";
        case K::PauseMusic: return "pauseBackgroundMusic";
        case K::ResumeMusic: return "resumeBackgroundMusic";
        case K::SetMusicVolume: return "setBackgroundMusicVolume";
    }
    // Reached only for a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a new kind lacks a case.
    return "?";
}

// --- Sound ------------------------------------------------------------------------------------

bool RecordingAudioEngine::Sound::playing(double t) const {
    if (!active) return false;
    if (loop || duration < 0.0) return true;
    // While paused, the clock is frozen at pausedAt. Example: start 10, duration 3, paused at 11,
    // resumed at 15 gives pausedTotal 4; at 16 the elapsed time is 16 - 10 - 4 = 2, so it still
    // plays, and it ends at 17. With duration 0 the test 0 < 0 fails at once.
    const double elapsed = (paused ? pausedAt : t) - start - pausedTotal;
    return elapsed < duration;
}

void RecordingAudioEngine::Sound::pause(double t) {
    // A second pause must not move pausedAt, or the time since the first pause would count as
    // played.
    if (paused) return;
    paused = true;
    pausedAt = t;
}

void RecordingAudioEngine::Sound::resume(double t) {
    // Without this check a resume of a running sound would add time since an old pausedAt and make
    // the sound last too long.
    if (!paused) return;
    paused = false;
    pausedTotal += t - pausedAt;
}

// --- engine -----------------------------------------------------------------------------------

RecordingAudioEngine* RecordingAudioEngine::install() {
    auto engine = std::make_unique<RecordingAudioEngine>();
    // Taken before the move empties the pointer. The process slot owns the engine, so the result
    // is valid only until another engine is installed or end() is called. The engine that was
    // installed before is destroyed here.
    RecordingAudioEngine* raw = engine.get();
    AudioEngine::setInstance(std::move(engine));
    return raw;
}

double RecordingAudioEngine::now() { return Director::getInstance()->getGameTime(); }

double RecordingAudioEngine::durationFor(const std::string& file) const {
    auto it = _durations.find(file);
    return it != _durations.end() ? it->second : _defaultDuration;
}

// The reference points into _calls, and the next record() may reallocate the vector. Callers
// therefore record once and finish filling in the entry before anything else is recorded.
AudioCall& RecordingAudioEngine::record(AudioCall::Kind kind) {
    AudioCall call;
    call.kind = kind;
    call.time = now();
    _calls.push_back(std::move(call));
    return _calls.back();
}

void RecordingAudioEngine::pruneEnded() {
    // Ended effects need no state: a query for their id answers "not playing" either way.
    if (_effects.size() < _pruneAt) return;
    const double t = now();
    std::erase_if(_effects, [t](const auto& e) { return !e.second.playing(t); });
    // The next sweep waits until the map has doubled, so its cost is spread over many plays: 100
    // survivors give a threshold of 200, while 10 survivors give the minimum of 64.
    _pruneAt = std::max<size_t>(64, _effects.size() * 2);
}

void RecordingAudioEngine::doPlayEffect(unsigned id, const std::string& file,
                                        const std::string& path, const EffectParams& params) {
    AudioCall& call = record(AudioCall::Kind::PlayEffect);
    call.id = id;
    call.file = file;
    call.path = path;
    call.loop = params.loop;
    call.pitch = params.pitch;
    call.pan = params.pan;
    call.gain = params.gain;

    // Runs before the insertion, so the new sound is not examined yet. It records nothing, so call
    // stays valid.
    pruneEnded();
    Sound s;
    s.file = file;
    s.loop = params.loop;
    // Uses the logged time instead of reading the clock again, so that the record and the playing
    // state agree.
    s.start = call.time;
    // The duration is copied at the start; a later setDuration affects the next play, not this
    // one.
    s.duration = durationFor(file);
    s.active = true;
    _effects[id] = std::move(s);
}

void RecordingAudioEngine::doStopEffect(unsigned id) {
    AudioCall& call = record(AudioCall::Kind::StopEffect);
    call.id = id;
    auto it = _effects.find(id);
    // A stop for an unknown id is still logged, with reached left false.
    if (it == _effects.end()) return;
    // Read before the erase. An effect that ran out but was not pruned is found here and gives
    // false.
    call.reached = it->second.playing(call.time);
    _effects.erase(it);
}

void RecordingAudioEngine::doStopAllEffects() {
    AudioCall& call = record(AudioCall::Kind::StopAllEffects);
    // Paused effects count too, because playing() holds their clock still. Ended ones are cleared
    // without being counted.
    for (auto& [id, s] : _effects)
        if (s.playing(call.time)) ++call.count;
    _effects.clear();
}

void RecordingAudioEngine::doPauseEffect(unsigned id) {
    AudioCall& call = record(AudioCall::Kind::PauseEffect);
    call.id = id;
    auto it = _effects.find(id);
    if (it == _effects.end() || !it->second.playing(call.time)) return;
    // Also true when the effect was paused already; pause() then changes nothing.
    call.reached = true;
    it->second.pause(call.time);
}

void RecordingAudioEngine::doResumeEffect(unsigned id) {
    AudioCall& call = record(AudioCall::Kind::ResumeEffect);
    call.id = id;
    auto it = _effects.find(id);
    if (it == _effects.end() || !it->second.playing(call.time)) return;
    // Read before resume() clears the flag. An effect that plays without being paused gives false
    // here, unlike in doPauseEffect.
    call.reached = it->second.paused;
    it->second.resume(call.time);
}

void RecordingAudioEngine::doPauseAllEffects() {
    AudioCall& call = record(AudioCall::Kind::PauseAllEffects);
    for (auto& [id, s] : _effects) {
        // Effects paused earlier are left out of the count and keep their original pause time.
        if (!s.playing(call.time) || s.paused) continue;
        s.pause(call.time);
        ++call.count;
    }
}

void RecordingAudioEngine::doResumeAllEffects() {
    AudioCall& call = record(AudioCall::Kind::ResumeAllEffects);
    for (auto& [id, s] : _effects) {
        // Resumes effects that were paused one by one as well as those paused together; no note is
        // kept of which call paused them.
        if (!s.playing(call.time) || !s.paused) continue;
        s.resume(call.time);
        ++call.count;
    }
}

void RecordingAudioEngine::doSetEffectsVolume(float volume) {
    record(AudioCall::Kind::SetEffectsVolume).volume = volume;
}

void RecordingAudioEngine::doPreloadEffect(const std::string& file, const std::string& path) {
    AudioCall& call = record(AudioCall::Kind::PreloadEffect);
    call.file = file;
    call.path = path;
}

void RecordingAudioEngine::doUnloadEffect(const std::string& file, const std::string& path) {
    AudioCall& call = record(AudioCall::Kind::UnloadEffect);
    call.file = file;
    call.path = path;
    // Matches the name the caller passed, not the resolved path. The predicate counts effects
    // still playing and removes ended ones uncounted.
    std::erase_if(_effects, [&](const auto& e) {
        if (e.second.file != file) return false;
        if (e.second.playing(call.time)) ++call.count;
        return true;
    });
}

void RecordingAudioEngine::doPlayBackgroundMusic(const std::string& file, const std::string& path,
                                                 bool loop) {
    AudioCall& call = record(AudioCall::Kind::PlayMusic);
    call.file = file;
    call.path = path;
    call.loop = loop;
    // Starting from a blank state drops the pause time of the previous track, so the same track
    // really starts over.
    _music = Sound();
    _music.file = file;
    _music.loop = loop;
    _music.start = call.time;
    _music.duration = durationFor(file);
    _music.active = true;
}

void RecordingAudioEngine::doStopBackgroundMusic() {
    AudioCall& call = record(AudioCall::Kind::StopMusic);
    // Copied before the reset below, which makes backgroundMusic() return an empty name. A track
    // that merely ran out keeps its name until this call.
    call.file = _music.file;
    call.reached = _music.playing(call.time);
    _music = Sound();
}

void RecordingAudioEngine::doPauseBackgroundMusic() {
    AudioCall& call = record(AudioCall::Kind::PauseMusic);
    call.file = _music.file;
    if (!_music.playing(call.time)) return;
    // True only when this call did the pausing, which differs from doPauseEffect, where a paused
    // effect also gives true.
    call.reached = !_music.paused;
    _music.pause(call.time);
}

void RecordingAudioEngine::doResumeBackgroundMusic() {
    AudioCall& call = record(AudioCall::Kind::ResumeMusic);
    call.file = _music.file;
    if (!_music.playing(call.time)) return;
    // Must be read before resume() clears the flag; a track that was not paused gives false.
    call.reached = _music.paused;
    _music.resume(call.time);
}

void RecordingAudioEngine::doSetBackgroundMusicVolume(float volume) {
    record(AudioCall::Kind::SetMusicVolume).volume = volume;
}

// --- queries ----------------------------------------------------------------------------------

std::vector<AudioCall> RecordingAudioEngine::callsOf(AudioCall::Kind kind) const {
    // Returns copies, so the result outlives clearCalls() and later recording.
    std::vector<AudioCall> v;
    for (auto& c : _calls)
        if (c.kind == kind) v.push_back(c);
    return v;
}

size_t RecordingAudioEngine::count(AudioCall::Kind kind) const {
    return static_cast<size_t>(
        std::count_if(_calls.begin(), _calls.end(), [kind](const AudioCall& c) { return c.kind == kind; }));
}

// Searches from the newest entry back. The pointer leads into _calls, so the next recorded call or
// clearCalls() can leave it dangling; playCallFor has the same limit.
const AudioCall* RecordingAudioEngine::lastCall(AudioCall::Kind kind) const {
    for (auto it = _calls.rbegin(); it != _calls.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

const AudioCall* RecordingAudioEngine::playCallFor(unsigned id) const {
    // Ids are not reused, so the first match is the right one. After clearCalls() an effect may
    // still be playing and yet have no entry here.
    for (auto& c : _calls)
        if (c.kind == AudioCall::Kind::PlayEffect && c.id == id) return &c;
    return nullptr;
}

std::vector<std::string> RecordingAudioEngine::playedEffects() const {
    std::vector<std::string> v;
    for (auto& c : _calls)
        if (c.kind == AudioCall::Kind::PlayEffect) v.push_back(c.file);
    return v;
}

size_t RecordingAudioEngine::playCount(const std::string& file) const {
    return static_cast<size_t>(std::count_if(_calls.begin(), _calls.end(), [&](const AudioCall& c) {
        return c.kind == AudioCall::Kind::PlayEffect && c.file == file;
    }));
}

bool RecordingAudioEngine::isEffectPlaying(unsigned id) const {
    // Ids that were stopped, pruned or not issued are all missing from the map and get the same
    // answer, false.
    auto it = _effects.find(id);
    return it != _effects.end() && it->second.playing(now());
}

bool RecordingAudioEngine::isEffectPaused(unsigned id) const {
    auto it = _effects.find(id);
    return it != _effects.end() && it->second.paused && it->second.playing(now());
}

std::vector<unsigned> RecordingAudioEngine::playingEffects() const {
    std::vector<unsigned> v;
    // The clock is read once, so the effects are all judged at the same moment.
    const double t = now();
    for (auto& [id, s] : _effects)
        if (s.playing(t)) v.push_back(id);
    return v;
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() const { return _music.playing(now()); }

bool RecordingAudioEngine::isBackgroundMusicPaused() const {
    // With no track started, _music is a default Sound: neither paused nor active.
    return _music.paused && _music.playing(now());
}

}  // namespace engine
