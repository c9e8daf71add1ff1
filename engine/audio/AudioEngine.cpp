/*
 * Fronts the process's sound: it issues effect ids, brings parameters into range and resolves file
 * names, then passes each request to the backend's do... methods. The installed engine, the
 * resolver and the id counter are kept at file level, so a change of engine leaves the resolver
 * and the counter untouched. Started effects are remembered by id solely for the verbose log.
 * Stopping therefore logs first and calls the backend second, while the backend can still tell
 * whether the sound plays.
 */
#include "engine/audio/AudioEngine.h"

#include <atomic>
#include <iterator>
#include <cmath>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// A function-local static is built on first use, so code that runs during static initialization
// elsewhere can already ask for the engine.
std::unique_ptr<AudioEngine>& instanceRef() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}

AudioEngine::FileResolver& resolverRef() {
    static AudioEngine::FileResolver resolver;
    return resolver;
}

constexpr const char* kLogTag = "audio";

// Shared by every backend, so that an id stays unique when the engine is swapped.
std::atomic<unsigned> g_lastId{0};

unsigned issueId() {
    // fetch_add returns the value before the addition, hence the + 1: the first play gets id 1.
    // Relaxed order is enough because the counter guards no other data.
    unsigned id = g_lastId.fetch_add(1, std::memory_order_relaxed) + 1;
    // 0 stays reserved for "no effect" even if the counter ever wraps (after 2^32 plays, far
    // beyond any session).
    if (id == 0) id = g_lastId.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}

float clampPan(float pan) {
    // NaN fails both comparisons below and would pass through unchanged, so it is caught first.
    if (std::isnan(pan)) return 0.0f;
    return pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
}

float sanePitch(float pitch) {
    if (!std::isfinite(pitch) || pitch <= 0.0f) return 1.0f;
    return pitch;
}

float clampGain(float gain) {
    // A NaN gain counts as full gain, whereas clampVolume turns a NaN volume into 0.
    if (std::isnan(gain)) return 1.0f;
    return gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
}

}  // namespace

AudioEngine::~AudioEngine() = default;

AudioEngine* AudioEngine::getInstance() {
    auto& instance = instanceRef();
    // After end() or setInstance(nullptr) the pointer is empty, and the next call builds a fresh
    // silent engine here.
    if (!instance) instance = std::make_unique<RecordingAudioEngine>();
    return instance.get();
}

// Volumes and the started list are members of the engine, so they do not carry over to the new
// one. The old engine lives on until the caller drops the returned pointer.
std::unique_ptr<AudioEngine> AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    auto& instance = instanceRef();
    std::unique_ptr<AudioEngine> previous = std::move(instance);
    instance = std::move(engine);
    return previous;
}

void AudioEngine::end() { instanceRef().reset(); }

void AudioEngine::setFileResolver(FileResolver resolver) { resolverRef() = std::move(resolver); }

std::string AudioEngine::resolvePath(const std::string& file) {
    auto& resolver = resolverRef();
    return resolver ? resolver(file) : file;
}

unsigned AudioEngine::lastIssuedEffectId() { return g_lastId.load(std::memory_order_relaxed); }

float AudioEngine::clampVolume(float v) {
    if (std::isnan(v)) return 0.0f;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    const unsigned id = issueId();
    EffectParams params;
    params.loop = loop;
    params.pitch = sanePitch(pitch);
    params.pan = clampPan(pan);
    params.gain = clampGain(gain);
    if (logLevel() == LogPriority::Verbose)
        platformLog(LogPriority::Verbose, kLogTag, "play effect %u \"%s\" %s", id, file.c_str(), loop ? "loop" : "once");
    doPlayEffect(id, file, resolvePath(file), params);
    // Effects that ended on their own are forgotten now and then, so the list stays short.
    if (_started.size() >= 64)
        for (auto it = _started.begin(); it != _started.end();)
            it = isEffectPlaying(it->first) ? std::next(it) : _started.erase(it);
    // Added after the sweep above, so a new effect is not checked in its own call. An effect that
    // ends at once stays listed until a later sweep or stop.
    _started[id] = {file, loop};
    return id;
}

// Erases the entry whether or not a line was written, so a second stop of the same id logs
// nothing. stopAllEffects relies on this to end its loop.
void AudioEngine::logStop(unsigned id) {
    auto it = _started.find(id);
    if (it == _started.end()) return;
    // A loop never ends on its own; a single play may have ended already.
    if (logLevel() == LogPriority::Verbose && (it->second.loop || isEffectPlaying(id)))
        platformLog(LogPriority::Verbose, kLogTag, "stop effect %u \"%s\" %s", id, it->second.file.c_str(),
                    it->second.loop ? "loop" : "once");
    _started.erase(it);
}

void AudioEngine::stopEffect(unsigned id) {
    // Must come before doStopEffect: afterwards isEffectPlaying would be false and the stop of a
    // single play would go unlogged.
    logStop(id);
    doStopEffect(id);
}

void AudioEngine::stopAllEffects() {
    while (!_started.empty()) logStop(_started.begin()->first);
    doStopAllEffects();
}
void AudioEngine::pauseEffect(unsigned id) { doPauseEffect(id); }
void AudioEngine::resumeEffect(unsigned id) { doResumeEffect(id); }
void AudioEngine::pauseAllEffects() { doPauseAllEffects(); }
void AudioEngine::resumeAllEffects() { doResumeAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
    // Stored before the backend is told, because a backend may read getEffectsVolume() instead of
    // the argument.
    _effectsVolume = clampVolume(volume);
    doSetEffectsVolume(_effectsVolume);
}

void AudioEngine::preloadEffect(const std::string& file) { doPreloadEffect(file, resolvePath(file)); }
void AudioEngine::unloadEffect(const std::string& file) {
    for (auto it = _started.begin(); it != _started.end();) {
        unsigned id = it->first;
        bool same = it->second.file == file;
        // Steps on before logStop erases the entry; erasing from a std::map invalidates only the
        // iterator to the erased element.
        ++it;
        if (same) logStop(id);
    }
    doUnloadEffect(file, resolvePath(file));
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (logLevel() == LogPriority::Verbose)
        platformLog(LogPriority::Verbose, kLogTag, "play music \"%s\" %s", file.c_str(), loop ? "loop" : "once");
    _music = file;
    doPlayBackgroundMusic(file, resolvePath(file), loop);
}

void AudioEngine::stopBackgroundMusic() {
    // Asked before the backend stops the track. _music keeps its name after a stop, so this check
    // is also what prevents a second stop line.
    if (logLevel() == LogPriority::Verbose && isBackgroundMusicPlaying())
        platformLog(LogPriority::Verbose, kLogTag, "stop music \"%s\"", _music.c_str());
    doStopBackgroundMusic();
}
void AudioEngine::pauseBackgroundMusic() { doPauseBackgroundMusic(); }
void AudioEngine::resumeBackgroundMusic() { doResumeBackgroundMusic(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    doSetBackgroundMusicVolume(_musicVolume);
}

}  // namespace engine
