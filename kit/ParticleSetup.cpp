/*
 * Holds one scheduled burst at a time: ResetParticle stores what to show and where, then schedules
 * burst, which reads those fields once the delay is over, plays the sound and adds the particle
 * system. The fields are not copied into the schedule, so the latest request decides what is
 * drawn.
 */
#include "kit/ParticleSetup.h"

#include "app/DesignScale.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"

ParticleSetup::ParticleSetup() = default;
ParticleSetup::~ParticleSetup() = default;

bool ParticleSetup::init() { return engine::Layer::init(); }

void ParticleSetup::ResetParticle(bool phase, const engine::Vec2& point, float delay) {
    _kind = phase ? 1 : 0;
    _point = point;
    // one pending burst: a new request starts its delay again (with none pending there is
    // nothing to cancel)
    if (isScheduled(kBurstKey)) unschedule(kBurstKey);
    // The key is what lets isBurstPending, and the cancelling step above on the next request, find
    // this schedule again.
    scheduleOnce([this](float dt) { burst(dt); }, delay, kBurstKey);
}

void ParticleSetup::ResetParticle(bool phase, const engine::Vec2& point, float delay, bool) {
    ResetParticle(phase, point, delay);
}

bool ParticleSetup::isBurstPending() const { return isScheduled(kBurstKey); }

void ParticleSetup::burst(float) {
    const bool phase = _kind != 0;
    engine::AudioEngine::getInstance()->playEffect(phase ? kPhaseSound : kToolSound, false, 1.0f, 0.0f, 1.0f);
    engine::ParticleSystem* system = engine::ParticleSystem::create(phase ? kPhaseParticle : kToolParticle);
    system->setScaleX(DesignScale::x());
    system->setScaleY(DesignScale::y());
    if (phase) {
        engine::Size win = engine::Director::getInstance()->getWinSize();
        system->setPosition(win.width * 0.5f, win.height);
    } else {
        system->setPosition(_point);
    }
    addChild(system, phase ? kPhaseZOrder : kToolZOrder);
}
