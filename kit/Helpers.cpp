/*
 * Builds sprites, labels and particle systems under a parent, and wraps the small actions, sounds
 * and checks that scenes share. The builders return null for a null parent, while the helpers that
 * change a node do nothing when it is null. Numbered texts pass a pattern check before they are
 * formatted, so a pattern that does not fit comes back as it was. A node's running actions double
 * as its busy flag: a hold or a bounce makes isBusy true until it ends.
 */
#include "kit/Helpers.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/DesignScale.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/TransitionRoundFade.h"

namespace {


// The 0.4 s bounce: to 1.1 m, then back to m, both absolute.
engine::Sequence* bounce() {
    // With a mean factor of 0.8 the node grows to 0.88 and settles at 0.8. Since both scales are
    // absolute, a node that rested at another scale also ends at m.
    const float m = DesignScale::mean();
    return engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f * m), engine::ScaleTo::create(0.2f, m));
}

// How many conversions that take an int the pattern holds (flags, width and precision
// allowed, no '*' and no length modifier), apart from any "%%"; -1 when it holds any other
// conversion.
int intConversions(const std::string& p) {
    // For "%5.2d%%" the scan skips the width 5 and the precision .2, counts the d, then passes
    // over the "%%" pair, giving 1. "%s", "%ld" and a lone "%" at the end all give -1, even after
    // valid conversions.
    int conversions = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%') continue;
        ++i;
        if (i < p.size() && p[i] == '%') continue;
        while (i < p.size() && std::string_view("-+ 0#").find(p[i]) != std::string_view::npos) ++i;
        while (i < p.size() && p[i] >= '0' && p[i] <= '9') ++i;
        if (i < p.size() && p[i] == '.') {
            ++i;
            while (i < p.size() && p[i] >= '0' && p[i] <= '9') ++i;
        }
        if (i >= p.size() || std::string_view("diouxXc").find(p[i]) == std::string_view::npos) return -1;
        ++conversions;
    }
    return conversions;
}

// The pattern filled with the integers; the caller has checked the pattern takes exactly these.
template <typename... Ints>
std::string formatInts(const std::string& pattern, Ints... n) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The first call writes nothing and only measures: "P2_Button%d_Food%d.png" with 1 and 3 needs
    // 20 characters.
    int len = std::snprintf(nullptr, 0, pattern.c_str(), n...);
    if (len < 0) return pattern;
    // One byte more than the length, since snprintf also writes a terminating zero; the returned
    // string leaves that byte out.
    std::vector<char> buf(static_cast<size_t>(len) + 1);
    std::snprintf(buf.data(), buf.size(), pattern.c_str(), n...);
#pragma GCC diagnostic pop
    return std::string(buf.data(), static_cast<size_t>(len));
}

// A sprite of the picture at the position, scaled by the layout factors under a layer.
engine::Sprite* makeSprite(engine::Node* parent, const std::string& file, const engine::Vec2& position) {
    if (!parent) {
        engine::log("createSprite: no parent for %s", file.c_str());
        return nullptr;
    }
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    // The cast also matches classes derived from Layer, so the arrow that HintAnimation creates
    // with itself as parent gets the layout factors.
    if (dynamic_cast<engine::Layer*>(parent)) {
        sprite->setScaleX(DesignScale::x());
        sprite->setScaleY(DesignScale::y());
    }
    return sprite;
}

}  // namespace

// --- sprites ------------------------------------------------------------------------------------

engine::Sprite* createSprite(engine::Node* parent, const std::string& file, float x, float y) {
    return createSprite(parent, file, engine::Vec2(x, y));
}

engine::Sprite* createSprite(engine::Node* parent, const std::string& file, const engine::Vec2& position) {
    engine::Sprite* sprite = makeSprite(parent, file, position);
    // makeSprite leaves the sprite unattached, so this one check covers both a null parent and a
    // picture that gave no sprite.
    if (sprite) parent->addChild(sprite);
    return sprite;
}

engine::Sprite* createSprite(engine::Node* parent, const std::string& file, const engine::Vec2& position,
                             int zOrder) {
    engine::Sprite* sprite = makeSprite(parent, file, position);
    if (sprite) parent->addChild(sprite, zOrder);
    return sprite;
}

engine::Sprite* createSprite(engine::Node* parent, const std::string& file, float x, float y, int zOrder) {
    return createSprite(parent, file, engine::Vec2(x, y), zOrder);
}

// --- skeletons ----------------------------------------------------------------------------------

float GetAnimationDuration(engine::SkeletonNode* skeleton, const std::string& name) {
    // A null skeleton gives the same 0 as an unknown name, so callers cannot tell either from an
    // animation of zero length.
    if (!skeleton) return 0.f;
    for (const auto& animation : skeleton->getSkeletonData()->getAnimations())
        if (animation->getName() == name) return animation->getDuration();
    return 0.f;
}

namespace {
void setSlotAlpha(engine::SkeletonNode* skeleton, const std::string& slotName, float alpha) {
    if (!skeleton) return;
    if (engine::Slot* slot = skeleton->findSlot(slotName)) slot->color.a = alpha;
}
}  // namespace

void HideSlot(engine::SkeletonNode* skeleton, const std::string& slotName) { setSlotAlpha(skeleton, slotName, 0.f); }

void ShowSlot(engine::SkeletonNode* skeleton, const std::string& slotName) { setSlotAlpha(skeleton, slotName, 1.f); }

// --- sounds ------------------------------------------------------------------------------------

