/*
 * Plays an effect through the shared audio engine when the action starts and keeps the returned
 * id, which stop later uses to silence that effect.
 */
#include "kit/CCSoundAction.h"

#include "engine/audio/AudioEngine.h"

CCSoundAction* CCSoundAction::create(const std::string& file, float duration, int loop) {
    auto* a = new CCSoundAction();
    a->initWithDuration(duration);
    a->_file = file;
    a->_loop = loop;
    a->autorelease();
    return a;
}

CCSoundAction::~CCSoundAction() = default;

void CCSoundAction::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    _soundId = engine::AudioEngine::getInstance()->playEffect(_file, _loop != 0, 1.0f, 0.0f, 1.0f);
}

void CCSoundAction::stop() {
    engine::ActionInterval::stop();
    engine::AudioEngine::getInstance()->stopEffect(_soundId);
}

// Copies only the settings, so the clone has sound id 0 until it starts.
CCSoundAction* CCSoundAction::clone() const { return create(_file, _duration, _loop); }
