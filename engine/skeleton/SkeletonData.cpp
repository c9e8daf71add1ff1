/*
 * Looks up the parts of a loaded skeleton by name or key, and adds and removes skin attachments.
 * Every lookup is a linear scan that stops at the first match, so a later item with the same name
 * is reached only by its index or by walking the list. A failed lookup gives nullptr or -1. The
 * pointers handed out are borrowed from containers that the skeleton or skin owns.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace {

// The index of the first item of that name; -1 when there is none.
template <class T>
int indexNamed(const std::vector<T>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

template <class T>
const T* itemNamed(const std::vector<T>& items, const std::string& name) {
    int i = indexNamed(items, name);
    return i < 0 ? nullptr : &items[static_cast<size_t>(i)];
}

}  // namespace

void Skin::addAttachment(int slotIndex, const std::string& key, std::unique_ptr<Attachment> attachment) {
    // A refused attachment is destroyed on return, because the by-value parameter owns it.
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
            // The entry owns the attachment, so erasing it also destroys it and leaves the
            // caller's pointer dangling. The iterator is invalid from here on, hence the immediate
            // return.
            _entries.erase(it);
            return;
        }
}

SkeletonData* SkeletonData::create() {
    // The pool takes over the reference from new, so a caller that keeps the object needs a
    // reference of its own.
    auto* d = new SkeletonData();
    d->autorelease();
    return d;
}

const BoneData* SkeletonData::findBone(const std::string& name) const { return itemNamed(_bones, name); }

int SkeletonData::findBoneIndex(const std::string& name) const { return indexNamed(_bones, name); }

const SlotData* SkeletonData::findSlot(const std::string& name) const { return itemNamed(_slots, name); }

int SkeletonData::findSlotIndex(const std::string& name) const { return indexNamed(_slots, name); }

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
