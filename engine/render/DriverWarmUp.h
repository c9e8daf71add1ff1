#pragma once
// A software GL driver (Mesa's llvmpipe) compiles a shader variant the first time a draw
// uses a new combination of program, blend state, texture sampling (smooth or blocky, sides of
// a power of two or not), stencil use and target: several milliseconds each, on the thread that
// draws. Left to the game, those compiles land in the frames that build the first scenes.
// warmUpDriver() draws each combination the game's scenes use once, a few pixels large, before
// the first frame (which clears the frame again), so they are paid at start-up.
#include <functional>

namespace engine {

class Node;
class Renderer;
class Texture2D;

/// What a game adds to the warm-up scene under `root`: nodes drawn with programs of its own.
using WarmUpAddition = std::function<void(Node* root)>;

/// Draws the warm-up scene with `renderer` into the frame and into a small render texture, with
/// the game's `addition` when given. Does nothing without a renderer.
void warmUpDriver(Renderer* renderer, const WarmUpAddition& addition = {});

/// The warm-up's pictures: a few pixels, opaque or with a see-through corner, smooth or
/// blocky. Calls `each` for every kind the scenes draw (sides of a power of two or not).
void forEachWarmUpPicture(const std::function<void(Texture2D* picture)>& each);

}  // namespace engine
