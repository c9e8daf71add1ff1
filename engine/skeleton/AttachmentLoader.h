#pragma once
// Makes the attachments a skeleton file names. The json reader fills in their fields; the loader
// gives them what it alone knows (the atlas region they show).
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/skeleton/Attachment.h"

namespace engine {

class AttachmentLoader : public Ref {
public:
    /// A region attachment showing the region `path`, or nullptr when there is no such region
    /// (the reader then leaves the attachment out and reports it).
    virtual std::unique_ptr<RegionAttachment> newRegionAttachment(const std::string& skin, const std::string& name,
                                                                  const std::string& path) = 0;
    /// A mesh showing the region `path`, or nullptr as above.
    virtual std::unique_ptr<MeshAttachment> newMeshAttachment(const std::string& skin, const std::string& name,
                                                              const std::string& path) = 0;
};

}  // namespace engine
