#pragma once
// The animation cache is declared with the animations.
#include "engine/scene/Animation.h"
