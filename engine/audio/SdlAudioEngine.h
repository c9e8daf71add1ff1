#pragma once
// The audio engine on SDL2_mixer: WAV, OGG and MP3 files. Effects play on mixer channels (more
// are allocated when all are busy, up to a limit), decoded effects stay in a cache keyed by
// path, and one music track streams on the mixer's music channel.
//
// A file that is missing or cannot be decoded is logged once per path and plays silence: the
// effect still gets its id, and is simply never playing. Pitch is not supported by the mixer:
// effects always play at normal speed (a pitch other than 1 is logged once).
//
// Only one instance can be open at a time (the mixer is global). Destroy it before SDL_Quit.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlAudioEngine : public AudioEngine {
public:
    struct Options {
        /// SDL audio driver to ask for ("dummy" in tests); empty: SDL's choice (SDL_AUDIODRIVER).
        std::string driver;
        int frequency = 44100;
        int outputChannels = 2;
        int chunkSize = 1024;
        /// Mixer channels allocated at start and the most the engine grows to.
        int mixChannels = 16;
        int maxMixChannels = 256;
    };

    /// Opens the audio device; null (with one log line) when it cannot be opened.
    static std::unique_ptr<SdlAudioEngine> create(const Options& options);
    static std::unique_ptr<SdlAudioEngine> create() { return create(Options()); }
    /// Installs an SDL engine as the process engine when the device opens; otherwise the current
    /// engine stays (silent by default). Returns whether it was installed.
    static bool install(const Options& options);
    static bool install() { return install(Options()); }

    ~SdlAudioEngine() override;

    bool isEffectPlaying(unsigned id) const override;
    bool isBackgroundMusicPlaying() const override;

    /// Mixer channels allocated now.
    int mixChannelCount() const { return static_cast<int>(_channels.size()); }
    /// Decoded effects held (failed loads are remembered too, so they are not retried).
    size_t cachedEffectCount() const;
    /// The SDL audio driver in use.
    const std::string& driverName() const { return _driver; }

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
    struct Channel {
        unsigned id = 0;     ///< the effect last started on it
        float gain = 1.0f;
    };

    explicit SdlAudioEngine(const Options& options);
    bool open();

    Mix_Chunk* chunkFor(const std::string& file, const std::string& path);
    /// The channel the effect plays on, or -1 when it has ended or never played.
    int channelOf(unsigned id) const;
    int freeChannel();
    void applyVolume(int channel);
    void forgetChannel(int channel);
    void freeMusic();

    Options _options;
    std::string _driver;
    bool _opened = false;
    bool _audioSubsystem = false;
    int _mixInitFlags = 0;

    std::vector<Channel> _channels;
    std::unordered_map<unsigned, int> _channelOfId;  // only ids that own their channel
    std::unordered_map<std::string, Mix_Chunk*> _chunks;  // null: the file failed to load

    _Mix_Music* _music = nullptr;
    std::string _musicPath;
};

}  // namespace engine
