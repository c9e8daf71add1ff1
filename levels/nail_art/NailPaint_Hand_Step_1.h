#pragma once
// The nail-shape picker of both nail-art scenes: a strip of sixteen shape thumbnails on four
// pages (5, 5, 5 and 1). A press on a shape changes every nail of the scene to it. The hand and
// the feet have their own thumbnails, chosen by `Selected_View` when the picker is built.
//
// Shown from the start of the level, also during the story, whose presses it ignores; a second
// press on the shape already chosen does nothing, not even a sound; after a shape press the strip
// takes nothing for 0.5 s.
#include "engine/base/Ref.h"
#include "levels/nail_art/NailPickerLayer.h"

class NailPaint_Hand_Step_1 : public NailPickerLayer {
public:
    ENGINE_CREATE_FUNC(NailPaint_Hand_Step_1)

    static constexpr int kShapeCount = 16;

    /// The strip configuration for the hand (`Selected_View` 1) or the feet.
    static PickerConfig Create_St1_Bottom_Config(int selectedView);

    bool init() override;

    /// The strip on screen, taking presses; and off screen, taking none.
    void Step_1_IN();
    void Step_1_OUT();
    /// The strip's press handler: the arrows and the shapes.
    void St1_Action_BottomPanel(engine::Ref* sender);

protected:
    NailPaint_Hand_Step_1() = default;
};
