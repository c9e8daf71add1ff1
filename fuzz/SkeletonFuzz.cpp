// Skeleton json over a fixed atlas, and atlas text on its own.
#include <string>

#include "engine/base/Ref.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "fuzz/FuzzTarget.h"

namespace {

// Gives every page an empty texture reference, so atlas parsing needs no picture file.
engine::AtlasTextureLoader noTextures() {
    return [](const engine::AtlasPage&) { return engine::RefPtr<engine::Ref>(); };
}

// One upright and one rotated region, starting at x 0 and x 32 of a 64 by 64 page, so json can
// refer to either kind.
const char kAtlas[] =
    "page.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "head\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n"
    "body\n  rotate: true\n  xy: 32, 0\n  size: 16, 32\n  orig: 16, 32\n  offset: 0, 0\n  index: -1\n";

}  // namespace

RUDUVUZ_FUZZ_TARGET(skeleton_json) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    engine::RefPtr<engine::Atlas> atlas(engine::Atlas::createFromText(kAtlas, "", noTextures(), &error));
    // The atlas text is fixed, so a failure here can't come from the fuzzed input and traps at
    // once.
    if (!atlas) __builtin_trap();
    {
        engine::SkeletonJson json(atlas.get());
        engine::RefPtr<engine::SkeletonData> sd(json.readSkeletonData(text, "fuzz.json"));
        (void)sd;
    }
    engine::AutoreleasePool::current().clear();
    return 0;
}

RUDUVUZ_FUZZ_TARGET(atlas) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    {
        engine::RefPtr<engine::Atlas> atlas(engine::Atlas::createFromText(text, "", noTextures(), &error, "fuzz.atlas"));
        // Broken atlas text may be refused, but a refusal must carry a reason.
        if (!atlas && error.empty()) __builtin_trap();
    }
    // Runs after the inner scope has released its atlas reference, so autoreleased objects of this
    // input don't carry over to the next.
    engine::AutoreleasePool::current().clear();
    return 0;
}
