/*
 * Loads a particle effect from a property list or dictionary, simulates its particles on the CPU
 * and hands them to the renderer as one batch of quads. Loading reads the whole definition into
 * locals first and writes the settings only when no fault was found; otherwise the system is
 * emptied. From then on update() emits, ages and moves the particles, and draw() turns the
 * survivors into quads without changing them. Emission and simulation share the particle list, the
 * elapsed time and a fractional count of particles still owed. Each particle remembers where its
 * frame of reference stood at birth, which is how it can stay behind when the node moves.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/render/UploadAhead.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Codec.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/base/Random.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

/// Reads a property list whose root is a dictionary; on failure says why (without logging:
/// the caller writes the one line about the file).
bool readDictionaryFile(const std::string& fullPath, ValueMap& out, std::string& error) {
    std::string text;
    if (!FileUtils::getInstance()->readFile(fullPath, text, &error)) {
        // The reason without the file name the reader puts in front.
        std::string prefix = "'" + fullPath + "': ";
        if (error.compare(0, prefix.size(), prefix) == 0) error.erase(0, prefix.size());
        return false;
    }
    Value root;
    if (!parsePlist(text, root, error)) {
        error = "not a readable property list (" + error + ")";
        return false;
    }
    if (root.getType() != Value::Type::Dict) {
        error = "no dictionary at the root";
        return false;
    }
    // The caller's map is written only here, after the root has been checked, so a failed read
    // leaves it as it was.
    out = root.asValueMap();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading the definition: every value is checked; the first fault makes the definition unusable.
// ---------------------------------------------------------------------------------------------

constexpr double kLargestValue = 1e9;  // beyond this a number in a definition is garbage
// Handed as the limit to both the base64 step and the decompression step, so a small definition
// cannot unpack into an unbounded amount of memory.
constexpr size_t kMaxTextureBytes = 64u << 20;

// Despite the name, fractions are accepted: what must be whole is the text, which may hold nothing
// but one number and surrounding blanks. " 12.5 " gives 12.5, while "12px" is refused. On refusal
// out may already hold the leading 12, so callers must not use it.
bool parseWholeNumber(const std::string& s, double& out) {
    const char* b = s.c_str();
    while (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r') ++b;
    // Without this test a blank string would pass as 0, because strtod converts nothing and leaves
    // the end pointer on the terminator.
    if (!*b) return false;
    char* end = nullptr;
    out = std::strtod(b, &end);
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    return *end == '\0';
}

// Reads typed values and remembers the first fault. Later faults do not replace it and reading
// goes on with defaults, so the caller can fetch a long run of keys and test ok() once afterwards.
// It keeps a reference to the dictionary, which must outlive the reader.
class DefinitionReader {
public:
    explicit DefinitionReader(const ValueMap& d) : _d(d) {}
    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    void fail(const std::string& why) {
        if (_error.empty()) _error = why;
    }

    /// Unbounded number (counts are checked by the caller before any conversion).
    double raw(const char* key, double def, bool required) {
        const Value& v = valueAt(_d, key);
        double d = def;
        switch (v.getType()) {
            case Value::Type::Null:
                if (required) fail(std::string("missing key '") + key + "'");
                return def;
            case Value::Type::Bool:
            case Value::Type::Integer:
            case Value::Type::Real: d = v.asDouble(); break;
            case Value::Type::String:
                if (!parseWholeNumber(v.asString(), d)) {
                    fail(std::string("'") + key + "' is not a number");
                    return def;
                }
                break;
            default: fail(std::string("'") + key + "' is not a number"); return def;
        }
        // Text such as "inf" or "nan" is a valid number to strtod, so it has to be caught here.
        // The range check in number() relies on this, since a comparison with NaN is false and
        // would let it through.
        if (!std::isfinite(d)) {
            fail(std::string("'") + key + "' is not a finite number");
            return def;
        }
        return d;
    }

    float number(const char* key, float def, bool required = false) {
        double d = raw(key, def, required);
        if (std::fabs(d) > kLargestValue) {
            fail(std::string("'") + key + "' is out of range");
            return def;
        }
        return static_cast<float>(d);
    }

    // An absent key reads as false and any non-zero number as true; text that is not a number is a
    // fault, not false.
    bool flag(const char* key) { return number(key, 0.f) != 0.f; }

    /// A string value; empty when absent, a fault when of another kind.
    std::string string(const char* key) {
        const Value& v = valueAt(_d, key);
        if (v.isNull()) return {};
        if (v.getType() != Value::Type::String) {
            fail(std::string("'") + key + "' is not a string");
            return {};
        }
        return v.asString();
    }

    bool has(const char* key) const { return !valueAt(_d, key).isNull(); }
    const Value& value(const char* key) const { return valueAt(_d, key); }

private:
    const ValueMap& _d;
    std::string _error;
};

// The comparison is made in floating point, before any conversion to an unsigned integer, so
// negative or fractional input matches nothing and never reaches the cast.
bool isKnownBlendFactor(double f) {
    using namespace GLBlend;
    static const uint32_t known[] = {ZERO,
                                     ONE,
                                     SRC_COLOR,
                                     ONE_MINUS_SRC_COLOR,
                                     SRC_ALPHA,
                                     ONE_MINUS_SRC_ALPHA,
                                     DST_ALPHA,
                                     ONE_MINUS_DST_ALPHA,
                                     DST_COLOR,
                                     ONE_MINUS_DST_COLOR,
                                     SRC_ALPHA_SATURATE,
                                     CONSTANT_COLOR,
                                     ONE_MINUS_CONSTANT_COLOR,
                                     CONSTANT_ALPHA,
                                     ONE_MINUS_CONSTANT_ALPHA};
    for (uint32_t k : known)
        if (f == static_cast<double>(k)) return true;
    return false;
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Adding 0.5 before the truncation rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes
// 255.5, cut to 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.f + 0.5f); }

// "fx/fire.plist" gives "fx"; a path without a slash gives an empty string, which later leaves the
// texture name without a prefix.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// -------------------------------------------------------------------------------------------------

ParticleSystem::ParticleSystem() { _anchorPoint = Vec2(0.5f, 0.5f); }

ParticleSystem::~ParticleSystem() = default;

// Succeeds without a definition: the node is valid but inactive until one of the other init
// methods loads something.
bool ParticleSystem::init() {
    makeEmpty();
    return true;
}

// The result of the load is deliberately not passed on: a bad file still yields a node, one that
// emits nothing, so callers need no null check.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    p->initWithFile(plistFile);
    p->autorelease();
    return p;
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dict, const std::string& directory) {
    auto* p = new ParticleSystem();
    p->initWithDictionary(dict, directory);
    p->autorelease();
    return p;
}

// Clearing _loaded is what keeps an unusable system quiet: resetSystem() then cannot activate it
// and setTotalParticles() returns at once. Shape and motion settings from an earlier definition
// are left in place, but they have no effect while nothing is emitted.
void ParticleSystem::makeEmpty() {
    _loaded = false;
    _active = false;
    _particles.clear();
    _particles.shrink_to_fit();
    _totalParticles = 0;
    _emissionRate = 0.f;
    _elapsed = 0.0;
    _emitOwed = 0.0;
    _textureFile.clear();
    _texture = nullptr;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
    ValueMap dict;
    std::string error;
    if (path.empty()) {
        // Falls back to the requested name so that the definition name and the log key are still
        // meaningful when no path was found.
        path = plistFile;
        error = "not found in the asset search path";
    }
    // An error set above short-circuits the read, so the "not found" reason is not overwritten by
    // a second failure.
    if (!error.empty() || !readDictionaryFile(path, dict, error)) {
        makeEmpty();
        _definitionName = path;
        countStandIn(StandIn::ParticleFile, plistFile);
        logWarnOnce("ParticleSystem:" + path, "ParticleSystem: cannot use particle file \"%s\": %s; it emits nothing",
                plistFile.c_str(), error.c_str());
        return false;
    }
    return initWithDictionary(dict, directoryOf(path), path);
}

bool ParticleSystem::initWithDictionary(const ValueMap& dict, const std::string& directory,
                                        const std::string& name) {
    // Set before any check, so a rejected definition can still be identified by name.
    _definitionName = name;
    DefinitionReader r(dict);
    std::vector<std::string> notes;

    // Counts first, checked before they become integers.
    double maxParticles = r.raw("maxParticles", 0, true);
    int total = 0;
    if (r.ok()) {
        // The limits are compared as doubles because converting an oversized double to int is
        // undefined. A value of 0.5 is rejected, 2.7 becomes 2, and anything above the maximum is
        // capped with a note instead of a fault.
        if (maxParticles < 1) {
            r.fail("'maxParticles' is below 1");
        } else if (maxParticles > MAX_PARTICLES) {
            notes.push_back("'maxParticles' capped at " + std::to_string(MAX_PARTICLES));
            total = MAX_PARTICLES;
        } else {
            total = static_cast<int>(maxParticles);
        }
    }

    float emitterType = r.number("emitterType", 0.f, true);
    // Only exactly 0 and 1 are known. The mode matters for the reads below as well, since it
    // decides which keys are mandatory.
    if (r.ok() && emitterType != 0.f && emitterType != 1.f) r.fail("unknown 'emitterType'");
    Mode mode = emitterType == 1.f ? Mode::Radius : Mode::Gravity;

    float duration = r.number("duration", 0.f, true);
    float life = r.number("particleLifespan", 0.f, true);
    if (r.ok() && life < 0.f) r.fail("'particleLifespan' is negative");
    float lifeVar = r.number("particleLifespanVariance", 0.f);
    float angle = r.number("angle", 0.f, true);
    float angleVar = r.number("angleVariance", 0.f);
    Vec2 source(r.number("sourcePositionx", 0.f), r.number("sourcePositiony", 0.f));
    Vec2 posVar(r.number("sourcePositionVariancex", 0.f), r.number("sourcePositionVariancey", 0.f));

    PositionType positionType = PositionType::Free;
    if (r.has("positionType")) {
        float t = r.number("positionType", 0.f);
        // The value must equal 0, 1 or 2 before the cast, so a fraction is not silently cut to a
        // valid type. An unknown number is only noted, while a value that is no number at all is a
        // fault.
        if (t == 0.f || t == 1.f || t == 2.f)
            positionType = static_cast<PositionType>(static_cast<int>(t));
        else if (r.ok())
            notes.push_back("unknown 'positionType', using free");
    }

    BlendFunc blend;
    // One key is enough; the other then keeps the default of BlendFunc. The pair is taken over
    // together or not at all, so one bad factor cannot leave a mixed blend.
    if (r.has("blendFuncSource") || r.has("blendFuncDestination")) {
        float src = r.number("blendFuncSource", static_cast<float>(blend.src));
        float dst = r.number("blendFuncDestination", static_cast<float>(blend.dst));
        if (isKnownBlendFactor(src) && isKnownBlendFactor(dst)) {
            blend.src = static_cast<uint32_t>(src);
            blend.dst = static_cast<uint32_t>(dst);
        } else if (r.ok()) {
            notes.push_back("unknown blend factors, using the default");
        }
    }

    // Builds the four component keys from the prefix, for example "startColor" + "Red", and uses
    // the same default for each absent component.
    auto color = [&](const char* prefix, float def) {
        std::string p(prefix);
        return Color4F(r.number((p + "Red").c_str(), def), r.number((p + "Green").c_str(), def),
                       r.number((p + "Blue").c_str(), def), r.number((p + "Alpha").c_str(), def));
    };
    Color4F startColor = color("startColor", 1.f);
    Color4F startColorVar = color("startColorVariance", 0.f);
    Color4F endColor = color("finishColor", 1.f);
    Color4F endColorVar = color("finishColorVariance", 0.f);

    float startSize = r.number("startParticleSize", 0.f, true);
    float startSizeVar = r.number("startParticleSizeVariance", 0.f);
    // When the key is absent the default is a marker rather than a size; addParticle() then gives
    // each particle its own start size as end size, so it does not change size.
    float endSize = r.number("finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    float endSizeVar = r.number("finishParticleSizeVariance", 0.f);
    float startSpin = r.number("rotationStart", 0.f);
    float startSpinVar = r.number("rotationStartVariance", 0.f);
    float endSpin = r.number("rotationEnd", 0.f);
    float endSpinVar = r.number("rotationEndVariance", 0.f);

    bool gravityMode = mode == Mode::Gravity;
    Vec2 gravity(r.number("gravityx", 0.f), r.number("gravityy", 0.f));
    // Speed is mandatory only in gravity mode, just as maxRadius below is mandatory only in radius
    // mode. The keys of the unused mode are still read and checked, so a malformed value there
    // also rejects the definition.
    float speed = r.number("speed", 0.f, gravityMode);
    float speedVar = r.number("speedVariance", 0.f);
    float radialAccel = r.number("radialAcceleration", 0.f);
    float radialAccelVar = r.number("radialAccelVariance", 0.f);
    float tangentialAccel = r.number("tangentialAcceleration", 0.f);
    float tangentialAccelVar = r.number("tangentialAccelVariance", 0.f);
    bool rotationIsDir = r.flag("rotationIsDir");

    float startRadius = r.number("maxRadius", 0.f, !gravityMode);
    float startRadiusVar = r.number("maxRadiusVariance", 0.f);
    float endRadius = r.number("minRadius", 0.f);
    float endRadiusVar = r.number("minRadiusVariance", 0.f);
    float rotatePerSecond = r.number("rotatePerSecond", 0.f);
    float rotatePerSecondVar = r.number("rotatePerSecondVariance", 0.f);

    // Texture: a file beside the definition, else the embedded picture (decoded once per
    // definition file and kept in the texture cache).
    std::string textureName = r.string("textureFileName");
    std::string textureFile;
    RefPtr<Texture2D> texture;
    if (r.ok()) {
        if (!textureName.empty()) {
            // An absolute name is used as it stands; otherwise "spark.png" in directory "fx"
            // becomes "fx/spark.png".
            textureFile = textureName[0] == '/' || directory.empty() ? textureName : directory + "/" + textureName;
        }
        // The embedded picture is a fallback: it is used only when no texture file is named or the
        // named file does not exist.
        bool useEmbedded = r.has("textureImageData") &&
                           (textureFile.empty() || !FileUtils::getInstance()->isFileExist(textureFile));
        // An empty name or one starting with '(' does not count as a file, so its picture gets no
        // cache key and is decoded on each load. The same test below chooses between logging every
        // time and logging once per name.
        std::string cacheKey = name.empty() || name[0] == '(' ? std::string() : name + "#textureImageData";
        if (useEmbedded && !cacheKey.empty()) texture = TextureCache::getInstance()->getTextureForKey(cacheKey);
        if (useEmbedded && !texture) {
            const Value& data = r.value("textureImageData");
            Bytes packed, png;
            if (data.getType() == Value::Type::String) {
                if (!base64Decode(data.asString(), packed, nullptr, kMaxTextureBytes))
                    r.fail("'textureImageData' is not valid base64");
            } else if (data.getType() == Value::Type::Data) {
                packed = data.asBytes();
                if (packed.empty()) r.fail("'textureImageData' is empty");
            } else {
                r.fail("'textureImageData' is not a string");
            }
            // The steps depend on each other: packed bytes are inflated only if decoding worked,
            // and the picture is read only if inflating worked. Each step tests ok() so that the
            // first failure is the one reported.
            if (r.ok() && !inflateBytes(packed, png, nullptr, kMaxTextureBytes))
                r.fail("'textureImageData' is not gzip or zlib data");
            if (r.ok()) {
                RefPtr<Image> image(Image::create());
                if (!image->initWithImageData(png.data(), png.size())) {
                    r.fail("'textureImageData' holds no readable picture (" + image->getError() + ")");
                } else if (!cacheKey.empty()) {
                    texture = TextureCache::getInstance()->addImage(image.get(), cacheKey);
                } else {
                    texture = Texture2D::createWithImage(image.get());
                }
                if (r.ok() && !texture) r.fail("'textureImageData' holds no usable picture");
            }
        }
        // With the embedded picture in use the file name is dropped, so _textureFile names a file
        // only when the texture was requested from that file.
        if (useEmbedded) textureFile.clear();
        else if (!textureFile.empty() && r.ok()) texture = TextureCache::getInstance()->addImage(textureFile);
    }

    if (!r.ok()) {
        // A failed reload does not fall back to the previous definition; its particles and texture
        // are discarded too.
        makeEmpty();
        std::string line = "ParticleSystem: cannot use particle file \"" + name + "\": " + r.error() +
                           "; it emits nothing";
        if (name.empty() || name[0] == '(') log("%s", line.c_str());
        else logOnce("ParticleSystem:" + name, "%s", line.c_str());
        return false;
    }
    if (!notes.empty()) {
        std::string line = "ParticleSystem: particle file \"" + name + "\": ";
        for (size_t i = 0; i < notes.size(); ++i) line += (i ? "; " : "") + notes[i];
        if (name.empty() || name[0] == '(') log("%s", line.c_str());
        else logOnce("ParticleSystem:" + name, "%s", line.c_str());
    }

    // From here on nothing can fail. All reads and checks are done, so the members change together
    // and never mix two definitions.
    _mode = mode;
    _positionType = positionType;
    _totalParticles = total;
    _duration = duration;
    _life = life;
    _lifeVar = lifeVar;
    // maxParticles / particleLifespan; a zero lifespan refills every free slot at every step.
    _emissionRate = life > 0.f ? static_cast<float>(total / static_cast<double>(life)) : INFINITY;
    _angle = angle;
    _angleVar = angleVar;
    // The source position from the definition moves the node itself, through setPosition() below,
    // and the emitter stays at the node's origin. Setting both would apply the offset twice.
    _sourcePosition = Vec2::ZERO;
    _posVar = posVar;
    _blendFunc = blend;
    _startColor = startColor;
    _startColorVar = startColorVar;
    _endColor = endColor;
    _endColorVar = endColorVar;
    _startSize = startSize;
    _startSizeVar = startSizeVar;
    _endSize = endSize;
    _endSizeVar = endSizeVar;
    _startSpin = startSpin;
    _startSpinVar = startSpinVar;
    _endSpin = endSpin;
    _endSpinVar = endSpinVar;
    _gravity = gravity;
    _speed = speed;
    _speedVar = speedVar;
    _radialAccel = radialAccel;
    _radialAccelVar = radialAccelVar;
    _tangentialAccel = tangentialAccel;
    _tangentialAccelVar = tangentialAccelVar;
    _rotationIsDir = rotationIsDir;
    _startRadius = startRadius;
    _startRadiusVar = startRadiusVar;
    _endRadius = endRadius;
    _endRadiusVar = endRadiusVar;
    _rotatePerSecond = rotatePerSecond;
    _rotatePerSecondVar = rotatePerSecondVar;
    _textureFile = std::move(textureFile);
    _texture = std::move(texture);

    _particles.clear();
    // Room for the full count is reserved up front; update() never emits beyond _totalParticles,
    // so adding particles does not reallocate during play.
    _particles.reserve(static_cast<size_t>(_totalParticles));
    _loaded = true;
    _active = true;
    _elapsed = 0.0;
    _emitOwed = 0.0;
    setPosition(source);
    return true;
}

// --- running ---------------------------------------------------------------------------------------

void ParticleSystem::stopSystem() {
    // Only emission ends. Living particles keep moving in update() until their time runs out.
    _active = false;
    _emitOwed = 0.0;
}

void ParticleSystem::resetSystem() {
    _particles.clear();
    _elapsed = 0.0;
    _emitOwed = 0.0;
    // Restarts emission only if a usable definition is loaded.
    _active = _loaded;
}

void ParticleSystem::setTotalParticles(int n) {
    if (!_loaded) return;  // an unusable definition stays empty
    n = std::clamp(n, 0, MAX_PARTICLES);
    _totalParticles = n;
    // Lowering the limit removes the surplus from the end of the list at once, without letting it
    // fade out. The emission rate is not recalculated from the new count.
    if (static_cast<int>(_particles.size()) > n) _particles.resize(static_cast<size_t>(n));
    _particles.reserve(static_cast<size_t>(n));
}

// Written as a test for "greater than zero" so that NaN also ends up as 0, along with negative
// rates.
void ParticleSystem::setEmissionRate(float rate) { _emissionRate = rate > 0.f ? rate : 0.f; }

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);  // after the game's per-frame updates
}

void ParticleSystem::onExit() {
    // Particles and timers are kept, so a node that enters a scene again carries on where it left
    // off.
    unscheduleUpdate();
    Node::onExit();
}

// Gives the current origin of the frame of reference and the inverse of its 2x2 part, which turns
// a shift in outer space back into node units. Free measures against the world, Relative against
// the parent. Grouped needs neither, because drawnPosition() ignores the frame in that case.
ParticleSystem::Frame ParticleSystem::currentFrame() const {
    Frame f;
    AffineTransform t;
    switch (_positionType) {
        case PositionType::Grouped: return f;
        case PositionType::Free: t = getNodeToWorldTransform(); break;
        case PositionType::Relative: t = getNodeToParentTransform(); break;
    }
    f.origin = t.apply(Vec2::ZERO);
    float det = t.a * t.d - t.b * t.c;
    // A node scaled to zero has no inverse; the frame then keeps its initial coefficients instead
    // of dividing by zero.
    if (std::fabs(det) > 1e-12f) {
        f.ia = t.d / det;
        f.ib = -t.b / det;
        f.ic = -t.c / det;
        f.id = t.a / det;
    }
    return f;
}

Vec2 ParticleSystem::drawnPosition(const Particle& p, const Frame& f) const {
    if (_positionType == PositionType::Grouped) return p.pos;
    // How far the frame of reference moved since the particle was born, in node units.
    Vec2 moved = p.spawnFrame - f.origin;
    // Example for a node scaled by 2 that moved 10 to the right since the birth: moved.x is -10,
    // ia is 0.5, so the particle is drawn 5 node units further left. Scaled by 2 again when drawn,
    // that cancels the 10 and the particle stays in place.
    return {p.pos.x + f.ia * moved.x + f.ic * moved.y, p.pos.y + f.ib * moved.x + f.id * moved.y};
}

const ParticleSystem::Particle& ParticleSystem::getParticle(int index) const {
    // Callers get a reference even for a bad index, so it must point to something that outlives
    // the call. A reference to a real particle lasts only until the list changes, for instance in
    // the next update().
    static const Particle kNone;
    if (index < 0 || static_cast<size_t>(index) >= _particles.size()) {
        logOnce("ParticleSystem::getParticle:range", "ParticleSystem: no particle %d (there are %zu)", index,
                _particles.size());
        return kNone;
    }
    return _particles[static_cast<size_t>(index)];
}

Vec2 ParticleSystem::getParticlePosition(int index) const { return drawnPosition(getParticle(index), currentFrame()); }

Vec2 ParticleSystem::getParticleWorldPosition(int index) const {
    return convertToWorldSpace(getParticlePosition(index));
}

// Draws one particle's random values and turns each start and end pair into a rate per second, so
// that update() needs only additions. A variance of v spreads a value from v below to v above its
// base.
void ParticleSystem::addParticle(const Frame& f) {
    // The order of the draws is fixed, so a seeded run emits the same particles.
    auto rnd = [] { return randomMinus1To1(); };
    Particle p;
    p.timeToLive = std::max(0.f, _life + _lifeVar * rnd());
    p.centre = _sourcePosition;
    p.pos.x = _sourcePosition.x + _posVar.x * rnd();
    p.pos.y = _sourcePosition.y + _posVar.y * rnd();
    p.spawnFrame = f.origin;

    Color4F start(clamp01(_startColor.r + _startColorVar.r * rnd()), clamp01(_startColor.g + _startColorVar.g * rnd()),
                  clamp01(_startColor.b + _startColorVar.b * rnd()), clamp01(_startColor.a + _startColorVar.a * rnd()));
    Color4F end(clamp01(_endColor.r + _endColorVar.r * rnd()), clamp01(_endColor.g + _endColorVar.g * rnd()),
                clamp01(_endColor.b + _endColorVar.b * rnd()), clamp01(_endColor.a + _endColorVar.a * rnd()));
    // For a size going from 20 to 10 over 2 seconds, invLife is 0.5 and deltaSize is -5 per
    // second. A particle without lifetime gets rates of 0 instead of a division by zero.
    float invLife = p.timeToLive > 0.f ? 1.f / p.timeToLive : 0.f;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) * invLife, (end.g - start.g) * invLife, (end.b - start.b) * invLife,
                           (end.a - start.a) * invLife);

    float startSize = std::max(0.f, _startSize + _startSizeVar * rnd());
    // The marker is compared exactly, which works because it is stored and passed on without
    // arithmetic. No random number is drawn in that case.
    float endSize = _endSize == START_SIZE_EQUAL_TO_END_SIZE ? startSize : std::max(0.f, _endSize + _endSizeVar * rnd());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * invLife;

    float startSpin = _startSpin + _startSpinVar * rnd();
    float endSpin = _endSpin + _endSpinVar * rnd();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * invLife;

    float angle = _angle + _angleVar * rnd();
    if (_mode == Mode::Gravity) {
        float a = degreesToRadians(angle);
        float speed = _speed + _speedVar * rnd();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * rnd();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * rnd();
        // The flight direction replaces the start spin. A particle at rest has no direction and
        // keeps the spin.
        if (_rotationIsDir && p.dir != Vec2::ZERO) p.rotation = -radiansToDegrees(p.dir.getAngle());
    } else {
        float startRadius = _startRadius + _startRadiusVar * rnd();
        float endRadius = _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? startRadius : _endRadius + _endRadiusVar * rnd();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * invLife;
        p.angle = angle;
        p.degreesPerSecond = _rotatePerSecond + _rotatePerSecondVar * rnd();
        // The particle sits on the side opposite its angle, so a shrinking radius carries it
        // along the angle towards the centre.
        float a = degreesToRadians(p.angle);
        // With centre (0, 0), angle 0 and radius 100 the particle starts at (-100, 0).
        p.pos = p.centre - Vec2(std::cos(a), std::sin(a)) * p.radius;
    }
    _particles.push_back(p);
}

// Emits first, then advances the whole list, so new particles already move and age by this step.
// Finished particles are removed in the same pass, and the node may remove itself at the end.
void ParticleSystem::update(float dt) {
    // The negated comparison also catches NaN. A bad time step counts as no time passing, so it
    // cannot spread into positions and timers.
    if (!(dt > 0.f) || !std::isfinite(dt)) dt = 0.f;

    if (_active && _emissionRate > 0.f) {
        int room = _totalParticles - static_cast<int>(_particles.size());
        if (room > 0) {
            int count;
            // Handled apart because infinity times a zero time step is NaN, which would spoil
            // _emitOwed for good.
            if (std::isinf(_emissionRate)) {
                count = room;
            } else {
                // Fractions carry over between steps. At 50 particles per second and steps of 0.03
                // s, 1.5 are owed: one is emitted and 0.5 kept, then 2.0 are owed and two are
                // emitted.
                _emitOwed += static_cast<double>(dt) * _emissionRate;
                // A small allowance keeps whole counts whole despite the float time steps.
                double due = std::floor(_emitOwed + 1e-6);
                // Taking the minimum before the cast keeps the count within int range. What finds
                // no room stays owed for later steps.
                count = static_cast<int>(std::min<double>(room, due));
                // The allowance can round up slightly: with 1.9999995 owed, 2 are emitted, and the
                // tiny negative rest is lifted to 0.
                _emitOwed = std::max(0.0, _emitOwed - count);
            }
            if (count > 0) {
                // One frame serves the whole batch, since the node does not move while it is being
                // emitted.
                Frame f = currentFrame();
                for (int i = 0; i < count; ++i) addParticle(f);
            }
        }
        _elapsed += dt;
        // A negative duration means endless emission; a duration of 0 stops it after the first
        // step that gets here.
        if (_duration >= 0.f && _elapsed + 1e-6 >= _duration) stopSystem();
    }

    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // The last particle fills the gap, so removal needs no shifting but changes the
            // drawing order. The index stays put because the moved particle has not been advanced
            // yet.
            if (i + 1 != _particles.size()) p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_mode == Mode::Gravity) {
            Vec2 offset = p.pos - p.centre;
            // At the exact centre there is no outward direction, so radial and tangential pull are
            // both zero there and only gravity acts.
            Vec2 radial = offset != Vec2::ZERO ? offset.getNormalized() : Vec2::ZERO;
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
            // Velocity is updated before position, so the move already uses this step's
            // acceleration. Swapping the two lines would change every path.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
            if (_rotationIsDir && p.dir != Vec2::ZERO) p.rotation = -radiansToDegrees(p.dir.getAngle());
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            float a = degreesToRadians(p.angle);
            p.pos = p.centre - Vec2(std::cos(a), std::sin(a)) * p.radius;
        }
        // Colours are not clamped here, so rounding may carry them slightly outside 0 to 1;
        // buildQuads() clamps them when drawing.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        if (!_rotationIsDir) p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Must remain the last step: removal may release the last reference to this node, after which
    // no member may be touched.
    if (_autoRemoveOnFinish && isFinished() && _parent) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

// --- drawing ---------------------------------------------------------------------------------------

void ParticleSystem::setTexture(Texture2D* texture) { _texture = texture; }

// Keeping the source factor SRC_ALPHA would multiply the colour by alpha a second time and darken
// soft edges. Only the returned copy is changed; _blendFunc keeps what the definition asked for.
BlendFunc ParticleSystem::getEffectiveBlendFunc() const {
    BlendFunc b = _blendFunc;
    // Textures and vertex colours are premultiplied: the colour is already scaled by alpha.
    if (b.src == GLBlend::SRC_ALPHA) b.src = GLBlend::ONE;
    return b;
}

// Refills one buffer that is kept between frames, so the returned reference holds only until the
// next call.
const std::vector<Quad>& ParticleSystem::buildQuads() {
    _quads.resize(_particles.size());
    Frame f = currentFrame();
    float opacity = _displayedOpacity / 255.f;
    Quad* q = _quads.data();
    for (const Particle& p : _particles) {
        // Node opacity scales alpha first and the colour is then multiplied by the result. At full
        // opacity, red 0.5 with alpha 0.5 gives a red byte of 64 and an alpha byte of 128.
        float a = clamp01(p.color.a) * opacity;
        Color4B c(toByte(clamp01(p.color.r) * a), toByte(clamp01(p.color.g) * a), toByte(clamp01(p.color.b) * a),
                  toByte(a));
        *q++ = Quad::makeRotated(drawnPosition(p, f), Size(p.size, p.size), p.rotation, 0.f, 0.f, 1.f, 1.f, c);
    }
    return _quads;
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    if (!renderer || _particles.empty()) return;
    const std::vector<Quad>& quads = buildQuads();
    DrawState s;
    s.texture = _texture.get();
    s.blend = getEffectiveBlendFunc();
    s.globalZ = Renderer::globalZOf(this);
    renderer->drawQuads(transform, quads.data(), quads.size(), s);
}

// Reports the same texture that draw() puts into its state; the two must stay in step.
void ParticleSystem::listDrawResources(DrawResources& out) { out.add(_texture.get()); }

}  // namespace engine
