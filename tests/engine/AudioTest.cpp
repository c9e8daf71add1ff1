/*
 * Tests the audio engines in two settings. The RecordingAudio tests call through the AudioEngine
 * interface and then read back the recorded calls, with a game clock they move themselves, so
 * sounds end by set durations and not by real time. The SdlAudio tests open the SDL2_mixer engine
 * on the dummy driver and feed it WAV files generated into a folder of their own. The installed
 * engine, the file resolver and the log level live outside a single test, so tests that change
 * them must leave them fit for the next one.
 */
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/SdlAudioEngine.h"
#include "tests/support/Headless.h"

using namespace engine;
using Kind = AudioCall::Kind;
namespace fs = std::filesystem;

namespace {

// Reduces the recorded calls to their kinds, in call order, so that a whole sequence can be
// checked with one comparison.
std::vector<Kind> kindsOf(const RecordingAudioEngine& a) {
    std::vector<Kind> v;
    for (auto& c : a.calls()) v.push_back(c.kind);
    return v;
}

/// A folder of its own per test, removed afterwards.
class TempDir {
public:
    // Must be constructed while a test is running, since current_test_info() is null otherwise.
    // The process id in the name keeps parallel runs apart, and remove_all clears what an earlier
    // run with the same id may have left.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("ruduvuz-audio-") + std::to_string(::getpid()) + "-" +
                           info->test_suite_name() + "-" + info->name();
        // Parameterised tests have a slash in their names, which would turn one folder into nested
        // ones: "Cases/Foo" becomes "Cases_Foo".
        for (char& ch : name)
            if (ch == '/') ch = '_';
        _path = fs::temp_directory_path() / name;
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~TempDir() {
        // The overload taking an error code does not throw on a failed removal. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    std::string file(const std::string& name) const { return (_path / name).string(); }

private:
    fs::path _path;
};

// Writes the low byte first, as WAV requires, whatever the byte order of the machine: 22050 is
// 0x5622 and goes out as 22 56.
void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
// Little-endian again, one byte per round: 44100 is 0xAC44 and goes out as 44 AC 00 00.
void put32(std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

/// Writes a mono 16-bit PCM WAV of a quiet 440 Hz tone.
void writeWav(const std::string& path, double seconds, uint32_t rate = 22050) {
    // A fraction of a frame is cut off. With the default rate, 2.0 seconds give 44100 frames and,
    // at two bytes each, 88200 data bytes.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the fmt chunk with
    // its header, 8 for the data header, then the samples. For 88200 data bytes that is 88236.
    put32(out, 36 + dataBytes);
    // Writes the form type and the id of the first chunk together. The trailing space belongs to
    // the four-character id "fmt ".
    out.write("WAVEfmt ", 8);
    put32(out, 16);        // fmt chunk size
    put16(out, 1);         // PCM
    put16(out, 1);         // mono
    put32(out, rate);
    put32(out, rate * 2);  // byte rate
    put16(out, 2);         // block align
    put16(out, 16);        // bits per sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const double s = std::sin(2.0 * std::numbers::pi * 440.0 * i / rate) * 2000.0;
        // The cast goes through int16_t first because converting a negative double straight to an
        // unsigned type is undefined. From int16_t it wraps as wanted: -1 becomes 65535, the same
        // bits.
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
}

// Binary mode and the string's own length keep the content byte for byte, including zero bytes
// inside it.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace

// --- the recording engine ---------------------------------------------------------------------

class RecordingAudio : public testsupport::Headless {};

TEST_F(RecordingAudio, RecordsEveryCallWithItsIdAndGameTime) {
    // The test makes its calls through getInstance() but reads them back through audio, so both
    // must be the same engine for the checks to mean anything.
    ASSERT_EQ(AudioEngine::getInstance(), audio);
    // Thirty steps bring the game clock to 0.5 s, as checked below, so a time left at zero would
    // be noticed in the first record.
    step(30);
    const double t0 = now();
    const unsigned loopId = AudioEngine::getInstance()->playEffect("Brush.mp3", true);
    step(30);
    const double t1 = now();
    const unsigned onceId = AudioEngine::getInstance()->playEffect("Tap Button.mp3", false, 1.0f, -0.5f, 0.25f);
    AudioEngine::getInstance()->setEffectsVolume(0.5f);
    // The loop would not end by itself, so this stop finds it playing and is recorded as reached.
    // It also leaves no loop for the stop-all that follows.
    AudioEngine::getInstance()->stopEffect(loopId);
    AudioEngine::getInstance()->stopAllEffects();

    ASSERT_EQ(kindsOf(*audio), (std::vector<Kind>{Kind::PlayEffect, Kind::PlayEffect, Kind::SetEffectsVolume,
                                                  Kind::StopEffect, Kind::StopAllEffects}));
    const auto& c = audio->calls();
    EXPECT_EQ(c[0].id, loopId);
    EXPECT_EQ(c[0].file, "Brush.mp3");
    EXPECT_TRUE(c[0].loop);
    EXPECT_NEAR(t0, 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(c[0].time, t0);
    EXPECT_EQ(c[1].id, onceId);
    EXPECT_FALSE(c[1].loop);
    EXPECT_FLOAT_EQ(c[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(c[1].gain, 0.25f);
    EXPECT_DOUBLE_EQ(c[1].time, t1);
    EXPECT_FLOAT_EQ(c[2].volume, 0.5f);
    EXPECT_EQ(c[3].id, loopId);
    EXPECT_TRUE(c[3].reached);
    // The non-looped effect had no duration, so it had ended: stop-all reached nothing.
    EXPECT_EQ(c[4].count, 0u);
    // The record of a play can still be found by its id after the effect has ended.
    EXPECT_NE(audio->playCallFor(onceId), nullptr);
    EXPECT_EQ(audio->playedEffects(), (std::vector<std::string>{"Brush.mp3", "Tap Button.mp3"}));
}

TEST_F(RecordingAudio, VolumesAreClampedAndRecordedAsStored) {
    struct Case {
        float asked;
        float stored;
    };
    // Finite values are clamped to 0..1, so 1.7 is stored as 1 and -0.2 as 0. NaN needs a case of
    // its own: it compares false with both bounds, so a clamp by plain comparisons would let it
    // through, while here it must become 0.
    const Case cases[] = {{0.3f, 0.3f}, {1.7f, 1.0f}, {-0.2f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    AudioEngine* a = AudioEngine::getInstance();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.asked);
        a->setEffectsVolume(k.asked);
        a->setBackgroundMusicVolume(k.asked);
        EXPECT_FLOAT_EQ(a->getEffectsVolume(), k.stored);
        EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), k.stored);
        // The record must hold the clamped volume, not the one asked for.
        EXPECT_FLOAT_EQ(audio->lastCall(Kind::SetEffectsVolume)->volume, k.stored);
        EXPECT_FLOAT_EQ(audio->lastCall(Kind::SetMusicVolume)->volume, k.stored);
    }
}

TEST_F(RecordingAudio, EffectParametersOutsideTheirRangeAreBroughtBack) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float pitch, pan, gain;
        float wantPitch, wantPan, wantGain;
    };
    // Pan is clamped to -1..1 and gain to 0..1, but a pitch of zero or less falls back to 1
    // instead of to a bound: -2 gives 1, not some small pitch. NaN gives the neutral values 1, 0
    // and 1. Note that a NaN gain becomes 1, whereas a NaN volume becomes 0.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
        {1.5f, 0.7f, 0.5f, 1.5f, 0.7f, 0.5f},
        {-2.0f, 3.0f, 4.0f, 1.0f, 1.0f, 1.0f},
        {0.0f, -3.0f, -1.0f, 1.0f, -1.0f, 0.0f},
        {nan, nan, nan, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& k : cases) {
        const unsigned id = AudioEngine::getInstance()->playEffect("x.mp3", false, k.pitch, k.pan, k.gain);
        const AudioCall* call = audio->playCallFor(id);
        ASSERT_NE(call, nullptr);
        EXPECT_FLOAT_EQ(call->pitch, k.wantPitch);
        EXPECT_FLOAT_EQ(call->pan, k.wantPan);
        EXPECT_FLOAT_EQ(call->gain, k.wantGain);
    }
}

TEST_F(RecordingAudio, IdsStayUniqueAcross10000PlaysAndAcrossEngines) {
    // The set drops duplicates, so a size of 10000 after 10000 inserts proves that no id came
    // twice, even with the engine replaced halfway.
    std::set<unsigned> ids;
    for (int i = 0; i < 10000; ++i) {
        // Every other file is missing, which must not matter for the id.
        if (i == 5000) audio = RecordingAudioEngine::install();  // a swapped engine goes on counting
        const unsigned id = AudioEngine::getInstance()->playEffect(i % 2 ? "missing.mp3" : "Tap Button.mp3");
        EXPECT_NE(id, 0u);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 10000u);
    // The largest id is also the last one issued, so the count kept rising and did not start again
    // with the new engine.
    EXPECT_EQ(*ids.rbegin(), AudioEngine::lastIssuedEffectId());
}

TEST_F(RecordingAudio, StopOfAnUnknownOrEndedIdChangesNothing) {
    AudioEngine* a = AudioEngine::getInstance();
    // No time passes in this test, so the ten-second voice and the loop stay alive throughout.
    // They are the bystanders that a wrong stop or pause would hit.
    audio->setDuration("Long voice.mp3", 10.0);
    const unsigned loop = a->playEffect("Brush.mp3", true);
    const unsigned voice = a->playEffect("Long voice.mp3");
    const unsigned ended = a->playEffect("Tap Button.mp3");  // no duration: ends at once
    const unsigned stopped = a->playEffect("Splash.mp3", true);
    a->stopEffect(stopped);

    struct Case {
        const char* what;
        unsigned id;
    };
    // The second id is computed after all four plays, so it lies well beyond anything issued so
    // far.
    const Case cases[] = {{"zero", 0u},
                          {"never issued", AudioEngine::lastIssuedEffectId() + 1000},
                          {"ended", ended},
                          {"already stopped", stopped}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        a->stopEffect(k.id);
        a->pauseEffect(k.id);
        a->resumeEffect(k.id);
        // A call with a dead id is still recorded, but as not having reached an effect.
        EXPECT_FALSE(audio->lastCall(Kind::StopEffect)->reached);
        EXPECT_FALSE(audio->lastCall(Kind::PauseEffect)->reached);
        EXPECT_EQ(audio->playingEffects(), (std::vector<unsigned>{loop, voice}));
        EXPECT_FALSE(audio->isEffectPaused(loop));
    }
}

TEST_F(RecordingAudio, HowLongEffectsPlay) {
    AudioEngine* a = AudioEngine::getInstance();
    audio->setDuration("Voice.mp3", 1.0);
    audio->setDuration("Endless.mp3", -1.0);
    struct Case {
        const char* file;
        bool loop;
        double after;
        bool playing;
    };
    // The end is exclusive: an effect of 1.0 s still plays after 0.95 s and is over at exactly 1.0
    // s. A negative duration means that it never ends by itself.
    const Case cases[] = {
        {"Tap Button.mp3", false, 0.0, false},  // no duration set: ends at once
        {"Tap Button.mp3", true, 100.0, true},  // looped: until stopped
        {"Voice.mp3", false, 0.95, true},
        {"Voice.mp3", false, 1.0, false},
        {"Endless.mp3", false, 100.0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + (k.loop ? " looped" : "") + " after " + std::to_string(k.after));
        const unsigned id = a->playEffect(k.file, k.loop);
        advance(k.after);
        EXPECT_EQ(audio->isEffectPlaying(id), k.playing);
        // Also clears the looped and endless effects, so that each row starts with nothing
        // playing.
        a->stopAllEffects();
        EXPECT_FALSE(audio->isEffectPlaying(id));
    }
}

TEST_F(RecordingAudio, PausedEffectsKeepTheirRemainingTime) {
    AudioEngine* a = AudioEngine::getInstance();
    audio->setDuration("Voice.mp3", 1.0);
    const unsigned voice = a->playEffect("Voice.mp3");
    const unsigned loop = a->playEffect("Brush.mp3", true);
    // Uses up half of the voice's 1.0 s. The 5 s spent paused must not count, so after another
    // 0.45 s it has played 0.95 s and goes on, and 0.1 s later it is past its end.
    advance(0.5);
    a->pauseAllEffects();
    EXPECT_EQ(audio->lastCall(Kind::PauseAllEffects)->count, 2u);
    advance(5.0);
    EXPECT_TRUE(audio->isEffectPlaying(voice));  // paused still counts as playing
    EXPECT_TRUE(audio->isEffectPaused(voice));
    a->resumeEffect(loop);
    EXPECT_TRUE(audio->lastCall(Kind::ResumeEffect)->reached);
    EXPECT_FALSE(audio->isEffectPaused(loop));
    a->resumeAllEffects();
    EXPECT_EQ(audio->lastCall(Kind::ResumeAllEffects)->count, 1u);  // only the voice was still paused
    advance(0.45);
    EXPECT_TRUE(audio->isEffectPlaying(voice));
    advance(0.1);
    EXPECT_FALSE(audio->isEffectPlaying(voice));
    EXPECT_TRUE(audio->isEffectPlaying(loop));
}

TEST_F(RecordingAudio, OneMusicTrackAtATime) {
    AudioEngine* a = AudioEngine::getInstance();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->playBackgroundMusic("level music.mp3");
    EXPECT_TRUE(audio->lastCall(Kind::PlayMusic)->loop);  // looped by default
    advance(3.0);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    // Starting a second track needs no stop before it; the new one takes the place of the old.
    a->playBackgroundMusic("main music.mp3");
    EXPECT_EQ(audio->backgroundMusic(), "main music.mp3");
    a->pauseBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    a->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    a->stopBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->backgroundMusic(), "");
    a->stopBackgroundMusic();  // nothing playing: harmless
    EXPECT_FALSE(audio->lastCall(Kind::StopMusic)->reached);

