#pragma once
// An audio engine that never opens a device: it records every call with the game time at which
// it was made and keeps enough state to answer what is playing. Tests and headless runs use it;
// it is also the silent engine that answers before the platform installs a real one.
//
// How long a sound plays: a looped effect or track plays until it is stopped. A non-looped one
// plays for the duration set for its file (setDuration), else for the default duration, which
// is 0: without a duration the sound ends at once, as the silence of a missing file would. A
// negative duration means "until stopped". Time is the director's game time; a paused sound's
// time stands still until it is resumed. The game clock is expected to run forward only (use a
// fresh engine after a director reset).
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

struct AudioCall {
    enum class Kind {
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseEffect,
        ResumeEffect,
        PauseAllEffects,
        ResumeAllEffects,
        SetEffectsVolume,
        PreloadEffect,
        UnloadEffect,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
    };

    Kind kind = Kind::PlayEffect;
    double time = 0.0;      ///< game time of the call
    unsigned id = 0;        ///< effect id (play, stop, pause, resume of one effect)
    std::string file;       ///< as passed by the caller (effects and music)
    std::string path;       ///< resolved path
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 0.0f;    ///< volume calls: the clamped value stored
    /// Stop, pause and resume of one effect: whether the id named a playing effect then.
    /// Stop-all, pause-all: how many effects it reached is in `count`.
    bool reached = false;
    size_t count = 0;
};

const char* toString(AudioCall::Kind kind);

class RecordingAudioEngine : public AudioEngine {
public:
    RecordingAudioEngine() = default;

    /// Installs a fresh recording engine as the process engine and returns it.
    static RecordingAudioEngine* install();

    // --- the record ---------------------------------------------------------------------------
    const std::vector<AudioCall>& calls() const { return _calls; }
    std::vector<AudioCall> callsOf(AudioCall::Kind kind) const;
    size_t count(AudioCall::Kind kind) const;
    /// The last call of that kind, or null.
    const AudioCall* lastCall(AudioCall::Kind kind) const;
    /// The play call that issued the id, or null.
    const AudioCall* playCallFor(unsigned id) const;
    /// File names of the effects played, in order.
    std::vector<std::string> playedEffects() const;
    /// How many times the file was played as an effect.
    size_t playCount(const std::string& file) const;
    /// Forgets the record (the playing state stays).
    void clearCalls() { _calls.clear(); }

    // --- playing state ----------------------------------------------------------------------
    bool isEffectPlaying(unsigned id) const override;
    bool isEffectPaused(unsigned id) const;
    /// Ids of the effects playing now, in the order they were started.
    std::vector<unsigned> playingEffects() const;
    bool isBackgroundMusicPlaying() const override;
    bool isBackgroundMusicPaused() const;
    /// The track last started and not stopped ("" when none).
    const std::string& backgroundMusic() const { return _music.file; }

    /// Duration of a non-looped play of that file (seconds; negative: until stopped).
    void setDuration(const std::string& file, double seconds) { _durations[file] = seconds; }
    void setDefaultDuration(double seconds) { _defaultDuration = seconds; }

protected:
    void doPlayEffect(unsigned id, const std::string& file, const std::string& path,
                      const EffectParams& params) override;
    void doStopEffect(unsigned id) override;
    void doStopAllEffects() override;
    void doPauseEffect(unsigned id) override;
    void doResumeEffect(unsigned id) override;
    void doPauseAllEffects() override;
    void doResumeAllEffects() override;
    void doSetEffectsVolume(float volume) override;
    void doPreloadEffect(const std::string& file, const std::string& path) override;
    void doUnloadEffect(const std::string& file, const std::string& path) override;
    void doPlayBackgroundMusic(const std::string& file, const std::string& path,
                               bool loop) override;
    void doStopBackgroundMusic() override;
    void doPauseBackgroundMusic() override;
    void doResumeBackgroundMusic() override;
    void doSetBackgroundMusicVolume(float volume) override;

private:
    struct Sound {
        std::string file;
        bool loop = false;
        double start = 0.0;
        double duration = 0.0;   ///< negative: until stopped
        bool paused = false;
        double pausedAt = 0.0;
        double pausedTotal = 0.0;
        bool active = false;     ///< started and not stopped

        bool playing(double now) const;
        void pause(double now);
        void resume(double now);
    };

    static double now();
    double durationFor(const std::string& file) const;
    AudioCall& record(AudioCall::Kind kind);
    void pruneEnded();

    std::vector<AudioCall> _calls;
    std::map<unsigned, Sound> _effects;  // ordered by id, so by start order
    size_t _pruneAt = 64;
    Sound _music;
    std::unordered_map<std::string, double> _durations;
    double _defaultDuration = 0.0;
};

}  // namespace engine
