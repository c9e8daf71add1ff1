#pragma once
// The free helpers every scene builds its nodes and its tap feedback with. They keep no state
// and run on the main thread.
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Label;
class Node;
class ParticleSystem;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

/// Tag of the sequence inside the eased bounce of TapEffect.
constexpr int kTapEffectTag = 555;
/// Tag of the plain bounce of ScaleInOutEffectOnce.
constexpr int kScaleInOutEffectTag = 5556;

// --- sprites ---------------------------------------------------------------------------------
// A sprite of the picture at the position (design units, used as given), added to the parent.
// When the parent is a layer the sprite is scaled by the layout factors (1 under the fixed
// design resolution); under any other parent it keeps scale 1. A null parent gives no sprite.

engine::Sprite* createSprite(engine::Node* parent, const std::string& file, float x, float y);
engine::Sprite* createSprite(engine::Node* parent, const std::string& file, const engine::Vec2& position);
engine::Sprite* createSprite(engine::Node* parent, const std::string& file, const engine::Vec2& position,
                             int zOrder);
engine::Sprite* createSprite(engine::Node* parent, const std::string& file, float x, float y, int zOrder);

// --- skeletons ---------------------------------------------------------------------------------

/// Seconds of the first animation named exactly `name` (case-sensitive); 0 when there is none.
float GetAnimationDuration(engine::SkeletonNode* skeleton, const std::string& name);
/// Sets the named slot's alpha to 0 (its other channels stay); nothing when there is no such slot.
void HideSlot(engine::SkeletonNode* skeleton, const std::string& slotName);
/// Sets the named slot's alpha to 1.
void ShowSlot(engine::SkeletonNode* skeleton, const std::string& slotName);

// --- taps --------------------------------------------------------------------------------------

/// Plays "Tap Button.mp3" once on the effect channel.
void TapSound();
/// Plays "Other button.mp3" once on the effect channel.
void TapButtonSound();
/// Bounces the node to 1.1 and back to 1 (absolute scales times the mean layout factor) over
/// 0.4 s, the whole bounce eased with back-out; the inner sequence carries tag 555. The node's
/// other actions go on.
void TapEffect(engine::Node* node);
/// The same bounce without easing; the sequence carries tag 5556.
void ScaleInOutEffectOnce(engine::Node* node);

// --- sounds ------------------------------------------------------------------------------------

/// Plays an effect at the usual settings (pitch 1, pan 0, gain 1), looped if asked; returns its
/// id, which `stopEffect` takes.
unsigned playSound(const std::string& file, bool loop = false);

// --- parking, holding, switching -----------------------------------------------------------------

/// Where a node waits off-screen until it is needed (both coordinates).
constexpr float kParkedCoordinate = 100000.f;
/// Moves the node off-screen (it keeps drawing and running, out of sight and out of reach).
void park(engine::Node* node);
/// Brings a parked node back to the position.
void unpark(engine::Node* node, const engine::Vec2& position);
/// Whether the node stands at the parking place.
bool isParked(const engine::Node* node);

/// Adds the node again at the z-order it has, so it is drawn (and touched) after every sibling
/// of that z-order, including those added after it (a layer the level template adds late).
void bringToFrontOfItsZ(engine::Node* node);

/// Tag of the delay `holdFor` runs.
constexpr int kHoldTag = 0x401d;
/// Keeps the node busy for the seconds: it runs a delay of that length (a node's running
/// actions are how the levels tell "not yet" — a bounce, a walk, a guard).
void holdFor(engine::Node* node, float seconds);
/// Whether the node runs any action (a hold, a bounce, a move). A null node is not busy.
bool isBusy(const engine::Node* node);

/// Replaces the running scene with `next` through the round fade of that many seconds; where
/// the round fade cannot be made (no iris, a scene switch already under way), a plain replace.
/// Nothing when `next` is null.
void replaceWithRoundFade(engine::Scene* next, float seconds);

// --- text, hit tests, labels, particles --------------------------------------------------------

/// The pattern with its one integer conversion filled with n ("tap sparkle %d.mp3", 3 gives
/// "tap sparkle 3.mp3"). A pattern that is not exactly one integer conversion (plus any "%%")
/// is returned unchanged, with a log line.
std::string getFormatedString(const std::string& pattern, int n);
/// The pattern with its two integer conversions filled with a and b ("P2_Button%d_Food%d.png",
/// 1 and 3 give "P2_Button1_Food3.png"). Any other pattern is returned unchanged, with a log line.
std::string formatName(const std::string& pattern, int a, int b);

/// Whether the point, given in the space of the node `space`, lies on the object (edges
/// included). A direct child of `space` is tested with its bounding box (position, anchor,
/// scale and rotation); any other object with its unscaled content size centred on its
/// position converted into `space`.
bool isObjectIntersect(const engine::Vec2& point, engine::Node* object, engine::Node* space);

/// A TTF label of the text (left and top aligned, no fixed size), anchored at (0.5, 0.7), at
/// (x, y), scaled by the layout factors, in the colour and with the tag, added to the parent at
/// local z-order 1.
engine::Label* createLabel(engine::Node* parent, const std::string& text, const std::string& fontFile, float x,
                           float y, float fontSize, const engine::Color3B& color, int tag);

/// A particle system from the plist at the position, added to the parent at local z-order z,
/// removing itself when finished if asked; with stopAtOnce its emission is stopped at once so
/// the caller starts it later.
engine::ParticleSystem* AddParticle(engine::Node* parent, const std::string& plistFile,
                                    const engine::Vec2& position, bool stopAtOnce, bool removeWhenFinished,
                                    int zOrder);
