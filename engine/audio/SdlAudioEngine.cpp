/*
 * Plays sound through SDL2_mixer. Opening sets a flag after each step that succeeds, and the
 * destructor undoes only the flagged steps, so a failed open is cleaned up by dropping the object.
 * An effect is tied to a mixer channel by two tables, id to channel and channel to id. The mixer
 * ends sounds without updating them, so a lookup also asks the mixer whether the channel still
 * plays. Decoded effects are cached by resolved path, and one music track is loaded at a time.
 */
#include "engine/audio/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundLibraryLog.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// The mixer is one global device: a second engine would share and then close it.
bool g_engineOpen = false;

// Scales to the mixer's range of 0 to 128 and rounds to nearest: 0.5 gives 64.
int mixerVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

const char* mixError() {
    // SDL returns an empty string when no error is set, so the log gets a fallback text.
    const char* e = Mix_GetError();
    return (e && *e) ? e : "unknown error";
}

SdlAudioEngine::Options sanitized(SdlAudioEngine::Options o) {
    // Out-of-range device settings fall back to a default instead of the nearest limit, while the
    // channel counts below are clamped.
    if (o.frequency < 8000 || o.frequency > 192000) o.frequency = 44100;
    if (o.outputChannels < 1 || o.outputChannels > 8) o.outputChannels = 2;
    if (o.chunkSize < 64 || o.chunkSize > 65536) o.chunkSize = 1024;
    o.mixChannels = std::clamp(o.mixChannels, 1, 4096);
    // Needs mixChannels already clamped, as it is the lower bound here: 32 channels with a maximum
    // of 16 gives a maximum of 32.
    o.maxMixChannels = std::clamp(o.maxMixChannels, o.mixChannels, 4096);
    return o;
}

}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::create(const Options& options) {
    if (g_engineOpen) {
        log("AudioEngine: the SDL audio engine is already open; not opening a second one");
        return nullptr;
    }
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine(options));
    // On failure the unique_ptr destroys the half-open engine, whose destructor releases what
    // open() had acquired.
    if (!engine->open()) return nullptr;
    return engine;
}

bool SdlAudioEngine::install(const Options& options) {
    auto engine = create(options);
    // If opening fails, the engine installed so far stays in place. This includes the case where
    // an SDL engine is already open.
    if (!engine) return false;
    AudioEngine::setInstance(std::move(engine));
    return true;
}

SdlAudioEngine::SdlAudioEngine(const Options& options) : _options(sanitized(options)) {}

bool SdlAudioEngine::open() {
    quietSoundLibrary();
    if (!_options.driver.empty())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, _options.driver.c_str(), SDL_HINT_OVERRIDE);
    const int initResult = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // Hints are process-wide, so the forced driver is withdrawn once the subsystem has started and
    // does not affect later initializations. The result was saved first so that this happens on
    // failure too.
    if (!_options.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (initResult != 0) {
        platformLog(LogPriority::Info, "AudioEngine", "no sound device (%s); the game plays silent", SDL_GetError());
        return false;
    }
    _audioSubsystem = true;
    if (const char* d = SDL_GetCurrentAudioDriver()) _driver = d;
    if (!_options.driver.empty() && _driver != _options.driver)
        log("AudioEngine: audio driver \"%s\" asked for, \"%s\" in use", _options.driver.c_str(),
            _driver.c_str());

    const int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
    // Returns the decoders that are available. A missing one is only logged, since other formats
    // can still play.
    _mixInitFlags = Mix_Init(wanted);
    if (!(_mixInitFlags & MIX_INIT_OGG)) log("AudioEngine: OGG files cannot be decoded here");
    if (!(_mixInitFlags & MIX_INIT_MP3)) log("AudioEngine: MP3 files cannot be decoded here");

    if (Mix_OpenAudio(_options.frequency, MIX_DEFAULT_FORMAT, _options.outputChannels,
                      _options.chunkSize) != 0) {
        platformLog(LogPriority::Info, "AudioEngine", "no sound device (%s); the game plays silent", mixError());
        return false;  // the destructor undoes Mix_Init and the subsystem
    }
    // From here on the destructor closes the mixer, and create() refuses a second engine until it
    // has done so.
    _opened = true;
    g_engineOpen = true;

    const int allocated = Mix_AllocateChannels(_options.mixChannels);
    // Sized by what the mixer granted, not by what was asked for, because the index into _channels
    // is the mixer's channel number.
    _channels.assign(static_cast<size_t>(std::max(allocated, 0)), Channel());
    Mix_Volume(-1, mixerVolume(getEffectsVolume()));
    Mix_VolumeMusic(mixerVolume(getBackgroundMusicVolume()));
    return true;
}

