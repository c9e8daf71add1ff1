#pragma once
// A posable skeleton made from shared SkeletonData: its own bones with local pose and world
// transform, its own slots with colour and attachment, and its draw order.
//
// World space is the skeleton's own: y up, angles in degrees counter-clockwise, the root bones
// placed relative to the skeleton's position (the owning node's origin).
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton;
struct AtlasPage;

class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : _data(&data), _parent(parent) { setToSetupPose(); }
    const BoneData& getData() const { return *_data; }
    Bone* getParent() const { return _parent; }

    void setToSetupPose();
    /// World transform from the local pose and the parent's world transform (parents first).
    void updateWorldTransform(const Skeleton& skeleton);

    /// Local pose.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;

    /// World transform: (x, y) in bone space maps to (a x + b y + worldX, c x + d y + worldY).
    float getA() const { return _a; }
    float getB() const { return _b; }
    float getC() const { return _c; }
    float getD() const { return _d; }
    float getWorldX() const { return _worldX; }
    float getWorldY() const { return _worldY; }
    /// Degrees of the bone's x axis in world space.
    float getWorldRotationX() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    Vec2 localToWorld(const Vec2& local) const {
        return {_a * local.x + _b * local.y + _worldX, _c * local.x + _d * local.y + _worldY};
    }

private:
    const BoneData* _data;
    Bone* _parent;
    float _a = 1, _b = 0, _c = 0, _d = 1, _worldX = 0, _worldY = 0;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : _data(&data), _bone(&bone) {}
    const SlotData& getData() const { return *_data; }
    Bone& getBone() const { return *_bone; }

    /// Colour (r, g, b, a, each 0..1) the slot's attachment is tinted with; alpha fades it.
    Color4F color;
    const Attachment* getAttachment() const { return _attachment; }
    void setAttachment(const Attachment* a) { _attachment = a; }

private:
    const SlotData* _data;
    Bone* _bone;
    const Attachment* _attachment = nullptr;
};

/// Everything one slot contributes to a frame: textured triangles with their colours.
struct SkeletonVertex {
    float x, y;  ///< position after the transform given to the builder
    float u, v;  ///< page texture coordinates, v down
    Color4F color;  ///< straight (not premultiplied) colour
};

struct SkeletonDrawBatch {
    Ref* texture = nullptr;  ///< the page texture (nullptr when the page has none)
    const AtlasPage* page = nullptr;
    BlendMode blend = BlendMode::Normal;
    std::vector<SkeletonVertex> vertices;
    std::vector<uint16_t> indices;
};

class Skeleton {
public:
    explicit Skeleton(SkeletonData* data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return _data.get(); }
    std::vector<Bone>& getBones() { return _bones; }
    const std::vector<Bone>& getBones() const { return _bones; }
    std::vector<Slot>& getSlots() { return _slots; }
    const std::vector<Slot>& getSlots() const { return _slots; }
    /// Slots in the order they are drawn (the set-up order; draw-order keys are not applied).
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }

    Bone* findBone(const std::string& name);
    /// First slot of exactly that name, or nullptr.
    Slot* findSlot(const std::string& name);

    /// Chooses the skin searched before the default skin (nullptr: the default skin only).
    /// Slots showing an attachment of the old skin switch to the new skin's attachment of the
    /// same key when it has one.
    bool setSkin(const std::string& name);
    Skin* getSkin() const { return _skin; }
    /// Attachment for (slot, key) from the skin, then the default skin; nullptr when none.
    const Attachment* getAttachment(int slotIndex, const std::string& key) const;
    /// Shows the attachment `key` on the slot (empty key: nothing). False when either is unknown.
    bool setAttachment(const std::string& slotName, const std::string& key);

    void setToSetupPose() { setBonesToSetupPose(); setSlotsToSetupPose(); }
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void setSlotToSetupPose(Slot& slot);
    /// World transforms of every bone, parents first.
    void updateWorldTransform();

    /// Where the root bones stand (the node's origin by default).
    float x = 0, y = 0;
    /// Tints the whole skeleton.
    Color4F color;

    /// Posed vertex positions (x, y pairs, skeleton space) of a slot's attachment; empty when the
    /// slot shows nothing.
    void computeWorldVertices(const Slot& slot, std::vector<float>& out) const;
    /// Axis-aligned box, after `transform`, of every attachment shown; false when none is shown.
    bool computeBounds(const AffineTransform& transform, Rect& out) const;
    /// Textured triangles of every visible attachment in draw order, positions through
    /// `transform`, colours multiplied by `tint`. Consecutive slots with one texture and blend
    /// share a batch. Slots whose colour is fully transparent are left out.
    void buildDrawBatches(const AffineTransform& transform, const Color4F& tint,
                          std::vector<SkeletonDrawBatch>& out) const;

private:
    RefPtr<SkeletonData> _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<Slot*> _drawOrder;
    Skin* _skin = nullptr;
    mutable std::vector<float> _scratch;
};

}  // namespace engine
