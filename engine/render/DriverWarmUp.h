#pragma once
// A software GL driver (Mesa's llvmpipe) compiles a shader variant the first time a draw
// uses a new combination of program, blend state, texture sampling (smooth or blocky, sides of
// a power of two or not), stencil use and target: several milliseconds each, on the thread that
// draws. Left to the game, those compiles land in the frames that build the first scenes.
// warmUpDriver() draws each combination the game's scenes use once, a few pixels large, before
// the first frame (which clears the frame again), so they are paid at start-up.
namespace engine {

class Renderer;

/// Draws the warm-up scene with `renderer` into the frame and into a small render texture.
/// Does nothing without a renderer.
void warmUpDriver(Renderer* renderer);

}  // namespace engine
