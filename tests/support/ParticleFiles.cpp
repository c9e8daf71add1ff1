/*
 * Builds the XML text of a particle property list in memory and leaves saving it to the caller.
 */
#include "tests/support/ParticleFiles.h"

#include <utility>

namespace testsupport {

std::string emitterPlist(double duration, const std::string& texture) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    // Naming std::pair in the first entry fixes the element type, so every value must be a double.
    // std::to_string writes six decimals: 0.3 becomes 0.300000.
    for (auto [key, v] : {std::pair{"maxParticles", 20.0}, {"duration", duration}, {"emitterType", 0.0},
                          {"particleLifespan", 0.3}, {"speed", 100.0}, {"angle", 90.0}, {"angleVariance", 30.0},
                          {"startParticleSize", 8.0}, {"finishParticleSize", 2.0}, {"startColorAlpha", 1.0},
                          {"startColorRed", 1.0}, {"finishColorAlpha", 0.0}, {"blendFuncSource", 1.0},
                          {"blendFuncDestination", 771.0}})
        s += "<key>" + std::string(key) + "</key><real>" + std::to_string(v) + "</real>\n";
    if (!texture.empty()) s += "<key>textureFileName</key><string>" + texture + "</string>\n";
    return s + "</dict></plist>\n";
}

}  // namespace testsupport
