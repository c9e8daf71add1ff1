// Particle files, embedded textures included: a system that runs, or an empty one.
#include <string_view>

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "fuzz/FuzzTarget.h"

RUDUVUZ_FUZZ_TARGET(particle) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    engine::ValueMap def = engine::FileUtils::getInstance()->getValueMapFromString(xml, "fuzz.plist");
    {
        // The inner scope drops this reference to the system before the texture cache and the pool
        // are emptied.
        engine::RefPtr<engine::ParticleSystem> ps(engine::ParticleSystem::createWithDictionary(def));
        if (ps) {
            ps->resetSystem();
            // Ten steps of 1/30 s simulate a third of a second before the quads are built.
            for (int i = 0; i < 10; ++i) ps->update(1.f / 30.f);
            (void)ps->buildQuads();
        }
    }
    // One process runs many inputs, so cached textures and autoreleased objects must not pile up
    // between them.
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::current().clear();
    return 0;
}
