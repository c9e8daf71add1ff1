#include "engine/skeleton/SkeletonData.h"

namespace engine {

void Skin::addAttachment(int slotIndex, const std::string& key, std::unique_ptr<Attachment> attachment) {
    if (!attachment || getAttachment(slotIndex, key)) return;
    _entries.push_back({slotIndex, key, std::move(attachment)});
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& key) const {
    for (auto& e : _entries)
        if (e.slot == slotIndex && e.key == key) return e.attachment.get();
    return nullptr;
}

void Skin::removeAttachment(const Attachment* attachment) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it)
        if (it->attachment.get() == attachment) {
            _entries.erase(it);
            return;
        }
}

SkeletonData* SkeletonData::create() {
    auto* d = new SkeletonData();
    d->autorelease();
    return d;
}

const BoneData* SkeletonData::findBone(const std::string& name) const {
    int i = findBoneIndex(name);
    return i < 0 ? nullptr : &_bones[static_cast<size_t>(i)];
}

int SkeletonData::findBoneIndex(const std::string& name) const {
    for (size_t i = 0; i < _bones.size(); ++i)
        if (_bones[i].name == name) return static_cast<int>(i);
    return -1;
}

const SlotData* SkeletonData::findSlot(const std::string& name) const {
    int i = findSlotIndex(name);
    return i < 0 ? nullptr : &_slots[static_cast<size_t>(i)];
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    for (size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].name == name) return static_cast<int>(i);
    return -1;
}

Skin* SkeletonData::findSkin(const std::string& name) const {
    for (auto& s : _skins)
        if (s->getName() == name) return s.get();
    return nullptr;
}

SkeletonAnimation* SkeletonData::findAnimation(const std::string& name) const {
    for (auto& a : _animations)
        if (a->getName() == name) return a.get();
    return nullptr;
}

}  // namespace engine
