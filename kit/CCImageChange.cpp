/*
 * Hands a delayed picture swap to the target sprite when the action starts; the action itself only
 * spans the delay.
 */
#include "kit/CCImageChange.h"

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"

CCImageChange* CCImageChange::create(const std::string& file, float delay) {
    auto* a = new CCImageChange();
    a->initWithDuration(delay);
    a->_file = file;
    a->autorelease();
    return a;
}

CCImageChange::~CCImageChange() = default;

void CCImageChange::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<engine::Sprite*>(target);
    if (!sprite) return;
    engine::Animation* picture = engine::Animation::create();
    picture->addSpriteFrameWithFile(_file);
    picture->setDelayPerUnit(0.1f);
    engine::Animate* show = engine::Animate::create(picture);
    if (!show) return;
    // The sequence runs on the sprite as a separate action, so stopping this one alone doesn't
    // cancel the swap. With a delay of 2, the picture changes 2 seconds after the start.
    sprite->runAction(engine::Sequence::create(engine::DelayTime::create(_duration), show));
}

void CCImageChange::stop() { engine::ActionInterval::stop(); }

CCImageChange* CCImageChange::clone() const { return create(_file, _duration); }