// Releases in reverse order of opening. Playback is halted before chunks are freed, since the
// mixer reads their memory, and chunks and music are freed before the device closes. Failed loads
// are cached as null and skipped.
SdlAudioEngine::~SdlAudioEngine() {
    if (_opened) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        freeMusic();
        for (auto& [path, chunk] : _chunks)
            if (chunk) Mix_FreeChunk(chunk);
        _chunks.clear();
        Mix_CloseAudio();
        g_engineOpen = false;
    }
    if (_mixInitFlags) Mix_Quit();
    if (_audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- effects ----------------------------------------------------------------------------------

Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& file, const std::string& path) {
    auto it = _chunks.find(path);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        countStandIn(StandIn::Sound, file);
        logWarnOnce("sound:" + file, "AudioEngine: cannot load sound \"%s\" (%s); playing silence",
                    file.c_str(), mixError());
    }
    // A failed load is stored as null, so a missing file is not opened again on each play;
    // unloading it allows a new try.
    _chunks.emplace(path, chunk);
    return chunk;
}

// Includes files that failed to load, since they have an entry too.
size_t SdlAudioEngine::cachedEffectCount() const { return _chunks.size(); }

int SdlAudioEngine::channelOf(unsigned id) const {
    auto it = _channelOfId.find(id);
    if (it == _channelOfId.end()) return -1;
    const int ch = it->second;
    // The channel's own record must still name this id. Otherwise a late stop could hit another
    // effect that has since taken the channel.
    if (ch < 0 || ch >= mixChannelCount() || _channels[static_cast<size_t>(ch)].id != id) return -1;
    // The mixer reports a paused channel as playing, so paused effects are still found and can be
    // resumed.
    return Mix_Playing(ch) ? ch : -1;
}

int SdlAudioEngine::freeChannel() {
    // A channel the mixer reports idle stays idle until we start something on it (the mixer
    // thread only ever ends sounds), so the channel found here is safe to use.
    const int n = mixChannelCount();
    for (int ch = 0; ch < n; ++ch)
        if (!Mix_Playing(ch)) return ch;
    if (n >= _options.maxMixChannels) return -1;
    // Doubles the channels up to the limit: 16 become 32, or 24 if that is the maximum. n + 1
    // matters when there are none, since doubling 0 would not grow.
    const int grown = std::min(_options.maxMixChannels, std::max(n * 2, n + 1));
    const int allocated = Mix_AllocateChannels(grown);
    if (allocated <= n) return -1;
    _channels.resize(static_cast<size_t>(allocated));
    // New channels begin at the mixer's own volume, so the current effects volume is applied
    // before use.
    for (int ch = n; ch < allocated; ++ch) applyVolume(ch);
    // The old channels were busy, so the first added one, number n, is returned.
    return n;
}

void SdlAudioEngine::applyVolume(int channel) {
    const float gain = _channels[static_cast<size_t>(channel)].gain;
    // Effects volume and gain multiply: 0.5 and 0.5 give 0.25, which is mixer volume 32.
    Mix_Volume(channel, mixerVolume(getEffectsVolume() * gain));
}

// Clears both directions of the link together; id 0 marks a channel without an effect.
void SdlAudioEngine::forgetChannel(int channel) {
    Channel& c = _channels[static_cast<size_t>(channel)];
    if (c.id) _channelOfId.erase(c.id);
    c.id = 0;
}

void SdlAudioEngine::doPlayEffect(unsigned id, const std::string& file, const std::string& path,
                                  const EffectParams& params) {
    if (params.pitch != 1.0f)
        logOnce("audio-pitch", "AudioEngine: effects play at normal pitch (pitch %.2f asked for \"%s\")",
                static_cast<double>(params.pitch), file.c_str());
    Mix_Chunk* chunk = chunkFor(file, path);
    if (!chunk) return;  // silence; the id stays issued

    const int ch = freeChannel();
    if (ch < 0) {
        logOnce("audio-channels", "AudioEngine: all %d mixer channels are busy; \"%s\" is not heard",
                mixChannelCount(), file.c_str());
        return;
    }
    forgetChannel(ch);  // the effect that ended on it
    // Taken only after freeChannel(), which may resize _channels and would invalidate an earlier
    // reference.
    Channel& c = _channels[static_cast<size_t>(ch)];
    c.gain = params.gain;
    applyVolume(ch);
    // Pan -1..1 as the left and right levels (full on the centre side).
    const float left = params.pan > 0.0f ? 1.0f - params.pan : 1.0f;
    const float right = params.pan < 0.0f ? 1.0f + params.pan : 1.0f;
    // The side away from the pan is lowered and the other stays full: pan 0.5 gives left 128 and
    // right 255, pan -1 gives left 255 and right 0.
    Mix_SetPanning(ch, static_cast<Uint8>(std::lround(left * 255.0f)),
                   static_cast<Uint8>(std::lround(right * 255.0f)));

    // A loop count of -1 repeats until halted; 0 plays the sound once.
    if (Mix_PlayChannel(ch, chunk, params.loop ? -1 : 0) < 0) {
        logOnce("audio-play:" + path, "AudioEngine: cannot play sound \"%s\" (%s)", file.c_str(),
                mixError());
        return;
    }
    // Linked only after the mixer accepted the sound, so an effect that failed to start is
    // reported as not playing.
    c.id = id;
    _channelOfId[id] = ch;
}