unsigned playSound(const std::string& file, bool loop) {
    // These are the same settings CCSoundAction uses. A looped effect needs its id kept, or the
    // caller has no handle to stop it with.
    return engine::AudioEngine::getInstance()->playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

// --- parking, holding, switching -----------------------------------------------------------------

void park(engine::Node* node) {
    // The old position is not saved, so the caller has to know where to put the node when it calls
    // unpark.
    if (node) node->setPosition(kParkedCoordinate, kParkedCoordinate);
}

void unpark(engine::Node* node, const engine::Vec2& position) {
    if (node) node->setPosition(position);
}

bool isParked(const engine::Node* node) {
    // Exact float comparison works here because park stores this very constant; a parked node that
    // is moved at all no longer counts as parked.
    return node && node->getPositionX() == kParkedCoordinate && node->getPositionY() == kParkedCoordinate;
}

void bringToFrontOfItsZ(engine::Node* node) {
    if (node && node->getParent()) node->getParent()->reorderChild(node, node->getLocalZOrder());
}

void holdFor(engine::Node* node, float seconds) {
    if (!node) return;
    // Holds are not merged: a 1 s and a 3 s hold started together run side by side, and the node
    // stays busy until the longer one ends.
    engine::Action* hold = engine::DelayTime::create(seconds);
    hold->setTag(kHoldTag);
    node->runAction(hold);
}

// Every kind of action counts, so a node running an endless repeat stays busy until that action is
// stopped.
bool isBusy(const engine::Node* node) { return node && node->getNumberOfRunningActions() > 0; }

void replaceWithRoundFade(engine::Scene* next, float seconds) {
    if (!next) return;
    engine::Director* director = engine::Director::getInstance();
    if (engine::Scene* transition = TransitionRoundFade::create(seconds, next))
        director->replaceScene(transition);
    else
        director->replaceScene(next);
}

// --- taps ---------------------------------------------------------------------------------------

void TapSound() { playSound("Tap Button.mp3"); }

void TapButtonSound() { playSound("Other button.mp3"); }

void TapEffect(engine::Node* node) {
    if (!node) return;
    engine::Sequence* seq = bounce();
    seq->setTag(kTapEffectTag);
    // The ease wraps the whole sequence, so it bends the timing of growing and shrinking as one
    // curve instead of easing each half.
    node->runAction(engine::EaseBackOut::create(seq));
}

void ScaleInOutEffectOnce(engine::Node* node) {
    if (!node) return;
    engine::Sequence* seq = bounce();
    seq->setTag(kScaleInOutEffectTag);
    node->runAction(seq);
}

// --- text and hit tests ---------------------------------------------------------------------------

std::string getFormatedString(const std::string& pattern, int n) {
    // The count has to match before formatting, because snprintf reading a missing or wrongly
    // typed argument is undefined behaviour. "%d%%" with 50 passes with a count of 1 and gives
    // "50%".
    if (intConversions(pattern) != 1) {
        engine::log("getFormatedString: \"%s\" is not a pattern with one integer conversion", pattern.c_str());
        return pattern;
    }
    return formatInts(pattern, n);
}

std::string formatName(const std::string& pattern, int a, int b) {
    // The first conversion takes a and the second b; a pattern with a single conversion is
    // rejected too.
    if (intConversions(pattern) != 2) {
        engine::log("formatName: \"%s\" is not a pattern with two integer conversions", pattern.c_str());
        return pattern;
    }
    return formatInts(pattern, a, b);
}

bool isObjectIntersect(const engine::Vec2& point, engine::Node* object, engine::Node* space) {
    if (!object || !space) return false;
    engine::Node* parent = object->getParent();
    // The bounding box is expressed in the parent's space, so the point can be compared with it
    // directly only when that parent is `space`.
    if (parent == space) return object->getBoundingBox().containsPoint(point);
    // Elsewhere in the tree the object counts as its unscaled size centred on its position.
    engine::Vec2 world = parent ? parent->convertToWorldSpace(object->getPosition()) : object->getPosition();
    // World space is the common ground between the two branches of the tree. An object without a
    // parent has its position taken as a world position already.
    engine::Vec2 q = space->convertToNodeSpace(world);
    const engine::Size& s = object->getContentSize();
    // A 100 x 50 object whose centre converts to (200, 100) covers x from 150 to 250 and y from 75
    // to 125.
    engine::Rect r(q.x - s.width / 2, q.y - s.height / 2, s.width, s.height);
    return r.containsPoint(point);
}

// --- particles ------------------------------------------------------------------------------------

engine::Label* createLabel(engine::Node* parent, const std::string& text, const std::string& fontFile, float x,
                           float y, float fontSize, const engine::Color3B& color, int tag) {
    if (!parent) {
        engine::log("createLabel: no parent for \"%s\"", text.c_str());
        return nullptr;
    }
    engine::Label* label = engine::Label::createWithTTF(text, fontFile, fontSize, engine::Size::ZERO,
                                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.7f));
    label->setPosition(x, y);
    // Unlike makeSprite, this applies the layout factors under any kind of parent.
    label->setScaleX(DesignScale::x());
    label->setScaleY(DesignScale::y());
    label->setColor(color);
    label->setTag(tag);
    parent->addChild(label, 1);
    return label;
}

engine::ParticleSystem* AddParticle(engine::Node* parent, const std::string& plistFile,
                                    const engine::Vec2& position, bool stopAtOnce, bool removeWhenFinished,
                                    int zOrder) {
    // The null result has to be checked by callers that mean to start the system later.
    if (!parent) {
        engine::log("AddParticle: no parent for %s", plistFile.c_str());
        return nullptr;
    }
    engine::ParticleSystem* system = engine::ParticleSystem::create(plistFile);
    system->setPosition(position);
    parent->addChild(system, zOrder);
    system->setAutoRemoveOnFinish(removeWhenFinished);
    if (stopAtOnce) system->stopSystem();
    return system;
}
