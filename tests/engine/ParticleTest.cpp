// Particle systems: emission over time, duration and finishing, motion in both modes, the
// position types under movement, and definitions that cannot be used.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/Offscreen.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// --- fixture files ------------------------------------------------------------------------

std::string xmlEscape(const std::string& s) {
    // Works through the text once, character by character, so the ampersand of an entity it has
    // just written is not escaped a second time.
    std::string o;
    for (char c : s) {
        if (c == '<') o += "&lt;";
        else if (c == '>') o += "&gt;";
        else if (c == '&') o += "&amp;";
        else o += c;
    }
    return o;
}

// Writes one value as a property list element and calls itself for the entries of dictionaries and
// arrays, so definitions may nest. Scalars go through asString, and both keys and strings are
// escaped.
void writeValue(std::string& out, const Value& v) {
    switch (v.getType()) {
        case Value::Type::Bool: out += v.asBool() ? "<true/>" : "<false/>"; break;
        case Value::Type::Integer: out += "<integer>" + v.asString() + "</integer>"; break;
        case Value::Type::Real: out += "<real>" + v.asString() + "</real>"; break;
        case Value::Type::String: out += "<string>" + xmlEscape(v.asString()) + "</string>"; break;
        case Value::Type::Dict:
            out += "<dict>";
            for (auto& [k, e] : v.asValueMap()) {
                out += "<key>" + xmlEscape(k) + "</key>";
                writeValue(out, e);
            }
            out += "</dict>";
            break;
        case Value::Type::Array:
            out += "<array>";
            for (auto& e : v.asValueVector()) writeValue(out, e);
            out += "</array>";
            break;
        // Types without a case of their own, such as an empty value, become an empty string
        // element, so each key is still followed by a value.
        default: out += "<string/>"; break;
    }
}

std::string plistText(const ValueMap& m) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">";
    // The map is wrapped in a Value so that the same recursive writer produces the outer
    // dictionary.
    writeValue(out, Value(m));
    return out + "</plist>\n";
}

std::string base64(const std::vector<uint8_t>& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string o;
    size_t i = 0;
    // Takes whole groups of three bytes. Writing the test as i + 2 < size avoids subtracting from
    // an unsigned size, which would wrap round for inputs shorter than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        // Three bytes make 24 bits, split into four indexes of 6 bits each: the bytes 1, 2, 3 give
        // 0, 16, 8, 3, which is AQID.
        o += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], t[v & 63]};
    }
    // One byte left over gives two characters and two padding signs, two bytes give three and one.
    // The single byte 1 becomes AQ==. Empty input skips both branches and yields an empty string.
    if (i + 1 == in.size()) {
        uint32_t v = in[i] << 16;
        o += {t[v >> 18], t[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
        o += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], '='};
    }
    return o;
}

