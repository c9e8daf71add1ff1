#pragma once
// What the photo-shoot levels share (the studio shoot, the camera studio, the award show and
// the pool shoot): their own music, the two full-screen flash overlays that take turns, the flash glows that
// flare with a flash sound, the glows that pulse between two opacities, the pose skeletons
// that repeat their posing cycle, and the one-second guard that throttles pose changes.
//
// Everything here runs on actions and on the level's own schedules, so it follows the panel's
// rules like any level code: the level-complete popup cancels the level's schedules (the
// flicker and the posing stop) but not the actions of its nodes (flares and pulses go on).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
class SkeletonNode;
class Sprite;
}  // namespace engine

class SettingPanel;

namespace photo {

/// The sound of a flaring glow.
inline constexpr const char* kFlareSound = "flash light.mp3";
/// Seconds the pose-change guard runs on the background node.
inline constexpr float kPoseChangeGuard = 1.0f;
/// The track every pose and posing animation runs on.
inline constexpr int kPoseTrack = 1;

/// The platform's 32-bit random number over its largest value: r in [0, 1].
float randomUnit();

/// The level's own music in place of what plays: looped, at volume 1, or 0 while the music
/// switch is off (the switch mutes by volume, so the music is always started).
void startOwnMusic(const std::string& file);

// --- flash flicker ---------------------------------------------------------------------------

/// One step of the flicker (levels call it every 0.1 s): a visible first flash gives way to the
/// second, a visible second one to the first; with neither visible nothing changes.
void flickerFlashes(engine::Node* flash1, engine::Node* flash2);

// --- flares ----------------------------------------------------------------------------------

/// When a flare keeps its flash sound back. The studio shoot keeps it back on both counts
/// ({true, panel}: only the glows of the backdrop shown sound); the award show and the pool
/// shoot only with the popup ({false, panel}); the camera studio only while hidden ({true}).
struct FlareSilence {
    /// The glow is hidden (its backdrop is not shown).
    bool whileHidden = false;
    /// This panel's level-complete popup is open or opening (null: the popup does not matter).
    SettingPanel* whilePopupOf = nullptr;
};

/// A flare's wait: base + base r, with r drawn now (base 3 gives 3 to 6 s).
float flareWait(float base);

/// Flares the glow forever: wait `wait` s, scale to 1.1 over 0.2 s, play the flash sound unless
/// `silence` holds then, scale to 1 over 0.2 s, wait 0.2 s, vanish at once (scale 0). The glow
/// is expected to start at scale 0.
void startGlowFlare(engine::Node* glow, float wait, FlareSilence silence);

// --- the stage of the award show and the pool shoot -----------------------------------------

/// The flash glows around the stage.
inline constexpr int kStageGlowCount = 5;

/// The five stage glows "Phs17_Glow.png" at their places (a little lower by the tall-screen
/// offset), at z 5 on the level, each at scale 0 and flaring after its own wait of 3 to 6 s,
/// silent from the moment the panel's level-complete popup is asked for.
std::array<engine::Sprite*, kStageGlowCount> addStageGlows(engine::Node* level, SettingPanel* panel);

/// The photographer's camera in the foreground: the picture standing on the bottom edge of the
/// screen (anchor at its bottom centre, lower by the tall-screen offset), at z 10 on the level.
engine::Sprite* addShotCamera(engine::Node* level, const std::string& picture);

/// Pulses the node's opacity forever: to `high` over 1 s, a 0.5 s hold, to `low` over 1 s.
void startGlowPulse(engine::Node* node, uint8_t high, uint8_t low);

// --- poses -------------------------------------------------------------------------------------

/// A pose skeleton "<base>.json" / "<base>.atlas" read at scale 1 through the skeleton-data
/// cache, scaled by the layout factors times `scale`, placed and added to the parent at z.
engine::SkeletonNode* createPose(engine::Node* parent, const std::string& base, float scale,
                                 const engine::Vec2& position, int z);

/// The summed durations of the named animations (a missing one counts 0).
float durationOf(engine::SkeletonNode* skeleton, std::initializer_list<const char*> animations);

/// Seconds of one posing cycle: "Pose", "Idle_EB" and twice "Idle".
float posingCycleSeconds(engine::SkeletonNode* pose);

/// Starts a posing cycle when the skeleton runs no action: its tracks cleared, "Pose" set and
/// "Idle_EB", "Idle", "Idle" queued (none looped), and the skeleton held busy for the cycle's
/// length, so that the next call within it leaves it alone. Whether a cycle started.
bool startPosingCycle(engine::SkeletonNode* pose);

/// The pose-change guard: when the background runs no action it starts the 1 s guard on it
/// and answers true (the tap may change the pose); while the guard runs, false.
bool takePoseChangeGuard(engine::Node* background);

}  // namespace photo
