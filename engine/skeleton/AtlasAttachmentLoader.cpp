#include "engine/skeleton/AtlasAttachmentLoader.h"

namespace engine {

AtlasAttachmentLoader* AtlasAttachmentLoader::create(Atlas* atlas) {
    if (!atlas) return nullptr;
    auto* l = new AtlasAttachmentLoader(atlas);
    l->autorelease();
    return l;
}

std::unique_ptr<RegionAttachment> AtlasAttachmentLoader::newRegionAttachment(const std::string&,
                                                                             const std::string& name,
                                                                             const std::string& path) {
    const AtlasRegion* region = _atlas->findRegion(path);
    if (!region) return nullptr;
    auto a = std::make_unique<RegionAttachment>(name);
    a->path = path;
    a->region = region;
    return a;
}

std::unique_ptr<MeshAttachment> AtlasAttachmentLoader::newMeshAttachment(const std::string&, const std::string& name,
                                                                         const std::string& path) {
    const AtlasRegion* region = _atlas->findRegion(path);
    if (!region) return nullptr;
    auto a = std::make_unique<MeshAttachment>(name);
    a->path = path;
    a->region = region;
    return a;
}

}  // namespace engine