    // A track that is not looped ends by its duration: still playing at 1.9 s, over at 2.1 s.
    audio->setDuration("jingle.mp3", 2.0);
    a->playBackgroundMusic("jingle.mp3", false);
    advance(1.9);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    advance(0.2);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    // Effects are untouched by the music calls.
    EXPECT_EQ(audio->count(Kind::PlayEffect), 0u);
}

TEST_F(RecordingAudio, FileNamesGoThroughTheResolver) {
    // The resolver is applied when a sound is played. The record keeps both the name asked for, in
    // file, and the resolved name, in path.
    AudioEngine::setFileResolver([](const std::string& f) { return "/assets/" + f; });
    const unsigned id = AudioEngine::getInstance()->playEffect("Tap Button.mp3");
    AudioEngine::getInstance()->playBackgroundMusic("level music.mp3");
    // With no resolver the name is used unchanged as the path, which the last play checks.
    // Removing it here also keeps the lambda from affecting later tests.
    AudioEngine::setFileResolver(nullptr);
    AudioEngine::getInstance()->playEffect("Other button.mp3");

    EXPECT_EQ(audio->playCallFor(id)->file, "Tap Button.mp3");
    EXPECT_EQ(audio->playCallFor(id)->path, "/assets/Tap Button.mp3");
    EXPECT_EQ(audio->lastCall(Kind::PlayMusic)->path, "/assets/level music.mp3");
    EXPECT_EQ(audio->lastCall(Kind::PlayEffect)->path, "Other button.mp3");
}

TEST_F(RecordingAudio, WithoutAnInstalledEngineASilentOneAnswers) {
    // The old engine is kept until the end, so the new one cannot reuse its address.
    std::unique_ptr<AudioEngine> old = AudioEngine::setInstance(nullptr);
    AudioEngine* a = AudioEngine::getInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, old.get());
    const unsigned id = a->playEffect("Tap Button.mp3");
    EXPECT_NE(id, 0u);
    a->stopEffect(id);
    EXPECT_FLOAT_EQ(a->getEffectsVolume(), 1.0f);
    // The engine that audio pointed to is owned by old and destroyed when this test body ends, so
    // the fixture must not keep the pointer.
    audio = nullptr;
}

