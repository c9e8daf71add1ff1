/*
 * Destroys the shared cache instances in a fixed order, animations and sprite frames before
 * textures, then shader programs and fonts, and last clears the remembered file lookups.
 */
#include "engine/render/RenderCaches.h"

#include "engine/base/FileUtils.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/FontCache.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

void purgeRenderCaches() {
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    GLProgramCache::destroyInstance();
    FontCache::destroyInstance();
    FileUtils::forgetLookups();
}

}  // namespace engine
