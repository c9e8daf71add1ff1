#pragma once
// The audio engine: short effects on many channels at once, and one background-music track.
//
// The public operations are the same for every backend; they issue effect ids, clamp volumes
// and parameters and resolve file names, then hand the call to the backend. So every backend
// keeps the same rules:
// - playEffect returns an id that is never reused in the process, also when the file is missing
//   or cannot be decoded (the effect then plays silence). Ids start at 1; 0 is never an id.
// - stopEffect, pauseEffect and resumeEffect with an unknown or finished id do nothing.
// - volumes are clamped to [0, 1]; a volume that is not a number counts as 0.
// - "playing" means started and neither stopped nor finished: a paused sound still counts as
//   playing (it keeps its channel and goes on when resumed).
// - Every effect and track started or stopped is logged at the verbose level (tag "audio"):
//   `play effect ID "FILE" loop|once`, `stop effect ID "FILE" loop|once`,
//   `play music "FILE" loop|once`, `stop music "FILE"`.
//
// One engine is installed for the process (getInstance). Until the platform installs the
// SDL2_mixer backend, a silent recording engine answers, so code that plays sounds works with
// no device (tests, headless runs). All calls are made on the main thread.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    /// Turns a file name as the game passes it into the path to open (the asset search path).
    using FileResolver = std::function<std::string(const std::string&)>;

    virtual ~AudioEngine();

    /// The installed engine; a silent recording engine when none has been installed.
    static AudioEngine* getInstance();
    /// Installs an engine (null: back to a fresh silent one) and returns the previous one, which
    /// the caller may keep or drop.
    static std::unique_ptr<AudioEngine> setInstance(std::unique_ptr<AudioEngine> engine);
    /// Destroys the installed engine (the platform calls this before shutting SDL down).
    static void end();

    /// Sets how file names are resolved; an empty function restores the identity.
    static void setFileResolver(FileResolver resolver);
    static std::string resolvePath(const std::string& file);

    // --- effects ---------------------------------------------------------------------------------
    /// Plays an effect once or looped until stopped. pan -1 (left) .. 1 (right), gain 0..1 on top
    /// of the effects volume; pitch 1 is normal speed (backends may not support other pitches).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }
    /// Loads an effect ahead of its first play (a missing file is reported here already).
    void preloadEffect(const std::string& file);
    /// Stops every effect playing that file and forgets its decoded data.
    void unloadEffect(const std::string& file);
    virtual bool isEffectPlaying(unsigned id) const = 0;

    // --- background music (one track) ------------------------------------------------------
    /// Starts the track, replacing the one that plays; the same track again starts it over.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    virtual bool isBackgroundMusicPlaying() const = 0;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }

    /// The last id issued in the process (0 before the first play).
    static unsigned lastIssuedEffectId();

protected:
    struct EffectParams {
        bool loop = false;
        float pitch = 1.0f;  ///< > 0
        float pan = 0.0f;    ///< [-1, 1]
        float gain = 1.0f;   ///< [0, 1]
    };

    AudioEngine() = default;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// file: as passed by the caller; path: resolved.
    virtual void doPlayEffect(unsigned id, const std::string& file, const std::string& path,
                              const EffectParams& params) = 0;
    virtual void doStopEffect(unsigned id) = 0;
    virtual void doStopAllEffects() = 0;
    virtual void doPauseEffect(unsigned id) = 0;
    virtual void doResumeEffect(unsigned id) = 0;
    virtual void doPauseAllEffects() = 0;
    virtual void doResumeAllEffects() = 0;
    /// Called after the stored volume changed (already clamped).
    virtual void doSetEffectsVolume(float volume) = 0;
    virtual void doPreloadEffect(const std::string& file, const std::string& path) = 0;
    virtual void doUnloadEffect(const std::string& file, const std::string& path) = 0;
    virtual void doPlayBackgroundMusic(const std::string& file, const std::string& path,
                                       bool loop) = 0;
    virtual void doStopBackgroundMusic() = 0;
    virtual void doPauseBackgroundMusic() = 0;
    virtual void doResumeBackgroundMusic() = 0;
    virtual void doSetBackgroundMusicVolume(float volume) = 0;

    /// Clamps to [0, 1]; NaN gives 0.
    static float clampVolume(float v);

private:
    /// Effects started and not yet stopped, for the verbose log of their stop.
    struct Started {
        std::string file;
        bool loop = false;
    };
    void logStop(unsigned id);

    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
    std::map<unsigned, Started> _started;
    std::string _music;
};

}  // namespace engine