// --- the SDL2_mixer engine under SDL's dummy audio driver --------------------------------------

class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // The small channel numbers matter to the channel test: four to begin with and growth up
        // to eight, so that nine loops are enough to pass the limit.
        SdlAudioEngine::Options o;
        o.driver = "dummy";
        o.mixChannels = 4;
        o.maxMixChannels = 8;
        engine = SdlAudioEngine::create(o);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null engine.
        ASSERT_NE(engine, nullptr) << logs.dump();
        wav = dir.file("tone.wav");
        // Two seconds is long next to the few calls a test makes, so an effect that is not looped
        // is still playing when it is checked.
        writeWav(wav, 2.0);
    }

    // Members are destroyed in reverse order, so the order here matters: the engine goes before
    // the folder with its files, and the log capture outlives both and sees what they log.
    testsupport::LogCapture logs;
    TempDir dir;
    std::unique_ptr<SdlAudioEngine> engine;
    std::string wav;
};

TEST_F(SdlAudio, PlaysAndStopsAGeneratedWav) {
    EXPECT_EQ(engine->driverName(), "dummy");
    const unsigned once = engine->playEffect(wav);
    const unsigned looped = engine->playEffect(wav, true, 1.0f, 0.5f, 0.5f);
    EXPECT_NE(once, looped);
    EXPECT_TRUE(engine->isEffectPlaying(once));  // 2 s long, just started
    EXPECT_TRUE(engine->isEffectPlaying(looped));
    EXPECT_EQ(engine->cachedEffectCount(), 1u);  // decoded once

    engine->stopEffect(once);
    EXPECT_FALSE(engine->isEffectPlaying(once));
    EXPECT_TRUE(engine->isEffectPlaying(looped));

    engine->pauseAllEffects();
    EXPECT_TRUE(engine->isEffectPlaying(looped));  // paused keeps its channel
    engine->resumeAllEffects();
    engine->setEffectsVolume(0.2f);
    EXPECT_FLOAT_EQ(engine->getEffectsVolume(), 0.2f);
    engine->stopAllEffects();
    EXPECT_FALSE(engine->isEffectPlaying(looped));
    // Normal playing and stopping must be silent in the log; a single line here fails the test.
    EXPECT_EQ(logs.lines().size(), 0u) << logs.dump();
}

