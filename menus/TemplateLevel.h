#pragma once
// The template scene of a level whose own scene class is not written yet: the level template
// with that level's values (screen name, panel z-order, particle layer, story sentence and
// voice, text box, timings) and no play of its own. The level table opens it in their place.
#include "menus/PhaseLayer.h"

class TemplateLevel : public PhaseLayer {
public:
    static TemplateLevel* create(LevelSceneId id);
    /// A new scene holding a new, set-up template layer of that scene class.
    static engine::Scene* createScene(LevelSceneId id);
    /// The same as a plain scene factory, for the level table.
    template <LevelSceneId Id>
    static engine::Scene* createSceneOf() {
        return createScene(Id);
    }

protected:
    explicit TemplateLevel(LevelSceneId id) : PhaseLayer(id) {}
    /// Nothing of the level's own, except that a level whose story is its own (and so missing
    /// here) shows the panel's buttons at once, as its story's end would.
    bool buildLevel() override;
};
