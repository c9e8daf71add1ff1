#pragma once
// The iris transition between the menus and the levels. An iris picture,
// "CCTransitionRoundFade.png", centred on the window, shrinks from scale 17 to 1 over half the
// duration; at scale 1 the scenes swap (outgoing hidden, incoming shown); then it grows back
// to 17 over the other half and the transition finishes. Input is off from the moment the
// transition enters until it leaves (the base transition does that).
//
// Like every scene of the game, the transition stands on its bottom centre, so the vertical
// squeeze it receives from the scene-scale rule keeps both scenes' bottom edge in place.
#include "engine/director/TransitionScene.h"

namespace engine {
class Sprite;
}

class TransitionRoundFade : public engine::TransitionScene {
public:
    /// The tag under which the transition keeps its iris sprite.
    static constexpr int kIrisTag = 0x1215f;
    static constexpr const char* kIrisPicture = "CCTransitionRoundFade.png";
    /// The iris's scale at the start and at the end of the transition.
    static constexpr float kOpenScale = 17.0f;
    /// Z-order of the iris among the transition's children (drawn over both scenes).
    static constexpr int kIrisZOrder = 2;

    /// A transition of `duration` seconds from the running scene (an empty scene when none
    /// runs) to `incoming`, ready for the director's replace. nullptr, with a log line, when
    /// there is nothing to go to (see TransitionScene::create).
    static TransitionRoundFade* create(float duration, engine::Scene* incoming);

    /// The iris while the transition runs, else nullptr.
    engine::Sprite* getIris() const;

    void onEnter() override;
    void onExit() override;

protected:
    TransitionRoundFade() = default;
};