TEST_F(SdlAudio, StoppingAnOldIdLeavesTheEffectThatReusedItsChannel) {
    const unsigned first = engine->playEffect(wav, true);
    engine->stopEffect(first);
    const unsigned second = engine->playEffect(wav, true);  // takes the freed channel
    // The first id is the hard case, since its old channel now plays the second effect. An engine
    // that remembered only the channel would silence the wrong sound, so the id must be compared
    // as well.
    for (unsigned stale : {first, 0u, second + 1000}) {
        engine->stopEffect(stale);
        engine->pauseEffect(stale);
    }
    EXPECT_TRUE(engine->isEffectPlaying(second));
}

TEST_F(SdlAudio, AllocatesMoreChannelsWhenAllAreBusyUpToTheLimit) {
    std::vector<unsigned> ids;
    // The effects are looped so that none frees its channel. The first four fill the initial
    // channels, the next four make the mixer grow, and the ninth finds no room.
    for (int i = 0; i < 9; ++i) ids.push_back(engine->playEffect(wav, true));
    EXPECT_EQ(engine->mixChannelCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(engine->isEffectPlaying(ids[i])) << i;
    EXPECT_FALSE(engine->isEffectPlaying(ids[8]));  // beyond the limit: silent, id still issued
    EXPECT_EQ(logs.count("mixer channels are busy"), 1u) << logs.dump();

    // Stopping one of the eight makes room again, so the next play is heard although the limit was
    // reached. Its neighbour ids[4] must be left alone.
    engine->stopEffect(ids[3]);
    const unsigned again = engine->playEffect(wav, true);
    EXPECT_TRUE(engine->isEffectPlaying(again));
    EXPECT_TRUE(engine->isEffectPlaying(ids[4]));
}

TEST_F(SdlAudio, BadFilesGiveAnIdSilenceAndOneLogLine) {
    struct Case {
        const char* name;
        bool write;  // false: the file is not there
        std::string content;
    };
    // The last content holds zero bytes, so its length of 16 is given explicitly: 4 for "RIFF", 4
    // for the size and 8 for "WAVEfmt ". Built from the literal alone, the string would stop at
    // the first zero, after five characters.
    const Case cases[] = {{"missing.mp3", false, ""},
                          {"empty.wav", true, ""},
                          {"garbage.ogg", true, "this is not a sound file at all"},
                          {"header-only.wav", true, std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16)}};
    std::set<unsigned> ids;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = dir.file(k.name);
        if (k.write) writeText(path, k.content);
        logs.clear();
        // The preload meets the bad file first, and the three plays ask for it again. One log line
        // for all four calls means that the failure is remembered and reported once per file.
        engine->preloadEffect(path);
        for (int i = 0; i < 3; ++i) {
            const unsigned id = engine->playEffect(path);
            EXPECT_NE(id, 0u);
            // The set spans all rows, so an id must be new across the files and not just within
            // one.
            EXPECT_TRUE(ids.insert(id).second);
            EXPECT_FALSE(engine->isEffectPlaying(id));
            engine->stopEffect(id);
        }
        // Together the two checks say that there is exactly one line and that it names the file.
        EXPECT_EQ(logs.lines().size(), 1u) << logs.dump();
        EXPECT_EQ(logs.count(k.name), 1u) << logs.dump();
    }
    // The good file still plays next to them.
    EXPECT_TRUE(engine->isEffectPlaying(engine->playEffect(wav)));
}