void SdlAudioEngine::doStopEffect(unsigned id) {
    const int ch = channelOf(id);
    // Covers unknown ids and effects that ended on their own; nothing is halted then.
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    forgetChannel(ch);
}

void SdlAudioEngine::doStopAllEffects() {
    // Channel -1 addresses every channel at once, so both tables are simply emptied instead of
    // going through forgetChannel().
    Mix_HaltChannel(-1);
    for (auto& c : _channels) c.id = 0;
    _channelOfId.clear();
}

void SdlAudioEngine::doPauseEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}

void SdlAudioEngine::doResumeEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}

void SdlAudioEngine::doPauseAllEffects() { Mix_Pause(-1); }
// Also wakes effects that were paused one by one through doPauseEffect.
void SdlAudioEngine::doResumeAllEffects() { Mix_Resume(-1); }

// The argument is unused because the base class has already stored it; applyVolume reads it back
// and multiplies in each channel's gain.
void SdlAudioEngine::doSetEffectsVolume(float) {
    for (int ch = 0; ch < mixChannelCount(); ++ch) applyVolume(ch);
}

void SdlAudioEngine::doPreloadEffect(const std::string& file, const std::string& path) {
    chunkFor(file, path);
}

void SdlAudioEngine::doUnloadEffect(const std::string&, const std::string& path) {
    auto it = _chunks.find(path);
    if (it == _chunks.end()) return;
    if (Mix_Chunk* chunk = it->second) {
        for (int ch = 0; ch < mixChannelCount(); ++ch) {
            // Compares the chunk itself, so channels playing this data are found whatever id they
            // carry. They must be halted before the chunk is freed.
            if (Mix_GetChunk(ch) != chunk) continue;
            Mix_HaltChannel(ch);
            forgetChannel(ch);
        }
        Mix_FreeChunk(chunk);
    }
    _chunks.erase(it);
}

bool SdlAudioEngine::isEffectPlaying(unsigned id) const { return channelOf(id) >= 0; }

// --- music ------------------------------------------------------------------------------------

void SdlAudioEngine::freeMusic() {
    // Freeing also halts the track if it is playing. The path is cleared with it, so a later play
    // of the same file loads it again.
    if (_music) Mix_FreeMusic(_music);
    _music = nullptr;
    _musicPath.clear();
}

void SdlAudioEngine::doPlayBackgroundMusic(const std::string& file, const std::string& path,
                                           bool loop) {
    // The loaded track is reused when the path matches, which avoids opening the file again.
    if (_music && path == _musicPath) {
        Mix_HaltMusic();  // the same track starts over
    } else {
        // The old track is released before the new one loads, so a failed load leaves silence and
        // not the previous music.
        freeMusic();
        _music = Mix_LoadMUS(path.c_str());
        if (!_music) {
            countStandIn(StandIn::Sound, file);
            logWarnOnce("sound:" + file, "AudioEngine: cannot load music \"%s\" (%s); playing silence",
                        file.c_str(), mixError());
            return;
        }
        _musicPath = path;
    }
    Mix_VolumeMusic(mixerVolume(getBackgroundMusicVolume()));
    // If starting fails, the track stays loaded but the mixer does not play it, so
    // isBackgroundMusicPlaying() gives false.
    if (Mix_PlayMusic(_music, loop ? -1 : 0) != 0)
        logOnce("audio-music-play:" + path, "AudioEngine: cannot play music \"%s\" (%s)", file.c_str(),
                mixError());
}

void SdlAudioEngine::doStopBackgroundMusic() {
    if (!_music) return;
    Mix_HaltMusic();
    // Stopping also unloads the track, so pause and resume do nothing until the next play.
    freeMusic();
}

void SdlAudioEngine::doPauseBackgroundMusic() {
    if (_music) Mix_PauseMusic();
}

void SdlAudioEngine::doResumeBackgroundMusic() {
    if (_music) Mix_ResumeMusic();
}

// Uses the argument directly, as music has no gain of its own to multiply in.
void SdlAudioEngine::doSetBackgroundMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

// A paused track still counts as playing, because Mix_PlayingMusic does not look at the pause
// state.
bool SdlAudioEngine::isBackgroundMusicPlaying() const { return _music && Mix_PlayingMusic(); }

}  // namespace engine
