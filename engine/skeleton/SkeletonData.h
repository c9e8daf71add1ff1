#pragma once
// The set-up data of a skeleton, read once and shared by every skeleton made from it: bones
// (parents first), slots in set-up draw order, skins with their attachments, and animations.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/Attachment.h"

namespace engine {

enum class BlendMode { Normal, Additive, Multiply, Screen };

/// How a bone takes its parent's transform.
enum class TransformMode { Normal, OnlyTranslation };

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;  ///< index of the parent bone (always lower than index), -1 for a root
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color4F color;
    std::string attachmentName;  ///< empty: no attachment in the set-up pose
    BlendMode blend = BlendMode::Normal;
};

class Skin {
public:
    explicit Skin(std::string name) : _name(std::move(name)) {}
    const std::string& getName() const { return _name; }
    /// Adds an attachment under (slot, key). A repeated key keeps the first.
    void addAttachment(int slotIndex, const std::string& key, std::unique_ptr<Attachment> attachment);
    /// Attachment under (slot, key), or nullptr.
    Attachment* getAttachment(int slotIndex, const std::string& key) const;
    /// Removes and destroys that attachment (no-op when it is not in this skin).
    void removeAttachment(const Attachment* attachment);
    struct Entry {
        int slot;
        std::string key;
        std::unique_ptr<Attachment> attachment;
    };
    const std::vector<Entry>& getEntries() const { return _entries; }

private:
    std::string _name;
    std::vector<Entry> _entries;
};

class SkeletonData : public Ref {
public:
    /// An empty skeleton: no bones, slots, skins or animations.
    static SkeletonData* create();

    const std::string& getName() const { return _name; }
    void setName(const std::string& n) { _name = n; }
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    const std::string& getVersion() const { return _version; }

    const std::vector<BoneData>& getBones() const { return _bones; }
    const std::vector<SlotData>& getSlots() const { return _slots; }
    const std::vector<std::unique_ptr<Skin>>& getSkins() const { return _skins; }
    const std::vector<std::unique_ptr<SkeletonAnimation>>& getAnimations() const { return _animations; }
    /// The skin named "default" (nullptr when the file has none).
    Skin* getDefaultSkin() const { return _defaultSkin; }

    const BoneData* findBone(const std::string& name) const;
    int findBoneIndex(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    /// First animation of exactly that name (case-sensitive) in file order, or nullptr.
    SkeletonAnimation* findAnimation(const std::string& name) const;

    /// Keeps an object the attachments depend on (the attachment loader and its atlas) alive
    /// for as long as this data lives.
    void keepAlive(Ref* r) { if (r) _keepAlive.emplace_back(r); }

private:
    friend class SkeletonJsonReader;
    SkeletonData() = default;

    std::string _name;
    std::string _version;
    float _width = 0, _height = 0;
    std::vector<BoneData> _bones;
    std::vector<SlotData> _slots;
    std::vector<std::unique_ptr<Skin>> _skins;
    Skin* _defaultSkin = nullptr;
    std::vector<std::unique_ptr<SkeletonAnimation>> _animations;
    std::vector<RefPtr<Ref>> _keepAlive;
};

}  // namespace engine