TEST_F(SdlAudio, OneMusicTrackThatLoopsAndStops) {
    engine->playBackgroundMusic(wav);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->playBackgroundMusic(wav);  // the same track starts over
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->setBackgroundMusicVolume(0.0f);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());  // muted, not stopped
    engine->pauseBackgroundMusic();
    engine->resumeBackgroundMusic();
    engine->stopBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());

    logs.clear();
    const std::string missing = dir.file("no music.mp3");
    engine->playBackgroundMusic(wav);
    // A missing track still ends the one before it, so silence follows and not the old music.
    // Asking a second time adds no further log line.
    engine->playBackgroundMusic(missing);  // replaces the track that played
    engine->playBackgroundMusic(missing);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    EXPECT_EQ(logs.count("no music.mp3"), 1u) << logs.dump();
}

TEST_F(SdlAudio, UnloadingStopsTheEffectsOfThatFile) {
    const std::string other = dir.file("other.wav");
    writeWav(other, 1.0);
    // Both effects are looped, so neither can end by itself and be mistaken for one stopped by the
    // unloading.
    const unsigned a = engine->playEffect(wav, true);
    const unsigned b = engine->playEffect(other, true);
    engine->unloadEffect(wav);
    EXPECT_FALSE(engine->isEffectPlaying(a));
    EXPECT_TRUE(engine->isEffectPlaying(b));
    // Two files were decoded, so the one left in the cache is the other file.
    EXPECT_EQ(engine->cachedEffectCount(), 1u);
    EXPECT_TRUE(engine->isEffectPlaying(engine->playEffect(wav)));  // loads again
}

