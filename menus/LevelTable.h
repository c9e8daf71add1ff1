#pragma once
// The level table: scene class to its scene factory, and level number (1 to 20) to the first
// scene of that level. Level selection and
// the panel's replay both build levels through it. Also the factory of the level-selection
// scene, which the panel's home and the exit popup's yes go to.
#include "menus/LevelValues.h"

namespace engine {
class Scene;
}

/// A scene factory of the table (a level class's static createScene).
using LevelSceneFactory = engine::Scene* (*)();

/// A new scene of the level's first scene class; nullptr for a number outside 1 to 20.
engine::Scene* createLevelScene(int level);

/// The factory of a scene class (its own class once written, else the template stand-in);
/// nullptr for an id outside the table.
LevelSceneFactory sceneFactory(LevelSceneId id);

/// The table entry of a level (its first scene's factory); nullptr outside 1 to 20.
LevelSceneFactory levelSceneFactory(int level);

/// A new level-selection scene (it opens on the page that holds `WhichLevel`).
engine::Scene* createLevelSelectionScene();
