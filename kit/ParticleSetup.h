#pragma once
// The celebration bursts: a transparent full-window layer that a scene adds and asks, with
// ResetParticle, for one burst after a delay. The phase-complete burst ("PARTICLE.mp3",
// "PhaseCompleteParticle.plist") stands at the top centre of the window at z-order 9990; the
// tool-complete burst ("particle 1.mp3", "ToolCompleteParticle.plist") at the given point at
// z-order 10000. A request made while another one is pending replaces it and its delay counts
// from the new request. Every burst adds a new particle system, which stays in the layer once
// its emission is over.
//
// Created as the scenes create layers: allocate, init, autorelease, add.
#include "engine/scene/Layer.h"

class ParticleSetup : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ParticleSetup)

    static constexpr const char* kPhaseSound = "PARTICLE.mp3";
    static constexpr const char* kPhaseParticle = "PhaseCompleteParticle.plist";
    static constexpr int kPhaseZOrder = 9990;
    static constexpr const char* kToolSound = "particle 1.mp3";
    static constexpr const char* kToolParticle = "ToolCompleteParticle.plist";
    static constexpr int kToolZOrder = 10000;
    /// Name of the one pending-burst schedule of the layer.
    static constexpr const char* kBurstKey = "ParticleSetup_burst";

    ParticleSetup();
    ~ParticleSetup() override;
    bool init() override;

    /// A burst after `delay` seconds (0 allowed): the phase-complete kind when `phase` is true,
    /// else the tool-complete kind at `point` (in the layer's space).
    void ResetParticle(bool phase, const engine::Vec2& point, float delay);
    /// The same; the last argument does not change the burst.
    void ResetParticle(bool phase, const engine::Vec2& point, float delay, bool unused);

    bool isBurstPending() const;

private:
    void burst(float dt);

    int _kind = 0;  // non-zero: phase-complete
    engine::Vec2 _point;
};
