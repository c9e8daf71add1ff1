#pragma once
// Attachment loader backed by an atlas: attachments show the atlas region of their path. The
// loader keeps its atlas alive, and skeleton data read with the loader keeps the loader alive.
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentLoader.h"

namespace engine {

class AtlasAttachmentLoader : public AttachmentLoader {
public:
    /// Autoreleased; nullptr without an atlas.
    static AtlasAttachmentLoader* create(Atlas* atlas);
    Atlas* getAtlas() const { return _atlas.get(); }

    std::unique_ptr<RegionAttachment> newRegionAttachment(const std::string& skin, const std::string& name,
                                                          const std::string& path) override;
    std::unique_ptr<MeshAttachment> newMeshAttachment(const std::string& skin, const std::string& name,
                                                      const std::string& path) override;

private:
    explicit AtlasAttachmentLoader(Atlas* atlas) : _atlas(atlas) {}
    RefPtr<Atlas> _atlas;
};

}  // namespace engine
