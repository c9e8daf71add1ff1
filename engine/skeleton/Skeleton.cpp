/*
 * Poses bones and slots and turns them into triangles. The constructor builds both lists from the
 * shared data, and after that a change to a local pose reaches the vertices only once
 * updateWorldTransform() has run. Attachments are resolved through the current skin and then the
 * default one. Bounds and draw batches both walk the draw order, and both use the _scratch buffer,
 * so even these const calls must not overlap on one skeleton.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonMath.h"

namespace engine {

// --- Bone ----------------------------------------------------------------------------------

void Bone::setToSetupPose() {
    x = _data->x;
    y = _data->y;
    rotation = _data->rotation;
    scaleX = _data->scaleX;
    scaleY = _data->scaleY;
    shearX = _data->shearX;
    shearY = _data->shearY;
}

void Bone::updateWorldTransform(const Skeleton& skeleton) {
    float sx, cx, sy, cy;
    skeletonmath::sinCosDeg(rotation + shearX, sx, cx);
    // With equal shear the axes stay perpendicular, so one sine and cosine serve both: at 30
    // degrees the x axis is (0.866, 0.5) and the y axis (-0.5, 0.866).
    if (shearX == shearY) {
        // the y axis is the x axis a quarter turn on
        sy = cx;
        cy = -sx;
    } else {
        skeletonmath::sinCosDeg(rotation + 90.f + shearY, sy, cy);
    }
    // Columns are the bone's axes in its parent's space: (la, lc) is x scaled by scaleX, (lb, ld)
    // is y scaled by scaleY.
    float la = cx * scaleX, lb = cy * scaleY, lc = sx * scaleX, ld = sy * scaleY;
    if (!_parent) {
        _a = la; _b = lb; _c = lc; _d = ld;
        _worldX = x + skeleton.x;
        _worldY = y + skeleton.y;
        return;
    }
    const Bone& p = *_parent;
    // The position goes through the parent's full matrix in every mode; the transform mode only
    // affects the axes below.
    _worldX = p._a * x + p._b * y + p._worldX;
    _worldY = p._c * x + p._d * y + p._worldY;
    // Here the bone moves with its parent but keeps its own rotation and scale.
    if (_data->transformMode == TransformMode::OnlyTranslation) {
        _a = la; _b = lb; _c = lc; _d = ld;
        return;
    }
    // Parent matrix times local matrix; the parent's values must already be this frame's.
    _a = p._a * la + p._b * lc;
    _b = p._a * lb + p._b * ld;
    _c = p._c * la + p._d * lc;
    _d = p._c * lb + p._d * ld;
}

float Bone::getWorldRotationX() const { return static_cast<float>(std::atan2(_c, _a) * 57.29577951308232); }
float Bone::getWorldScaleX() const { return std::sqrt(_a * _a + _c * _c); }
float Bone::getWorldScaleY() const { return std::sqrt(_b * _b + _d * _d); }

// --- Skeleton --------------------------------------------------------------------------------

Skeleton::Skeleton(SkeletonData* data) : _data(data ? data : SkeletonData::create()) {
    const auto& bones = _data->getBones();
    // Children keep pointers to earlier elements, so the vector must not reallocate while it is
    // filled. The same holds for the slots, which the draw order points to.
    _bones.reserve(bones.size());
    for (const BoneData& bd : bones) {
        // the reader guarantees parent < index
        Bone* parent = (bd.parent >= 0 && static_cast<size_t>(bd.parent) < _bones.size())
                           ? &_bones[static_cast<size_t>(bd.parent)]
                           : nullptr;
        _bones.emplace_back(bd, parent);
    }
    const auto& slots = _data->getSlots();
    _slots.reserve(slots.size());
    for (const SlotData& sd : slots) _slots.emplace_back(sd, _bones[static_cast<size_t>(sd.bone)]);
    _drawOrder.reserve(_slots.size());
    for (Slot& s : _slots) _drawOrder.push_back(&s);
    // Needs _drawOrder at full size, since it assigns by index. Bones already took their set-up
    // pose in their constructor.
    setSlotsToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) {
    for (Bone& b : _bones)
        if (b.getData().name == name) return &b;
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) {
    for (Slot& s : _slots)
        if (s.getData().name == name) return &s;
    return nullptr;
}

bool Skeleton::setSkin(const std::string& name) {
    Skin* skin = _data->findSkin(name);
    if (!skin) return false;
    if (skin == _skin) return true;
    // For each slot, find the key its attachment goes by, then show the new skin's attachment for
    // that key. A slot without such a key, or whose key the new skin lacks, keeps what it shows.
    for (Slot& slot : _slots) {
        int index = slot.getData().index;
        std::string key;
        bool haveKey = false;
        if (_skin) {
            // The slot stores only a pointer, so the key is recovered by searching the old skin
            // for that attachment. One that came from the default skin is not found here and
            // stays.
            for (auto& e : _skin->getEntries())
                if (e.slot == index && e.attachment.get() == slot.getAttachment()) {
                    key = e.key;
                    haveKey = true;
                    break;
                }
        } else if (!slot.getData().attachmentName.empty()) {
            // With no skin chosen before, the set-up name is the key, whatever the slot shows at
            // the moment.
            key = slot.getData().attachmentName;
            haveKey = true;
        }
        if (!haveKey) continue;
        if (Attachment* a = skin->getAttachment(index, key)) slot.setAttachment(a);
    }
    _skin = skin;
    return true;
}

const Attachment* Skeleton::getAttachment(int slotIndex, const std::string& key) const {
    if (key.empty()) return nullptr;
    if (_skin)
        if (Attachment* a = _skin->getAttachment(slotIndex, key)) return a;
    if (Skin* d = _data->getDefaultSkin()) return d->getAttachment(slotIndex, key);
    return nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& key) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (key.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    // An unknown key returns false and leaves the slot's present attachment in place.
    const Attachment* a = getAttachment(slot->getData().index, key);
    if (!a) return false;
    slot->setAttachment(a);
    return true;
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : _bones) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < _slots.size(); ++i) _drawOrder[i] = &_slots[i];
    for (Slot& s : _slots) setSlotToSetupPose(s);
}

void Skeleton::setSlotToSetupPose(Slot& slot) {
    slot.color = slot.getData().color;
    // Uses the current skin, so the same slot can get a different attachment after setSkin().
    slot.setAttachment(getAttachment(slot.getData().index, slot.getData().attachmentName));
}

void Skeleton::updateWorldTransform() {
    // Parents sit at lower indices than their children, so one forward pass is enough.
    for (Bone& b : _bones) b.updateWorldTransform(*this);
}

void Skeleton::computeWorldVertices(const Slot& slot, std::vector<float>& out) const {
    const Attachment* a = slot.getAttachment();
    if (!a) {
        out.clear();
        return;
    }
    out.resize(a->getWorldVerticesLength());
    if (!out.empty()) a->computeWorldVertices(slot, *this, out.data());
}

bool Skeleton::computeBounds(const AffineTransform& t, Rect& out) const {
    // The box starts inside out, so the first point sets all four sides. When no vertex is found,
    // out is left untouched.
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = -x0, y1 = -x0;
    bool any = false;
    for (const Slot* slot : _drawOrder) {
        computeWorldVertices(*slot, _scratch);
        for (size_t i = 0; i + 1 < _scratch.size(); i += 2) {
            Vec2 p = t.apply(Vec2(_scratch[i], _scratch[i + 1]));
            x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
            any = true;
        }
    }
    if (any) out = Rect(x0, y0, x1 - x0, y1 - y0);
    return any;
}

void Skeleton::buildDrawBatches(const AffineTransform& t, const Color4F& tint,
                                std::vector<SkeletonDrawBatch>& out) const {
    // batches of the last frame are refilled, so their buffers are not allocated again
    size_t used = 0;
    for (const Slot* slot : _drawOrder) {
        const Attachment* a = slot->getAttachment();
        if (!a) continue;
        Color4F c(tint.r * color.r * slot->color.r * a->color.r, tint.g * color.g * slot->color.g * a->color.g,
                  tint.b * color.b * slot->color.b * a->color.b, tint.a * color.a * slot->color.a * a->color.a);
        // Four alphas are multiplied, so a zero in one of them skips the slot before its vertices
        // are computed.
        if (c.a <= 0.f) continue;
        computeWorldVertices(*slot, _scratch);
        size_t n = _scratch.size() / 2;
        if (n == 0) continue;
        const AtlasPage* page = a->region ? a->region->page : nullptr;
        BlendMode blend = slot->getData().blend;
        // A new batch starts when page or blend changes, or when 16-bit indices would run out:
        // 65530 vertices plus 4 still fit, plus 8 do not. Testing used == 0 first guards out[used
        // - 1].
        if (used == 0 || out[used - 1].page != page || out[used - 1].blend != blend ||
            out[used - 1].vertices.size() + n > 65535) {
            if (used == out.size()) out.emplace_back();
            SkeletonDrawBatch& fresh = out[used++];
            fresh.vertices.clear();
            fresh.indices.clear();
            fresh.page = page;
            fresh.texture = page ? page->getTexture() : nullptr;
            fresh.blend = blend;
        }
        SkeletonDrawBatch& batch = out[used - 1];
        // Triangle indices count from the attachment's own first vertex; base shifts them to its
        // place in the batch, so with 4 vertices already there, 0, 1, 2 become 4, 5, 6.
        auto base = static_cast<uint16_t>(batch.vertices.size());
        const float* uv = a->getUVs();
        for (size_t i = 0; i < n; ++i) {
            Vec2 p = t.apply(Vec2(_scratch[i * 2], _scratch[i * 2 + 1]));
            batch.vertices.push_back({p.x, p.y, uv[i * 2], uv[i * 2 + 1], c});
        }
        const uint16_t* tri = a->getTriangles();
        for (size_t i = 0; i < a->getTriangleIndexCount(); ++i)
            batch.indices.push_back(static_cast<uint16_t>(base + tri[i]));
    }
    // Drops batches left from an earlier frame that needed more of them.
    out.resize(used);
}

}  // namespace engine
