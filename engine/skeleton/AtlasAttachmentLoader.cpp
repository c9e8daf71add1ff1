/*
 * Creates region and mesh attachments bound to atlas regions, both through one template that looks
 * the region up by path. It sets only the name, path and region; corners and texture coordinates
 * still need the attachment's own update methods.
 */
#include "engine/skeleton/AtlasAttachmentLoader.h"

namespace engine {
namespace {

// A new attachment drawing the atlas region named by its path; none when there is no such region.
template <class T>
std::unique_ptr<T> attachmentOnRegion(const Atlas& atlas, const std::string& name, const std::string& path) {
    const AtlasRegion* region = atlas.findRegion(path);
    if (!region) return nullptr;
    auto a = std::make_unique<T>(name);
    a->path = path;
    // A plain pointer into the atlas, so the atlas must outlive the attachment.
    a->region = region;
    return a;
}

}  // namespace

AtlasAttachmentLoader* AtlasAttachmentLoader::create(Atlas* atlas) {
    // Refusing a null atlas here lets the two creation methods dereference `_atlas` unchecked.
    if (!atlas) return nullptr;
    auto* l = new AtlasAttachmentLoader(atlas);
    l->autorelease();
    return l;
}

std::unique_ptr<RegionAttachment> AtlasAttachmentLoader::newRegionAttachment(const std::string&,
                                                                             const std::string& name,
                                                                             const std::string& path) {
    return attachmentOnRegion<RegionAttachment>(*_atlas, name, path);
}

std::unique_ptr<MeshAttachment> AtlasAttachmentLoader::newMeshAttachment(const std::string&, const std::string& name,
                                                                         const std::string& path) {
    return attachmentOnRegion<MeshAttachment>(*_atlas, name, path);
}

}  // namespace engine
