/*
 * Drives three long-lived sprites with action sequences to point out the player's next move. init
 * creates them out of sight and has to succeed before any hint is shown, since the hint methods
 * use the sprites without checking them. Each hint clears its sprite's actions, sets the starting
 * state and queues a delay, a repeated motion or both. The slide, one-way and blink hints share
 * one hand, so they replace each other, while the arrow and the tap hand run independently.
 */
#include "kit/HintAnimation.h"

#include "app/DesignScale.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"

using engine::Vec2;

namespace {

// A count as the levels pass it: -1 means practically endless.
unsigned int times(int count) { return static_cast<unsigned int>(count); }

// Wrapped as an action so that the opacity changes at its turn in a sequence, after the delay, and
// not when the sequence is built.
engine::FiniteTimeAction* opacityNow(uint8_t opacity) {
    return engine::CallFuncN::create([opacity](engine::Node* n) { n->setOpacity(opacity); });
}

}  // namespace

HintAnimation::HintAnimation() = default;
HintAnimation::~HintAnimation() = default;

bool HintAnimation::init() {
    if (!engine::Layer::init()) return false;
    const float m = DesignScale::mean();

    _hand = engine::Sprite::create(kHandPicture);
    _hand->setScale(m);
    _hand->setAnchorPoint(Vec2(0.5f, 0.5f));
    _hand->setPosition(kHandUnused, kHandUnused);
    _hand->setOpacity(0);
    addChild(_hand, 0);

    // Takes its texture from the hand, which therefore has to be created first.
    _tapHand = engine::Sprite::createWithTexture(_hand->getTexture());
    _tapHand->setScale(m);
    // The picture's top left corner is the point that follows the path and the centre of any
    // rotation.
    _tapHand->setAnchorPoint(Vec2(0.f, 1.f));
    _tapHand->setPosition(0, 0);
    _tapHand->setVisible(false);
    addChild(_tapHand, 0);

    _arrow = createSprite(this, kArrowPicture, kParkX, kParkY, 20);
    _arrow->setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Vec2 HintAnimation::arrowOffset(int direction) {
    static const Vec2 offsets[8] = {{0, -15}, {0, 15}, {15, 0}, {-15, 0}, {-15, -15}, {15, 15}, {15, -15}, {-15, 15}};
    // Guards the table lookup; a zero offset makes both moves of the bob end at the same point.
    if (direction < 0 || direction > 7) return Vec2(0, 0);
    return offsets[direction];
}

void HintAnimation::ShowArrowHint(const Vec2& point, float rotation, float delay, int direction) {
    using namespace engine;
    _arrow->stopAllActions();
    Vec2 offset = arrowOffset(direction);
    _arrow->setRotation(rotation);
    // For point (100, 200) and direction 0 the arrow goes down to (100, 185) in half a second and
    // returns in the next half.
    auto* bob = Sequence::create(MoveTo::create(0.5f, point + offset), MoveTo::create(0.5f, point));
    // Until the delay has passed the arrow stays where it was, parked or at the previous hint's
    // point; Place then makes it jump.
    _arrow->runAction(Sequence::create(DelayTime::create(delay), Place::create(point), Repeat::create(bob, kRepeatForever)));
}

void HintAnimation::HideArrowHint() {
    _arrow->stopAllActions();
    _arrow->setPosition(kParkX, kParkY);
}

void HintAnimation::DirectionalHandHint(float delay, float fromX, float fromY, float toX, float toY, int count,
                                        float leg) {
    using namespace engine;
    const Vec2 from(fromX, fromY), to(toX, toY);
    // A one-way hint stopped between its Hide and Show leaves the hand invisible, and fading alone
    // would not bring it back.
    _hand->setVisible(true);
    _hand->stopAllActions();
    _hand->setRotation(0);
    _hand->setPosition(from);
    // On the first pass the hand already stands at the start, so the first move is a pause of one
    // leg; on the second pass it slides back.
    auto* slide = Sequence::create(MoveTo::create(leg, from), MoveTo::create(leg, to));
    // With a leg of 1 s one round lasts 0.1 + 4 + 0.2 + 2 = 6.3 s.
    auto* once = Sequence::create(FadeIn::create(0.1f), Repeat::create(slide, 2), FadeOut::create(0.2f),
                                  Place::create(from), DelayTime::create(2 * leg));
    _hand->runAction(Sequence::create(DelayTime::create(delay), Repeat::create(once, times(count))));
}

void HintAnimation::OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY, int count,
                                        int seconds) {
    using namespace engine;
    const float shift = 50 * DesignScale::x();
    const Vec2 a(fromX + shift, fromY), b(toX + shift, toY);
    _hand->stopAllActions();
    _hand->setRotation(0);
    _hand->setPosition(a);
    // Hiding before Place keeps the jump back to the start out of sight.
    auto* trip = Sequence::create(MoveTo::create(static_cast<float>(seconds), b), Hide::create(), Place::create(a),
                                  DelayTime::create(0.2f), Show::create());
    // The hand begins with opacity 0, and HideHint and a finished blink leave it there, so it is
    // made opaque before travelling.
    _hand->runAction(Sequence::create(DelayTime::create(delay), opacityNow(255), Repeat::create(trip, times(count)),
                                      Place::create(Vec2(kParkX, kParkY))));
}

void HintAnimation::OneWayHandHint(float delay, float rotation, float fromX, float fromY, float toX, float toY,
                                   int count, int seconds) {
    using namespace engine;
    const Vec2 a(fromX, fromY), b(toX, toY);
    _tapHand->stopAllActions();
    _tapHand->setRotation(rotation);
    // init leaves the tap hand invisible, so it has to be shown before it can travel.
    _tapHand->runAction(Show::create());
    _tapHand->setPosition(a);
    auto* trip = Sequence::create(MoveTo::create(static_cast<float>(seconds), b), Hide::create(), Place::create(a),
                                  DelayTime::create(0.2f), Show::create());
    _tapHand->runAction(Sequence::create(DelayTime::create(delay), opacityNow(255),
                                         Repeat::create(trip, times(count)), Place::create(Vec2(kParkX, kParkY))));
}

void HintAnimation::BlinkHint(const Vec2& point, int count) {
    using namespace engine;
    _hand->stopAllActions();
    _hand->setRotation(0);
    _hand->runAction(Show::create());
    _hand->setPosition(point);
    auto* blink = Sequence::create(FadeIn::create(0.5f), DelayTime::create(0.5f), FadeOut::create(0.3f),
                                   DelayTime::create(0.2f));
    _hand->runAction(Repeat::create(blink, times(count)));
}

void HintAnimation::HideHint() {
    // Actions are stopped before parking, because a move still running would pull the sprite back
    // into view.
    _hand->stopAllActions();
    _hand->setPosition(kParkX, kHandHiddenY);
    _hand->setOpacity(0);
    _arrow->stopAllActions();
    _arrow->setPosition(kParkX, kParkY);
    _arrow->setAnchorPoint(Vec2(0.5f, 0.5f));
    _tapHand->stopAllActions();
    _tapHand->setPosition(kParkX, kParkY);
}