/// zlib (windowBits 15) or gzip (31) compression.
std::vector<uint8_t> compress(const std::vector<uint8_t>& in, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the largest size the result can take, so the single deflate call with
    // Z_FINISH can write everything without a loop.
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // The buffer was sized for the worst case. Without the cut, the unused tail would follow the
    // stream as zero bytes.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

void putBE32(std::vector<uint8_t>& out, uint32_t v) {
    // Highest byte first, as PNG stores its integers: 0x01020304 is written as 1, 2, 3, 4.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    // The length counts the data alone, while the checksum covers the type and the data. That is
    // why the body is built separately and the length written ahead of it.
    putBE32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBE32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

/// A PNG picture of one straight RGBA colour.
std::vector<uint8_t> png(int w, int h, Color4B c) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    std::vector<uint8_t> ihdr;
    putBE32(ihdr, static_cast<uint32_t>(w));
    putBE32(ihdr, static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
    putChunk(out, "IHDR", ihdr);
    std::vector<uint8_t> rows;
    for (int y = 0; y < h; ++y) {
        // Every row starts with its filter byte, so a picture has h * (1 + 4 * w) raw bytes: 18
        // for 2 x 2.
        rows.push_back(0);  // no filter
        for (int x = 0; x < w; ++x) rows.insert(rows.end(), {c.r, c.g, c.b, c.a});
    }
    // The picture data of a PNG is a zlib stream, so this stays at 15 even when a test wraps the
    // finished file in gzip.
    putChunk(out, "IDAT", compress(rows, 15));
    putChunk(out, "IEND", {});
    return out;
}

// Uses the string purely as a byte container. Building it from iterators keeps zero bytes, where a
// C string would end at the first one.
std::string asText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// --- definitions ------------------------------------------------------------------------------

/// Gravity mode, still particles at the emitter: 60 a second (30 / 0.5 s), each living 0.5 s.
ValueMap gravityDef() {
    // Speed, gravity and all variances are zero, so a test sees only the effect of the keys it
    // changes. A duration of -1 emits without end.
    return {
        {"maxParticles", 30},        {"duration", -1.0},          {"emitterType", 0},
        {"particleLifespan", 0.5},   {"particleLifespanVariance", 0.0},
        {"angle", 90.0},             {"angleVariance", 0.0},      {"speed", 0.0},
        {"speedVariance", 0.0},      {"gravityx", 0.0},           {"gravityy", 0.0},
        {"sourcePositionx", 0.0},    {"sourcePositiony", 0.0},    {"sourcePositionVariancex", 0.0},
        {"sourcePositionVariancey", 0.0},
        {"startParticleSize", 8.0},  {"finishParticleSize", -1.0},
        {"startColorRed", 1.0},      {"startColorGreen", 1.0},    {"startColorBlue", 1.0},
        {"startColorAlpha", 1.0},    {"finishColorRed", 1.0},     {"finishColorGreen", 1.0},
        {"finishColorBlue", 1.0},    {"finishColorAlpha", 0.0},
        {"blendFuncSource", 770},    {"blendFuncDestination", 1},
    };
}

/// Radius mode: start radius 100, shrinking to 0 over a life of 1 s, turning 90 degrees a second.
ValueMap radiusDef() {
    // Starts from the gravity definition, so count, colours and emission rate are the same in both
    // modes and the life cases can share their numbers.
    ValueMap m = gravityDef();
    m["emitterType"] = 1;
    m["particleLifespan"] = 0.5;
    m["maxRadius"] = 100.0;
    m["maxRadiusVariance"] = 0.0;
    m["minRadius"] = 0.0;
    m["minRadiusVariance"] = 0.0;
    m["rotatePerSecond"] = 90.0;
    m["rotatePerSecondVariance"] = 0.0;
    m["angle"] = 0.0;
    return m;
}

// Takes the map by value, so the caller's definition stays as it was and calls can be nested to
// change several keys.
ValueMap with(ValueMap m, const std::string& key, Value v) {
    m[key] = std::move(v);
    return m;
}

ValueMap without(ValueMap m, const std::string& key) {
    m.erase(key);
    return m;
}

class Particles : public testsupport::HeadlessScene {
protected:
    void TearDown() override {
        // FileUtils is a shared instance, so a search path into this test's temporary folder would
        // otherwise still be set when the next test runs.
        FileUtils::getInstance()->setSearchPaths(FileUtils::defaultSearchPaths());
        Headless::TearDown();
    }
    std::string file(const std::string& name, const std::string& text) { return assets.write(name, text); }
    // Builds the name without writing anything, which also serves the test that needs a file that
    // does not exist.
    std::string path(const std::string& name) const { return assets.file(name); }

    /// A system from the definition, added to the running scene (or to `parent`).
    ParticleSystem* add(const ValueMap& def, Node* parent = nullptr) {
        auto* ps = ParticleSystem::createWithDictionary(def);
        (parent ? parent : scene)->addChild(ps);
        return ps;
    }
    /// A system that fills all its slots at once (a few long-lived particles to follow).
    ParticleSystem* addFilling(const ValueMap& def, Node* parent = nullptr) {
        auto* ps = add(def, parent);
        // At 60 frames a second this asks for about 16 particles per frame, so the one or two
        // slots used by the tests are full after the first frame. The total still limits the
        // count.
        ps->setEmissionRate(1000.f);
        return ps;
    }

    // Each test gets its own folder, so files of the same name do not meet between tests.
    testsupport::TempDir assets;
};

}  // namespace

// --- loading --------------------------------------------------------------------------------------

TEST_F(Particles, PlistFileGivesEveryKeyItsMeaning) {
    ValueMap def = gravityDef();
    def["maxParticles"] = 50;
    def["particleLifespan"] = 2.0;
    def["duration"] = 1.5;
    def["sourcePositionx"] = 120.0;
    def["sourcePositiony"] = 340.0;
    def["positionType"] = 2;
    def["startColorRed"] = 0.25;
    def["finishColorGreen"] = 0.5;
    def["gravityy"] = -30.0;
    // A bare name is looked up next to the plist, here in the effects folder. No search path is
    // set in this test, so the picture cannot be found that way.
    def["textureFileName"] = "spark.png";
    std::string plist = file("effects/burst.plist", plistText(def));
    file("effects/spark.png", asText(png(6, 4, Color4B(255, 255, 255, 255))));

    auto* ps = ParticleSystem::create(plist);
    EXPECT_TRUE(ps->isLoaded());
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 25.f);  // maxParticles / particleLifespan
    EXPECT_FLOAT_EQ(ps->getDuration(), 1.5f);
    EXPECT_EQ(ps->getEmitterMode(), ParticleSystem::Mode::Gravity);
    EXPECT_EQ(ps->getPositionType(), ParticleSystem::PositionType::Grouped);
    EXPECT_EQ(ps->getPosition(), Vec2(120, 340));  // the source position places the node
    // The file's source position has moved into the node's position. If it also stayed here, the
    // particles would be offset twice.
    EXPECT_EQ(ps->getSourcePosition(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(ps->getStartColor().r, 0.25f);
    EXPECT_FLOAT_EQ(ps->getEndColor().g, 0.5f);
    EXPECT_EQ(ps->getGravity(), Vec2(0, -30));
    // The numbers 770 and 1 in the definition are GL's own values for these two factors.
    EXPECT_EQ(ps->getBlendFunc(), (BlendFunc{GLBlend::SRC_ALPHA, GLBlend::ONE}));
    EXPECT_EQ(ps->getTextureFile(), path("effects/spark.png"));
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getContentSize(), Size(6, 4));
    EXPECT_FALSE(ps->getTexture()->isPlaceholder());
    // A good definition has to load silently. On failure the dump shows what was logged.
    EXPECT_EQ(logs.lines().size(), 0u) << logs.dump();
}

TEST_F(Particles, RelativeNameIsFoundThroughTheAssetSearchPath) {
    file("fx/glow.plist", plistText(with(gravityDef(), "textureFileName", std::string("glow.png"))));
    // Not a real picture: this test is about the resolved path, and the system still counts as
    // loaded.
    file("fx/glow.png", "picture");
    FileUtils::getInstance()->setSearchPaths({assets.path()});
    auto* ps = ParticleSystem::create("fx/glow.plist");
    EXPECT_TRUE(ps->isLoaded());
    EXPECT_EQ(ps->getDefinitionName(), path("fx/glow.plist"));
    EXPECT_EQ(ps->getTextureFile(), path("fx/glow.png"));
}

TEST_F(Particles, EmbeddedTextureInflatesFromGzipAndZlib) {
    for (int windowBits : {15, 31}) {
        SCOPED_TRACE(windowBits);
        // A named texture file that is absent falls back to the embedded picture.
        ValueMap def = with(gravityDef(), "textureImageData",
                            base64(compress(png(5, 3, Color4B(0, 255, 0, 255)), windowBits)));
        def["textureFileName"] = "absent.png";
        // The name differs for each round, so the second one has to inflate its own data and
        // cannot be given the picture shared under the first file.
        std::string plist = file("embedded" + std::to_string(windowBits) + ".plist", plistText(def));
        auto* ps = ParticleSystem::create(plist);
        EXPECT_TRUE(ps->isLoaded());
        ASSERT_NE(ps->getTexture(), nullptr);
        EXPECT_EQ(ps->getTexture()->getContentSize(), Size(5, 3));
        // The picture came from the embedded data, so no texture file is reported, even though the
        // definition names one.
        EXPECT_TRUE(ps->getTextureFile().empty());
        // Every burst from the same file shares the decoded picture.
        EXPECT_EQ(ParticleSystem::create(plist)->getTexture(), ps->getTexture());
    }
    EXPECT_EQ(logs.lines().size(), 0u) << logs.dump();
}

TEST_F(Particles, MissingTexturePictureGetsThePlaceholderAndStillEmits) {
    auto* ps = add(with(gravityDef(), "textureFileName", std::string("nowhere.png")));
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_TRUE(ps->getTexture()->isPlaceholder());
    // The picture is missing but emission goes on: three frames at one particle each.
    step(3);
    EXPECT_EQ(ps->getParticleCount(), 3);
}

// --- emission, duration, finishing ------------------------------------------------------------

struct LifeCase {
    const char* name;
    bool radius;
    float duration;
    bool autoRemove;
};
void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }


