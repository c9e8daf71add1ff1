#pragma once
// The particle file tests write wherever the game loads one (bursts, trails, steam): a small
// emitter definition with every key the engine requires, so it really emits.
#include <string>

namespace testsupport {

/// 20 particles, each living 0.3 s, shot upwards at 100 units a second within 30 degrees,
/// shrinking from 8 to 2 units and fading out; the emitter runs `duration` seconds (-1: until
/// stopped). `texture` names a picture beside the file; without one the particles are plain.
std::string emitterPlist(double duration, const std::string& texture = "");

}  // namespace testsupport
