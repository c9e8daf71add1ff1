#pragma once
// What a slot can show. This runtime draws two kinds: region attachments (a textured
// rectangle placed in its bone's space) and meshes (textured triangles whose vertices follow one
// bone or are weighted over several).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

struct AtlasRegion;
class Bone;
class Skeleton;
class Slot;

enum class AttachmentType { Region, Mesh };

class Attachment {
public:
    virtual ~Attachment() = default;
    AttachmentType getType() const { return _type; }
    const std::string& getName() const { return _name; }

    /// Number of floats computeWorldVertices writes (two per vertex).
    virtual size_t getWorldVerticesLength() const = 0;
    /// Posed vertex positions (x, y pairs) in skeleton space.
    virtual void computeWorldVertices(const Slot& slot, const Skeleton& skeleton, float* out) const = 0;
    /// Texture coordinates in the page (u, v pairs, v down), same order as the vertices.
    virtual const float* getUVs() const = 0;
    /// Triangle list as vertex indices.
    virtual const uint16_t* getTriangles() const = 0;
    virtual size_t getTriangleIndexCount() const = 0;

    std::string path;               ///< atlas region name
    Color4F color;                  ///< multiplies the slot's colour
    const AtlasRegion* region = nullptr;

protected:
    Attachment(AttachmentType type, std::string name) : _type(type), _name(std::move(name)) {}

private:
    AttachmentType _type;
    std::string _name;
};

class RegionAttachment : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(AttachmentType::Region, std::move(name)) {}

    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;

    /// Recomputes the corners in bone space from the fields above and the region.
    void updateOffset();
    /// Recomputes the texture coordinates from the region.
    void updateUVs();
    /// Corner positions in bone space: bottom left, top left, top right, bottom right.
    const float* getOffset() const { return _offset; }

    size_t getWorldVerticesLength() const override { return 8; }
    void computeWorldVertices(const Slot& slot, const Skeleton& skeleton, float* out) const override;
    /// The corners through one bone's world transform.
    void computeWorldVertices(const Bone& bone, float* out) const;
    const float* getUVs() const override { return _uvs; }
    const uint16_t* getTriangles() const override { return kQuadTriangles; }
    size_t getTriangleIndexCount() const override { return 6; }

    static const uint16_t kQuadTriangles[6];

private:
    float _offset[8] = {};
    float _uvs[8] = {};
};

class MeshAttachment : public Attachment {
public:
    explicit MeshAttachment(std::string name) : Attachment(AttachmentType::Mesh, std::move(name)) {}

    /// Texture coordinates within the picture, 0..1 (u, v pairs, v down).
    std::vector<float> regionUVs;
    std::vector<uint16_t> triangles;
    /// Unweighted: x, y per vertex in the slot bone's space. Weighted: per vertex a run of
    /// (x, y, weight) for each bone listed in `bones`.
    std::vector<float> vertices;
    /// Weighted meshes only: per vertex the bone count followed by that many bone indices.
    std::vector<int> bones;
    int hullLength = 0;  ///< floats of the hull outline (two per hull vertex)
    float width = 0, height = 0;

    bool isWeighted() const { return !bones.empty(); }
    size_t getVertexCount() const { return regionUVs.size() / 2; }
    /// Maps the picture coordinates into the page through the region.
    void updateUVs();

    size_t getWorldVerticesLength() const override { return regionUVs.size(); }
    void computeWorldVertices(const Slot& slot, const Skeleton& skeleton, float* out) const override;
    const float* getUVs() const override { return _uvs.data(); }
    const uint16_t* getTriangles() const override { return triangles.data(); }
    size_t getTriangleIndexCount() const override { return triangles.size(); }

private:
    std::vector<float> _uvs;
};

}  // namespace engine