class ParticleLife : public Particles, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(ParticleLife, CountOverTimeAndFinish) {
    const LifeCase& c = GetParam();
    // The same expectations hold for both modes, since radiusDef keeps the count and lifespan of
    // gravityDef.
    ValueMap def = with(c.radius ? radiusDef() : gravityDef(), "duration", c.duration);
    auto* ps = add(def);
    ps->setAutoRemoveOnFinish(c.autoRemove);
    // Automatic removal takes away the scene's reference in the middle of the test. This one keeps
    // the system valid for the checks that follow.
    RefPtr<ParticleSystem> keep(ps);

    // 60 particles a second, one per frame, none dies before its 30th frame.
    step(15);
    EXPECT_EQ(ps->getParticleCount(), 15);
    EXPECT_TRUE(ps->isActive());

    if (c.duration < 0) {
        // Brings the total to three seconds, six lifetimes, so the count has long settled between
        // births and deaths.
        step(180 - 15);
        EXPECT_TRUE(ps->isActive());
        EXPECT_GE(ps->getParticleCount(), 29);  // held at its total of 30 as particles die
        EXPECT_LE(ps->getParticleCount(), 30);
        EXPECT_EQ(ps->getParent(), scene);
        return;
    }

    // 0.5 s of emission: the 30th frame is the last that emits.
    step(14);
    // Frame 29 of 30: still emitting, so an end that comes one frame early is caught too.
    EXPECT_TRUE(ps->isActive());
    step(1);
    EXPECT_FALSE(ps->isActive());
    int atStop = ps->getParticleCount();
    EXPECT_GE(atStop, 29);

