#pragma once
// A particle emitter node loaded from a property-list definition.
//
// The system emits while active: maxParticles / particleLifespan particles a second, never
// more than its total at once. Each particle draws its variances uniformly from [-1, 1] out of
// the engine random source, so seeded runs repeat. Gravity mode moves particles by velocity and
// accelerations; radius mode turns them around the source point while the radius moves from
// its start to its end value over the particle's life.
//
// Position types decide what a living particle is attached to:
// - Free: the world. It spawns at the node's world position and stays where it is when the node
//   or any of its ancestors moves.
// - Relative: the parent's space. Moving the parent (say a sprite carrying the emitter) carries
//   the particles; moving the emitter node itself within its parent leaves them behind.
// - Grouped: the node's own space. Every move of the node or its ancestors carries them.
// Rotation and scale of the node shape the emitted pattern in every type.
//
// A definition that cannot be used (missing or unreadable file, missing keys, wrong types,
// broken embedded texture, no particles) gives a system that emits nothing, is never active
// and counts as finished; one log line names the file. resetSystem() does not revive it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class Mode { Gravity = 0, Radius = 1 };
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

    /// Duration of a system that emits until it is stopped.
    static constexpr float DURATION_INFINITY = -1.f;
    /// finishParticleSize meaning "same as the start size".
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.f;
    /// minRadius meaning "same as the start radius".
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.f;
    /// Largest number of particles one system keeps alive; bigger counts are capped.
    static constexpr int MAX_PARTICLES = 10000;

    /// One living particle. Positions are in the node's space, relative to the spawn frame
    /// recorded in `spawnFrame` (see the position types above).
    struct Particle {
        Vec2 pos;          ///< node-space position as emitted and moved
        Vec2 centre;       ///< source point it was emitted around
        Vec2 spawnFrame;   ///< free: node's world position at spawn; relative: node's position
        Color4F color;
        Color4F deltaColor;
        float size = 0.f, deltaSize = 0.f;
        float rotation = 0.f, deltaRotation = 0.f;  ///< degrees, clockwise
        float timeToLive = 0.f;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0.f, tangentialAccel = 0.f;
        // radius mode
        float angle = 0.f, degreesPerSecond = 0.f, radius = 0.f, deltaRadius = 0.f;
    };

    /// Loads the definition from a plist file; never null. A file that cannot be used gives
    /// the empty finished system.
    static ParticleSystem* create(const std::string& plistFile);
    /// A system from an already read definition; a texture file named in it is looked up in
    /// `directory` (the folder of the file it came from). Never null.
    static ParticleSystem* createWithDictionary(const ValueMap& dict, const std::string& directory = "");

    bool init() override;
    /// False when the file cannot be used (the system is then the empty finished one).
    bool initWithFile(const std::string& plistFile);
    /// False when the definition cannot be used. `name` goes into the log line.
    bool initWithDictionary(const ValueMap& dict, const std::string& directory,
                            const std::string& name = "(dictionary)");

    // --- running ---------------------------------------------------------------------------
    /// Stops emission; living particles finish their lives.
    void stopSystem();
    /// Kills every particle and starts emitting again from the beginning of the duration.
    void resetSystem();
    bool isActive() const { return _active; }
    /// Whether the definition was usable.
    bool isLoaded() const { return _loaded; }
    /// Stopped and without living particles.
    bool isFinished() const { return !_active && _particles.empty(); }
    bool isFull() const { return static_cast<int>(_particles.size()) >= _totalParticles; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    void setAutoRemoveOnFinish(bool on) { _autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // --- living particles (swap-removed: indices change when one dies) ----------------------
    /// A default particle (size 0 at the origin) for an index out of range.
    const Particle& getParticle(int index) const;
    /// Where the particle is drawn, in the node's space.
    Vec2 getParticlePosition(int index) const;
    /// Where the particle is drawn, in world space.
    Vec2 getParticleWorldPosition(int index) const;

    // --- emitter properties (changes apply to particles emitted from then on) ---------------
    Mode getEmitterMode() const { return _mode; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return _totalParticles; }
    /// Particles a second; 0 or less emits nothing.
    void setEmissionRate(float rate);
    float getEmissionRate() const { return _emissionRate; }
    /// Seconds of emission after a reset; negative (DURATION_INFINITY) emits until stopped.
    void setDuration(float seconds) { _duration = seconds; }
    float getDuration() const { return _duration; }
    /// Seconds the system has been emitting since its last reset.
    float getElapsed() const { return static_cast<float>(_elapsed); }
    void setPositionType(PositionType t) { _positionType = t; }
    PositionType getPositionType() const { return _positionType; }
    /// Spawn point in the node's space (the definition's source position becomes the node's
    /// position instead; this offset starts at zero).
    void setSourcePosition(const Vec2& p) { _sourcePosition = p; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setPosVar(const Vec2& v) { _posVar = v; }
    const Vec2& getPosVar() const { return _posVar; }
    void setLife(float s) { _life = s; }
    float getLife() const { return _life; }
    void setLifeVar(float s) { _lifeVar = s; }
    float getLifeVar() const { return _lifeVar; }
    void setAngle(float deg) { _angle = deg; }
    float getAngle() const { return _angle; }
    void setAngleVar(float deg) { _angleVar = deg; }
    float getAngleVar() const { return _angleVar; }

    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    const Color4F& getEndColorVar() const { return _endColorVar; }

    void setStartSize(float s) { _startSize = s; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float s) { _startSizeVar = s; }
    void setEndSize(float s) { _endSize = s; }
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float s) { _endSizeVar = s; }
    void setStartSpin(float deg) { _startSpin = deg; }
    void setStartSpinVar(float deg) { _startSpinVar = deg; }
    void setEndSpin(float deg) { _endSpin = deg; }
    void setEndSpinVar(float deg) { _endSpinVar = deg; }

    // gravity mode
    void setGravity(const Vec2& g) { _gravity = g; }
    const Vec2& getGravity() const { return _gravity; }
    void setSpeed(float s) { _speed = s; }
    float getSpeed() const { return _speed; }
    void setSpeedVar(float s) { _speedVar = s; }
    void setRadialAccel(float a) { _radialAccel = a; }
    void setRadialAccelVar(float a) { _radialAccelVar = a; }
    void setTangentialAccel(float a) { _tangentialAccel = a; }
    void setTangentialAccelVar(float a) { _tangentialAccelVar = a; }
    /// The particle's picture points along its velocity (spin values are then unused).
    void setRotationIsDir(bool on) { _rotationIsDir = on; }
    bool getRotationIsDir() const { return _rotationIsDir; }
    // radius mode
    void setStartRadius(float r) { _startRadius = r; }
    void setStartRadiusVar(float r) { _startRadiusVar = r; }
    void setEndRadius(float r) { _endRadius = r; }
    void setEndRadiusVar(float r) { _endRadiusVar = r; }
    void setRotatePerSecond(float deg) { _rotatePerSecond = deg; }
    void setRotatePerSecondVar(float deg) { _rotatePerSecondVar = deg; }

    // --- look ---------------------------------------------------------------------------------
    /// The blend factors as the definition gives them (GL enums). Colours are drawn
    /// premultiplied, so a SRC_ALPHA source factor is carried out as ONE.
    void setBlendFunc(const BlendFunc& b) { _blendFunc = b; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    /// The factors handed to the renderer.
    BlendFunc getEffectiveBlendFunc() const;
    /// The particles' picture: from the texture file beside the definition (the renderer's
    /// placeholder when that picture is missing or damaged), else the embedded one; nullptr
    /// when the definition names none (plain quads).
    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture);
    /// Full path of the texture file the definition names (empty when it embeds its picture).
    const std::string& getTextureFile() const { return _textureFile; }
    /// The file the system was loaded from (full path), or the dictionary's name.
    const std::string& getDefinitionName() const { return _definitionName; }

    /// Fills and returns the quads of the living particles in node space (premultiplied
    /// colours, the node's displayed opacity applied): what draw() submits in one batch.
    const std::vector<Quad>& buildQuads();

    // --- node ---------------------------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    void listDrawResources(DrawResources& out) override;

    ~ParticleSystem() override;

protected:
    ParticleSystem();

private:
    /// Where the current frame of reference of the position type stands, and the inverse of
    /// the linear part of the transform that carries node-space offsets into it.
    struct Frame {
        Vec2 origin;
        float ia = 1.f, ib = 0.f, ic = 0.f, id = 1.f;
    };
    Frame currentFrame() const;
    Vec2 drawnPosition(const Particle& p, const Frame& f) const;
    void addParticle(const Frame& f);
    void makeEmpty();

    bool _loaded = false;
    bool _active = false;
    bool _autoRemoveOnFinish = false;
    std::string _definitionName;

    std::vector<Particle> _particles;
    std::vector<Quad> _quads;
    int _totalParticles = 0;
    double _elapsed = 0.0;
    double _emitOwed = 0.0;  // particles due but not yet emitted

    Mode _mode = Mode::Gravity;
    PositionType _positionType = PositionType::Free;
    float _emissionRate = 0.f;
    float _duration = DURATION_INFINITY;
    Vec2 _sourcePosition, _posVar;
    float _life = 0.f, _lifeVar = 0.f;
    float _angle = 0.f, _angleVar = 0.f;
    Color4F _startColor{1, 1, 1, 1}, _startColorVar{0, 0, 0, 0};
    Color4F _endColor{1, 1, 1, 1}, _endColorVar{0, 0, 0, 0};
    float _startSize = 0.f, _startSizeVar = 0.f;
    float _endSize = START_SIZE_EQUAL_TO_END_SIZE, _endSizeVar = 0.f;
    float _startSpin = 0.f, _startSpinVar = 0.f, _endSpin = 0.f, _endSpinVar = 0.f;

    Vec2 _gravity;
    float _speed = 0.f, _speedVar = 0.f;
    float _radialAccel = 0.f, _radialAccelVar = 0.f;
    float _tangentialAccel = 0.f, _tangentialAccelVar = 0.f;
    bool _rotationIsDir = false;

    float _startRadius = 0.f, _startRadiusVar = 0.f;
    float _endRadius = START_RADIUS_EQUAL_TO_END_RADIUS, _endRadiusVar = 0.f;
    float _rotatePerSecond = 0.f, _rotatePerSecondVar = 0.f;

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<Texture2D> _texture;
    std::string _textureFile;
};

}  // namespace engine