TEST_F(SdlAudio, OnlyOneEngineIsOpenAtATime) {
    // SetUp already holds an open engine, so this second create must return null and log the
    // reason.
    SdlAudioEngine::Options o;
    o.driver = "dummy";
    EXPECT_EQ(SdlAudioEngine::create(o), nullptr);
    EXPECT_EQ(logs.count("already open"), 1u);
}

namespace {

// At the verbose level every sound started or stopped is one log line; at other levels none.
TEST_F(RecordingAudio, VerboseLogShowsEverySoundStartedAndStopped) {
    AudioEngine* a = AudioEngine::getInstance();
    // The level is not part of the fixture's engine, so it is saved here and put back before the
    // final comparison.
    const LogPriority level = logLevel();
    setLogLevel(LogPriority::Debug);
    // Debug is one level short of verbose: a full start and stop must leave no trace.
    a->stopEffect(a->playEffect("quiet.mp3", true));
    EXPECT_EQ(logs.count("V/audio"), 0u) << logs.dump();
    EXPECT_EQ(logs.count("effect"), 0u) << logs.dump();

    setLogLevel(LogPriority::Verbose);
    logs.clear();
    const unsigned alarm = a->playEffect("Clock Alarm.mp3", true);
    const unsigned brush = a->playEffect("Brush.mp3", true);
    a->playBackgroundMusic("level music.mp3");
    a->stopEffect(alarm);
    a->stopEffect(alarm);  // stopped already: nothing more
    // Only the brush is still playing here, so stop-all adds one line, naming that effect and not
    // the call itself.
    a->stopAllEffects();
    a->stopBackgroundMusic();
    setLogLevel(level);
    std::vector<std::string> texts;
    for (const LogLine& l : logs.lines())
        if (l.tag == "audio") texts.push_back(formatLogLine(l));
    const std::string id = std::to_string(alarm), other = std::to_string(brush);
    // Seven calls give six lines, because the repeated stop of the alarm is silent. The line for
    // stopped music does not mention the loop, unlike those for effects.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "V/audio: play effect " + id + " \"Clock Alarm.mp3\" loop",
                         "V/audio: play effect " + other + " \"Brush.mp3\" loop",
                         "V/audio: play music \"level music.mp3\" loop",
                         "V/audio: stop effect " + id + " \"Clock Alarm.mp3\" loop",
                         "V/audio: stop effect " + other + " \"Brush.mp3\" loop",
                         "V/audio: stop music \"level music.mp3\"",
                     }));
}

}  // namespace