    // Living particles finish; the count only falls; removal (when on) comes in the very
    // frame the last one dies.
    int frames = 0, previous = atStop;
    // The limit of 120 frames ends the loop if particles fail to die; the check for zero after it
    // then reports the failure.
    while (ps->getParticleCount() > 0 && frames < 120) {
        EXPECT_EQ(ps->getParent(), scene) << "removed while particles lived";
        step(1);
        ++frames;
        EXPECT_LE(ps->getParticleCount(), previous);
        previous = ps->getParticleCount();
    }
    EXPECT_EQ(ps->getParticleCount(), 0);
    // 30 frames of life for the youngest particle, plus one for rounding in the summed frame
    // times.
    EXPECT_LE(frames, 31);  // a life of 0.5 s
    EXPECT_TRUE(ps->isFinished());
    EXPECT_EQ(ps->getParent(), c.autoRemove ? nullptr : scene);
    // A finished system must stay empty and not start emitting again by itself.
    step(5);
    EXPECT_EQ(ps->getParticleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleLife,
                         ::testing::Values(LifeCase{"GravityForever", false, -1.f, true},
                                           LifeCase{"RadiusForever", true, -1.f, false},
                                           LifeCase{"GravityHalfSecondAutoRemove", false, 0.5f, true},
                                           LifeCase{"GravityHalfSecondKept", false, 0.5f, false},
                                           LifeCase{"RadiusHalfSecondAutoRemove", true, 0.5f, true},
                                           LifeCase{"RadiusHalfSecondKept", true, 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Particles, StopLetsParticlesFinishAndResetStartsAgain) {
    auto* ps = add(gravityDef());
    step(10);
    ASSERT_EQ(ps->getParticleCount(), 10);
    ps->stopSystem();
    // The oldest particle is now 15 frames into its life of 30, so none can have died, and a
    // changed count would mean new births.
    step(5);
    EXPECT_EQ(ps->getParticleCount(), 10);  // no new ones, the old ones still live
    EXPECT_FALSE(ps->isActive());
    // Takes even the youngest particle past its 30 frames.
    step(30);
    EXPECT_EQ(ps->getParticleCount(), 0);

    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    step(4);
    EXPECT_EQ(ps->getParticleCount(), 4);
    ps->resetSystem();  // kills all living particles at once
    // Checked before the next frame: the reset itself empties the system, without waiting for an
    // update.
    EXPECT_EQ(ps->getParticleCount(), 0);
    step(1);
    EXPECT_EQ(ps->getParticleCount(), 1);
}

TEST_F(Particles, StoppedBeforeItsFirstFrameShowsNothingUntilRestarted) {
    auto* ps = add(with(gravityDef(), "duration", 0.25));
    // Stops the system before it has emitted anything. It is then empty but stays in the scene, as
    // automatic removal was not asked for.
    ps->stopSystem();
    step(20);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(ps->getParent(), scene);
    ps->resetSystem();
    step(20);
    // The reset also starts the duration afresh: 0.25 s is 15 frames, and at most 20 frames of age
    // is short of the 30 a particle lives.
    EXPECT_EQ(ps->getParticleCount(), 15);  // a quarter second of emission, all still alive
    EXPECT_FALSE(ps->isActive());
}

TEST_F(Particles, UpdatedAfterTheGamesPerFrameUpdates) {
    struct Watcher : Node {
        ParticleSystem* ps = nullptr;
        std::vector<int> seen;
        // Notes the count in the middle of the frame, at the default update priority, to show
        // whether the particles have been updated by then.
        void update(float) override { seen.push_back(ps->getParticleCount()); }
    };
    auto* ps = add(gravityDef());  // scheduled first, yet runs after priority 0
    auto* w = make<Watcher>();
    w->ps = ps;
    scene->addChild(w);
    w->scheduleUpdate();
    step(3);
    // Each frame the watcher sees the count from before that frame's emission, one behind the
    // final 3. Were the system updated first, it would see 1, 2, 3.
    EXPECT_EQ(w->seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ps->getParticleCount(), 3);
}

TEST_F(Particles, SettersChangeWhatIsEmittedNext) {
    auto* ps = add(gravityDef());
    ps->setStartColor(Color4F(1, 0, 0, 1));
    ps->setEndColor(Color4F(1, 0, 0, 1));
    step(5);
    ASSERT_EQ(ps->getParticleCount(), 5);
    EXPECT_FLOAT_EQ(ps->getParticle(0).color.g, 0.f);

    // Lowering the total removes surplus living particles at once, from 5 to 3, not as they die.
    ps->setTotalParticles(3);
    EXPECT_EQ(ps->getParticleCount(), 3);
    step(10);
    EXPECT_EQ(ps->getParticleCount(), 3);

    ps->setTotalParticles(100);
    ps->setEmissionRate(120.f);
    step(10);
    // 120 a second is two per frame, so ten frames add 20 to the 3 kept. Those are 25 frames old
    // at most and still alive.
    EXPECT_EQ(ps->getParticleCount(), 23);

    // The time already spent emitting is beyond the new duration, so the very next frame ends the
    // emission.
    ps->setDuration(0.f);
    step(1);
    EXPECT_FALSE(ps->isActive());
}

TEST_F(Particles, VariancesSpanMinusOneToOneAndRepeatWithTheSeed) {
    ValueMap def = gravityDef();
    def["maxParticles"] = 400;
    def["particleLifespan"] = 10.0;
    def["startParticleSize"] = 10.0;
    def["startParticleSizeVariance"] = 4.0;
    def["speedVariance"] = 0.0;
    auto emit = [&] {
        auto* ps = ParticleSystem::createWithDictionary(def);
        // The rate is 400 / 10 = 40 a second, and 5 seconds give 200. The system is updated by
        // hand and is in no scene, so nothing else draws random numbers between its births.
        ps->update(5.f);  // 200 particles in one go
        std::vector<float> sizes;
        for (int i = 0; i < ps->getParticleCount(); ++i) sizes.push_back(ps->getParticle(i).size);
        return sizes;
    };
    randomSeed(7);
    std::vector<float> a = emit();
    ASSERT_EQ(a.size(), 200u);
    auto [lo, hi] = std::minmax_element(a.begin(), a.end());
    // 10 plus or minus 4 bounds the sizes at 6 and 14. Among 200 draws some should come within 1
    // of either end, which shows that the full range is used.
    EXPECT_GE(*lo, 6.f);
    EXPECT_LE(*hi, 14.f);
    EXPECT_LT(*lo, 7.f);  // both sides of the base value are reached
    EXPECT_GT(*hi, 13.f);
    randomSeed(7);
    // Compares all the sizes in order, so a change in how many random numbers a birth takes, or in
    // which order, must still give equal runs for equal seeds.
    EXPECT_EQ(emit(), a);
}

// --- motion -------------------------------------------------------------------------------------

TEST_F(Particles, GravityModeMovesByVelocityAndAccelerations) {
    ValueMap def = gravityDef();
    def["maxParticles"] = 1;
    def["particleLifespan"] = 10.0;
    def["angle"] = 0.0;
    def["speed"] = 50.0;
    def["gravityy"] = -100.0;
    auto* ps = addFilling(def);
    step(60);
    ASSERT_EQ(ps->getParticleCount(), 1);
    Vec2 p = ps->getParticlePosition(0);
    EXPECT_NEAR(p.x, 50.f, 0.01f);  // 50 units a second along the angle
    // The wide tolerance covers the frame steps: adding up the speed 60 times does not give
    // exactly half g t squared. The velocity itself is exact apart from float rounding, so it is
    // checked more tightly.
    EXPECT_NEAR(p.y, -50.f, 1.f);   // half g t^2 after one second
    // The velocity turned downwards by g t.
    EXPECT_NEAR(ps->getParticle(0).dir.y, -100.f, 0.01f);

    // Radial acceleration pushes a particle straight out from the source point.
    ValueMap radial = gravityDef();
    radial["maxParticles"] = 1;
    radial["particleLifespan"] = 10.0;
    // The variance puts the birth off the source point. A particle exactly on it would have no
    // outward direction to be pushed in.
    radial["sourcePositionVariancex"] = 10.0;
    radial["sourcePositionVariancey"] = 10.0;
    radial["radialAcceleration"] = 100.0;
    auto* rs = addFilling(radial);
    step(1);
    Vec2 start = rs->getParticlePosition(0);
    step(60);
    Vec2 end = rs->getParticlePosition(0);
    EXPECT_NEAR(end.length() - start.length(), 50.f, 3.f);  // about half a t^2
    // The dot product of two unit vectors is 1 when they point the same way, so the push
    // lengthened the path without bending it.
    EXPECT_NEAR(end.getNormalized().dot(start.getNormalized()), 1.f, 1e-4f);
}

TEST_F(Particles, RadiusModeTurnsAndShrinksOverTheLife) {
    ValueMap def = radiusDef();
    def["maxParticles"] = 1;
    // A life of one second makes half of it 30 frames: the radius falls from 100 to 50 and the
    // angle turns from 0 to 45 degrees.
    def["particleLifespan"] = 1.0;
    auto* ps = addFilling(def);
    step(30);  // half the life
    ASSERT_EQ(ps->getParticleCount(), 1);
    const auto& p = ps->getParticle(0);
    EXPECT_NEAR(p.radius, 50.f, 0.01f);
    EXPECT_NEAR(p.angle, 45.f, 0.01f);
    // Opposite its angle, so the shrinking radius carries it along the angle.
    Vec2 pos = ps->getParticlePosition(0);
    // Both coordinates come to about -35.36, the radius of 50 laid off against the direction of
    // the angle.
    EXPECT_NEAR(pos.x, -50.f * std::cos(degreesToRadians(45.f)), 0.01f);
    EXPECT_NEAR(pos.y, -50.f * std::sin(degreesToRadians(45.f)), 0.01f);

    // An end radius of -1 is not a target to shrink towards: the particle keeps its start radius
    // of 100. The check after 20 frames falls within its life of 30.
    auto* still = addFilling(with(with(radiusDef(), "minRadius", -1.0), "maxParticles", 1));
    step(20);
    EXPECT_NEAR(still->getParticle(0).radius, 100.f, 1e-3f);
}

struct MoveCase {
    const char* name;
    ParticleSystem::PositionType type;
    bool moveParent;  // else the emitter itself moves within its parent
    // Whether a particle that is already alive follows the movement, or stays at the world
    // position where it was born.
    bool carried;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }


class ParticleMove : public Particles, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ParticleMove, MovingTheEmitter) {
    const MoveCase& c = GetParam();
    // A sprite's space starts at its corner and not at its position. With scale 2 on top, a
    // conversion that mixes up the two gives a visibly wrong place.
    auto* holder = Sprite::create(file("holder.png", asText(png(40, 40, Color4B(9, 9, 9, 255)))));
    ASSERT_NE(holder, nullptr);
    holder->setPosition(100, 100);  // its own space starts at its lower-left corner (60, 60)
    holder->setScale(2.f);
    scene->addChild(holder);
    ValueMap def = gravityDef();
    def["maxParticles"] = 2;
    def["particleLifespan"] = 10.0;
    def["positionType"] = static_cast<int>(c.type);
    def["sourcePositionx"] = 10.0;  // becomes the node's position in the sprite
    auto* ps = addFilling(def, holder);
    EXPECT_EQ(ps->getPositionType(), c.type);
    // Limits the system to one particle until the move is done. Raising the total again later
    // gives a second one, born after the move.
    ps->setTotalParticles(1);
    step(1);
    ASSERT_EQ(ps->getParticleCount(), 1);
    const Vec2 born(80, 60);
    // The sprite's corner (60, 60) plus 2 * (10, 0) gives (80, 60).
    EXPECT_EQ(ps->getParticleWorldPosition(0), born);

    if (c.moveParent) holder->setPosition(300, 100);
    else ps->setPosition(60, 0);
    // Taken after the move: (280, 60) when the parent moved by 200, (180, 60) when the emitter
    // went to 60 within the sprite.
    Vec2 emitterNow = ps->convertToWorldSpace(Vec2::ZERO);
    step(1);
    Vec2 w = ps->getParticleWorldPosition(0);
    if (c.carried) {
        EXPECT_NEAR(w.x, emitterNow.x, 1e-3f);
        EXPECT_NEAR(w.y, emitterNow.y, 1e-3f);
    } else {
        EXPECT_NEAR(w.x, born.x, 1e-3f);
        EXPECT_NEAR(w.y, born.y, 1e-3f);
    }
    // A newly emitted particle always starts at the emitter.
    ps->setTotalParticles(2);
    step(1);
    ASSERT_EQ(ps->getParticleCount(), 2);
    Vec2 fresh = ps->getParticleWorldPosition(1);
    EXPECT_NEAR(fresh.x, emitterNow.x, 1e-3f);
    EXPECT_NEAR(fresh.y, emitterNow.y, 1e-3f);
}

// Free particles stay in the world whatever moves. Relative ones follow the parent but not the
// emitter within it. Grouped ones follow both.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleMove,
    ::testing::Values(MoveCase{"FreeEmitterMoves", ParticleSystem::PositionType::Free, false, false},
                      MoveCase{"FreeParentMoves", ParticleSystem::PositionType::Free, true, false},
                      MoveCase{"RelativeEmitterMoves", ParticleSystem::PositionType::Relative, false, false},
                      MoveCase{"RelativeParentMoves", ParticleSystem::PositionType::Relative, true, true},
                      MoveCase{"GroupedEmitterMoves", ParticleSystem::PositionType::Grouped, false, true},
                      MoveCase{"GroupedParentMoves", ParticleSystem::PositionType::Grouped, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Particles, QuadsCarrySizeRotationAndPremultipliedColour) {
    ValueMap def = gravityDef();
    def["maxParticles"] = 1;
    def["particleLifespan"] = 10.0;
    def["startParticleSize"] = 10.0;
    def["rotationStart"] = 90.0;
    // Start and end rotation are equal, as are the start and end colours below, so the quad does
    // not depend on the particle's age.
    def["rotationEnd"] = 90.0;
    def["startColorRed"] = 1.0;
    def["startColorGreen"] = 0.0;
    def["startColorBlue"] = 0.0;
    def["startColorAlpha"] = 0.5;
    def["finishColorRed"] = 1.0;
    def["finishColorGreen"] = 0.0;
    def["finishColorBlue"] = 0.0;
    def["finishColorAlpha"] = 0.5;
    auto* ps = ParticleSystem::createWithDictionary(def);
    ps->setEmissionRate(1000.f);
    // The rate asks for ten particles in this step, but the total of 1 holds. Called by hand,
    // since the system is not in a scene.
    ps->update(0.01f);
    const auto& quads = ps->buildQuads();
    ASSERT_EQ(quads.size(), 1u);
    const Quad& q = quads[0];
    // Turned 90 degrees clockwise: the picture's bottom-left corner is now at the top left.
    EXPECT_NEAR(q.bl.x, -5.f, 1e-4f);
    // A clockwise quarter turn takes (x, y) to (y, -x), so the corner (-5, -5) goes to (-5, 5).
    EXPECT_NEAR(q.bl.y, 5.f, 1e-4f);
    EXPECT_NEAR(q.tr.x, 5.f, 1e-4f);
    EXPECT_NEAR(q.tr.y, -5.f, 1e-4f);
    // Red 255 times an alpha of 0.5 is 127.5, rounded to 128.
    EXPECT_EQ(q.bl.color, Color4B(128, 0, 0, 128));  // premultiplied
    // The definition asks for SRC_ALPHA as the source factor. The alpha is already in the vertex
    // colours, so the factor becomes ONE; otherwise it would be applied twice.
    EXPECT_EQ(ps->getEffectiveBlendFunc(), (BlendFunc{GLBlend::ONE, GLBlend::ONE}));
}

// --- definitions that cannot be used ------------------------------------------------------------

struct BadCase {
    const char* name;
    // A function, so the text is built when the test runs and not while the static table is
    // filled.
    std::function<std::string()> text;  // null: no file at all
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }


std::string badBase64Plist() {
    // The text contains characters outside the base64 alphabet, so it has to fail at decoding,
    // before any inflating.
    return plistText(with(gravityDef(), "textureImageData", std::string("H4sI!!!not*base64")));
}

// Most entries spoil a single thing in a definition that otherwise loads, so a failing case points
// to one particular check in the loader.
const BadCase kBadCases[] = {
    {"MissingFile", nullptr},
    {"NotXml", [] { return std::string("\x89PNG this is not a property list"); }},
    {"EmptyFile", [] { return std::string(); }},
    {"NoDictionary", [] { return std::string("<plist version=\"1.0\"><array><real>1</real></array></plist>"); }},
    {"DictWithoutValue", [] { return std::string("<plist><dict><key>maxParticles</key></dict></plist>"); }},
    {"MissingMaxParticles", [] { return plistText(without(gravityDef(), "maxParticles")); }},
    {"MissingLifespan", [] { return plistText(without(gravityDef(), "particleLifespan")); }},
    {"MissingEmitterType", [] { return plistText(without(gravityDef(), "emitterType")); }},
    {"MissingSpeedInGravityMode", [] { return plistText(without(gravityDef(), "speed")); }},
    {"MissingRadiusInRadiusMode", [] { return plistText(without(radiusDef(), "maxRadius")); }},
    {"MaxParticlesNotANumber", [] { return plistText(with(gravityDef(), "maxParticles", std::string("lots"))); }},
    {"MaxParticlesADictionary", [] { return plistText(with(gravityDef(), "maxParticles", ValueMap{{"a", 1}})); }},
    {"AngleAnArray", [] { return plistText(with(gravityDef(), "angle", ValueVector{Value(1)})); }},
    {"ZeroMaxParticles", [] { return plistText(with(gravityDef(), "maxParticles", 0)); }},
    {"NegativeMaxParticles", [] { return plistText(with(gravityDef(), "maxParticles", -5)); }},
    {"UnknownEmitterType", [] { return plistText(with(gravityDef(), "emitterType", 7)); }},
    {"NegativeLifespan", [] { return plistText(with(gravityDef(), "particleLifespan", -1.0)); }},
    {"NotANumberSpeed", [] { return plistText(with(gravityDef(), "speed", std::string("nan"))); }},
    {"AbsurdSpeed", [] { return plistText(with(gravityDef(), "speed", 1e300)); }},
    {"TextureNameNotAString", [] { return plistText(with(gravityDef(), "textureFileName", 5)); }},
    {"BrokenBase64", badBase64Plist},
    {"Base64NotCompressed", [] { return plistText(with(gravityDef(), "textureImageData", base64(png(2, 2, Color4B(1, 2, 3, 4))))); }},
    {"TruncatedGzip",
     [] {
         auto z = compress(png(2, 2, Color4B(1, 2, 3, 4)), 31);
         // The gzip header is intact but the stream stops halfway, so the fault shows up during
         // inflation.
         z.resize(z.size() / 2);
         return plistText(with(gravityDef(), "textureImageData", base64(z)));
     }},
    {"CompressedButNotPng",
     [] {
         // Inflates without error to nine bytes that are no picture, so the rejection has to come
         // from the picture decoder.
         return plistText(with(gravityDef(), "textureImageData", base64(compress({1, 2, 3, 4, 5, 6, 7, 8, 9}, 15))));
     }},
    {"DamagedPng",
     [] {
         auto p = png(8, 8, Color4B(1, 2, 3, 4));
         // The end chunk takes 12 of the 30 bytes, and the rest comes out of the picture chunk.
         // The cut is made before compression, so the gzip layer stays whole.
         p.resize(p.size() - 30);  // cut into the picture data
         return plistText(with(gravityDef(), "textureImageData", base64(compress(p, 31))));
     }},
    {"DeeplyNested",
     [] {
         std::string s = "<plist><dict><key>a</key>";
         // The tags are balanced, so the trouble lies in the depth of 5000 levels, besides the
         // missing keys. The reader has to come back with a failure and not run out of stack.
         for (int i = 0; i < 5000; ++i) s += "<array>";
         for (int i = 0; i < 5000; ++i) s += "</array>";
         return s + "</dict></plist>";
     }},
};

class ParticleBadFile : public Particles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ParticleBadFile, GivesAnEmptyFinishedSystemAndOneLogLine) {
    const BadCase& c = GetParam();
    std::string name = std::string("bad_") + c.name + ".plist";
    // The case without a maker uses a path that was never written. The others write their text
    // first.
    std::string plist = c.text ? file(name, c.text()) : path(name);

    // Loads the same file twice. The second round has to fail in the same way, yet add nothing to
    // the log.
    for (bool autoRemove : {false, true}) {
        SCOPED_TRACE(autoRemove);
        auto* ps = ParticleSystem::create(plist);
        // A failed load still returns a system, so callers can use the result without testing for
        // null.
        ASSERT_NE(ps, nullptr);
        EXPECT_FALSE(ps->isLoaded());
        EXPECT_FALSE(ps->isActive());
        EXPECT_EQ(ps->getParticleCount(), 0);
        EXPECT_TRUE(ps->isFinished());
        ps->setAutoRemoveOnFinish(autoRemove);
        ps->setTotalParticles(50);  // stays empty whatever the game asks
        scene->addChild(ps);
        // In the round with automatic removal the scene lets go of the system during the steps
        // below, and the checks still need it.
        RefPtr<ParticleSystem> keep(ps);
        // Restarting must not bring a failed system to life.
        ps->resetSystem();
        EXPECT_FALSE(ps->isActive());
        step(10);
        EXPECT_EQ(ps->getParticleCount(), 0);
        EXPECT_EQ(ps->getParent(), autoRemove ? nullptr : scene);
        EXPECT_EQ(ps->buildQuads().size(), 0u);
        // Takes the kept system out, so the next round does not share the scene with it.
        if (!autoRemove) ps->removeFromParent();
    }
    // Logged once per file, however often the file is asked for.
    EXPECT_EQ(logs.count(name), 1u) << logs.dump();
    // The total is one as well, so no further message comes from the texture or from the restart.
    EXPECT_EQ(logs.lines().size(), 1u) << logs.dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleBadFile, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ParticleHostileTexture : public Particles,
                               public ::testing::WithParamInterface<testsupport::HostilePicture> {};

// The pictures made to hang or fool a decoder, embedded in a particle file: the system emits
// nothing, with one log line naming the file and the decoder's reason.
TEST_P(ParticleHostileTexture, GivesAnEmptySystemAndTheReason) {
    const auto& c = GetParam();
    std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    std::string name = "hostile_" + c.name + ".plist";
    // Wrapped in valid gzip and base64, so the bytes reach the picture decoder unchanged and the
    // failure is the decoder's own.
    std::string plist = file(name, plistText(with(gravityDef(), "textureImageData", base64(compress(bytes, 31)))));
    auto* ps = ParticleSystem::create(plist);
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->isLoaded());
    scene->addChild(ps);
    step(5);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(logs.count(name), 1u) << logs.dump();
    // The decoder's reason has to get through to the log, not just a general note that loading
    // failed.
    EXPECT_TRUE(logs.contains(c.reason)) << logs.dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleHostileTexture, ::testing::ValuesIn(testsupport::hostilePictures()),
                         testsupport::hostilePictureTestName);

TEST_F(Particles, AbsurdCountIsCappedWithOneLogLine) {
    // 1e12 does not fit in a 32-bit int, so the number has to be limited before it is converted.
    // Unlike a zero or negative count, it is lowered and the system still loads.
    std::string plist = file("huge.plist", plistText(with(gravityDef(), "maxParticles", 1e12)));
    auto* ps = ParticleSystem::create(plist);
    EXPECT_TRUE(ps->isLoaded());
    EXPECT_EQ(ps->getTotalParticles(), ParticleSystem::MAX_PARTICLES);
    EXPECT_EQ(logs.count("huge.plist"), 1u) << logs.dump();
    // The setter applies the same limit as the loader, so a game cannot go past it after loading.
    ps->setTotalParticles(1 << 30);
    EXPECT_EQ(ps->getTotalParticles(), ParticleSystem::MAX_PARTICLES);
}

TEST_F(Particles, MalformedDictionaryLogsEveryTime) {
    // A dictionary has no file name under which a failure could be remembered, so each attempt
    // logs, unlike the single line per file above.
    for (int i = 0; i < 2; ++i) {
        auto* ps = ParticleSystem::createWithDictionary(without(gravityDef(), "duration"));
        EXPECT_FALSE(ps->isActive());
    }
    EXPECT_EQ(logs.count("missing key 'duration'"), 2u) << logs.dump();
}

// --- pixels on the offscreen GL path ---------------------------------------------------------------

namespace {

class ParticlePixels : public testsupport::Offscreen {
protected:
    /// Particles that stay where they are born: size 20, one straight colour.
    static ValueMap still(int count, const Color4F& c, uint32_t src, uint32_t dst) {
        ValueMap m = gravityDef();
        m["maxParticles"] = count;
        // The tests here draw a single frame, and a life of ten seconds keeps age from changing
        // size or number.
        m["particleLifespan"] = 10.0;
        m["startParticleSize"] = 20.0;
        m["blendFuncSource"] = static_cast<int>(src);
        m["blendFuncDestination"] = static_cast<int>(dst);
        // The same colour at the start and at the end, so it does not shift with age and pixels
        // can be compared exactly.
        for (const char* prefix : {"startColor", "finishColor"}) {
            std::string p(prefix);
            m[p + "Red"] = c.r;
            m[p + "Green"] = c.g;
            m[p + "Blue"] = c.b;
            m[p + "Alpha"] = c.a;
        }
        return m;
    }
};

}  // namespace

TEST_F(ParticlePixels, ParticlesDrawAsColouredSquaresInOneBatch) {
    auto* scene = Scene::create();
    runScene(scene);
    ValueMap def = still(30, Color4F(1, 0, 0, 1), GLBlend::SRC_ALPHA, GLBlend::ONE_MINUS_SRC_ALPHA);
    def["sourcePositionx"] = 200.0;
    def["sourcePositiony"] = 300.0;
    auto* ps = ParticleSystem::createWithDictionary(def);
    // Far more than 30 per frame, so the one frame drawn already holds the full total.
    ps->setEmissionRate(1e6f);
    scene->addChild(ps);
    drawFrame();
    ASSERT_EQ(ps->getParticleCount(), 30);
    // All thirty lie on top of each other: a 20 x 20 red square centred on (200, 300).
    EXPECT_EQ(countPixels(190, 290, 210, 310, Color4B(255, 0, 0, 255)), 400);
    // The first count shows that the square is completely filled. The same number in this wider
    // window shows that nothing spills past its edges.
    EXPECT_EQ(countPixels(185, 285, 215, 315, Color4B(255, 0, 0, 255)), 400);
    // Thirty particles have to go out in a single draw call.
    EXPECT_EQ(drawCalls(), 1);
}

TEST_F(ParticlePixels, EmbeddedPictureAndBlendFromTheFile) {
    auto* scene = Scene::create();
    runScene(scene);
    // Half-transparent particles over black: normal blending shows half the colour, the
    // additive pair on the right adds up to the full colour.
    ValueMap normal = still(1, Color4F(1, 1, 1, 0.5f), GLBlend::SRC_ALPHA, GLBlend::ONE_MINUS_SRC_ALPHA);
    // The picture is multiplied by the particle's colour: opaque green times white at half alpha
    // gives half green over black.
    normal["textureImageData"] = base64(compress(png(4, 4, Color4B(0, 255, 0, 255)), 31));
    std::string plist = pictures.writeBytes("green.plist", plistText(normal));
    auto* a = ParticleSystem::create(plist);
    a->setPosition(100, 100);
    a->setEmissionRate(1000.f);
    scene->addChild(a);
    // Two particles at the same spot, each adding about 128 of green, reach the full 255. With
    // normal blending they would stay at about three quarters.
    for (int i = 0; i < 2; ++i) {
        auto* add = ParticleSystem::createWithDictionary(
            still(1, Color4F(0, 1, 0, 0.5f), GLBlend::SRC_ALPHA, GLBlend::ONE));
        add->setPosition(300, 100);
        add->setEmissionRate(1000.f);
        scene->addChild(add);
    }
    drawFrame();
    EXPECT_TRUE(testsupport::near(pixel(100, 100), Color4B(0, 128, 0, 255), 2)) << testsupport::str(pixel(100, 100));
    EXPECT_TRUE(testsupport::near(pixel(300, 100), Color4B(0, 255, 0, 255), 2)) << testsupport::str(pixel(300, 100));
    // 30 above the centre, while a particle of size 20 reaches only 10. The background must be
    // untouched, hence the tolerance of 0.
    EXPECT_TRUE(testsupport::near(pixel(100, 130), Color4B(0, 0, 0, 255), 0));
}

TEST_F(ParticlePixels, FollowsARotatedScaledParent) {
    auto* scene = Scene::create();
    runScene(scene);
    auto* parent = Node::create();
    parent->setPosition(400, 500);
    // A quarter turn keeps the square's edges upright, so its pixels can be counted exactly.
    parent->setRotation(90.f);
    parent->setScale(2.f);
    scene->addChild(parent);
    ValueMap def = still(1, Color4F(0, 0, 1, 1), GLBlend::ONE, GLBlend::ONE_MINUS_SRC_ALPHA);
    def["positionType"] = 2;
    // The offset (50, 0) turns to (0, -50), the scale makes it (0, -100), and the parent at (400,
    // 500) puts the emitter at (400, 400).
    def["sourcePositionx"] = 50.0;  // 50 along the parent's x: turned clockwise, 100 down
    auto* ps = ParticleSystem::createWithDictionary(def);
    ps->setEmissionRate(1000.f);
    parent->addChild(ps);
    drawFrame();
    // A 40 x 40 square (size 20 at scale 2) centred on (400, 400).
    EXPECT_EQ(countPixels(380, 380, 420, 420, Color4B(0, 0, 255, 255)), 1600);
    // The wider window must hold the same number, so the square is neither larger than 40 x 40 nor
    // shifted.
    EXPECT_EQ(countPixels(370, 370, 430, 430, Color4B(0, 0, 255, 255)), 1600);
}
