#pragma once
// The scene-scale rule, run inside every push, replace and pop of the director (running the
// first scene counts as a push, and so does the replace that ends a transition):
//  - the scene that was running stops the actions that run on the scene node itself (not
//    those of its children) and returns to vertical scale 1;
//  - the incoming scene (pushed, replacing, or on top after a pop) takes the vertical scale
//    stored under "Scale_Ratio"; its horizontal scale is left alone.
// The director calls it after its own bookkeeping; a replace by the scene that is already
// pending, and a pop that empties the stack, never reach it.
#include "engine/director/Director.h"

class SceneScaleRule {
public:
    /// Installs the rule as the director's scene-switch hook.
    static void install();
    /// The rule itself.
    static void apply(engine::SceneSwitch kind, engine::Scene* outgoing, engine::Scene* incoming);
    /// The stored vertical scale. A missing key gives 1; a value that is not a usable scale
    /// (not a finite number in (0, 10]) gives 1 with a log line.
    static float storedScale();
};
