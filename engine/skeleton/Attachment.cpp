/*
 * Computes what a renderer needs to draw an attachment: page texture coordinates and posed vertex
 * positions. The update methods turn the fields and atlas region into cached values and must be
 * run again after those change. computeWorldVertices then applies the current bone transforms and
 * writes into the caller's buffer, which needs getWorldVerticesLength() floats.
 */
#include "engine/skeleton/Attachment.h"

#include <algorithm>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

namespace engine {

// Two triangles sharing the diagonal from bottom left (0) to top right (2), in the corner order of
// getOffset.
const uint16_t RegionAttachment::kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

void RegionAttachment::updateOffset() {
    // The attachment's width x height stands for the whole original picture; the packed part
    // (blank edges stripped) sits inside it at the region's offset.
    float ow = width, oh = height, pw = width, ph = height, ox = 0, oy = 0;
    if (region) {
        ow = static_cast<float>(region->originalWidth);
        oh = static_cast<float>(region->originalHeight);
        pw = static_cast<float>(region->width);
        ph = static_cast<float>(region->height);
        ox = static_cast<float>(region->offsetX);
        oy = static_cast<float>(region->offsetY);
    }
    // Units per original pixel. With width 100, original width 50, packed width 30, offset 10 and
    // scale 1, rsx is 2, so the quad runs from -50 + 20 = -30 to 30. A zero original size gives 0
    // instead of a division by zero.
    float rsx = ow > 0 ? width / ow * scaleX : 0.f;
    float rsy = oh > 0 ? height / oh * scaleY : 0.f;
    float lx = -width / 2 * scaleX + ox * rsx;
    float ly = -height / 2 * scaleY + oy * rsy;
    float lx2 = lx + pw * rsx;
    float ly2 = ly + ph * rsy;
    float s, c;
    skeletonmath::sinCosDeg(rotation, s, c);
    const float corners[8] = {lx, ly, lx, ly2, lx2, ly2, lx2, ly};
    for (int i = 0; i < 4; ++i) {
        float px = corners[i * 2], py = corners[i * 2 + 1];
        // Rotates about the attachment's own centre first and then moves it to x, y; scale is
        // already in the corners.
        _offset[i * 2] = px * c - py * s + x;
        _offset[i * 2 + 1] = px * s + py * c + y;
    }
}

void RegionAttachment::updateUVs() {
    if (!region) {
        const float full[8] = {0, 1, 0, 0, 1, 0, 1, 1};
        std::copy(full, full + 8, _uvs);
        return;
    }
    // Pairs follow the corner order from bottom left; v grows downwards, so the upright picture's
    // bottom edge uses v2.
    float u = region->u, v = region->v, u2 = region->u2, v2 = region->v2;
    if (region->rotate) {
        // stored a quarter turn counter-clockwise: the picture's top edge runs up the left side
        const float r[8] = {u2, v2, u, v2, u, v, u2, v};
        std::copy(r, r + 8, _uvs);
    } else {
        const float r[8] = {u, v2, u, v, u2, v, u2, v2};
        std::copy(r, r + 8, _uvs);
    }
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* out) const {
    for (int i = 0; i < 4; ++i) {
        Vec2 p = bone.localToWorld(Vec2(_offset[i * 2], _offset[i * 2 + 1]));
        out[i * 2] = p.x;
        out[i * 2 + 1] = p.y;
    }
}

void RegionAttachment::computeWorldVertices(const Slot& slot, const Skeleton&, float* out) const {
    computeWorldVertices(slot.getBone(), out);
}

void MeshAttachment::updateUVs() {
    // May move the buffer, so fetch getUVs() again after this call.
    _uvs.resize(regionUVs.size());
    float u = 0, v = 0, u2 = 1, v2 = 1;
    float ow = 1, oh = 1, pw = 1, ph = 1, ox = 0, oyTop = 0;
    bool rotate = false;
    if (region) {
        u = region->u; v = region->v; u2 = region->u2; v2 = region->v2;
        rotate = region->rotate;
        // A region of zero size keeps the divisors at 1.
        if (region->width > 0 && region->height > 0) {
            ow = static_cast<float>(region->originalWidth);
            oh = static_cast<float>(region->originalHeight);
            pw = static_cast<float>(region->width);
            ph = static_cast<float>(region->height);
            ox = static_cast<float>(region->offsetX);
            // The stored offset counts from the bottom while v counts from the top: original
            // height 100, offset 10 and packed height 60 leave 30 stripped above.
            oyTop = static_cast<float>(region->originalHeight - region->offsetY - region->height);
        }
    }
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        // picture coordinates (v down) to coordinates within the packed part
        float s = (regionUVs[i] * ow - ox) / pw;
        float t = (regionUVs[i + 1] * oh - oyTop) / ph;
        // Rotated pictures swap axes: moving down the picture goes right on the page, and moving
        // right goes up. Its top left (s = 0, t = 0) lands on (u, v2), as in RegionAttachment.
        if (rotate) {
            _uvs[i] = u + t * (u2 - u);
            _uvs[i + 1] = v2 - s * (v2 - v);
        } else {
            _uvs[i] = u + s * (u2 - u);
            _uvs[i + 1] = v + t * (v2 - v);
        }
    }
}

void MeshAttachment::computeWorldVertices(const Slot& slot, const Skeleton& skeleton, float* out) const {
    size_t n = getVertexCount();
    if (!isWeighted()) {
        const Bone& bone = slot.getBone();
        for (size_t i = 0; i < n && i * 2 + 1 < vertices.size(); ++i) {
            Vec2 p = bone.localToWorld(Vec2(vertices[i * 2], vertices[i * 2 + 1]));
            out[i * 2] = p.x;
            out[i * 2 + 1] = p.y;
        }
        return;
    }
    const auto& bonesOf = skeleton.getBones();
    // `b` walks `bones` and `f` walks `vertices`, both across all vertices. Bones {2, 0, 3, 1, 5}
    // mean vertex 0 blends bones 0 and 3 using floats 0 to 5, and vertex 1 follows bone 5 using
    // floats 6 to 8.
    size_t b = 0, f = 0;
    for (size_t i = 0; i < n; ++i) {
        float wx = 0, wy = 0;
        int count = b < bones.size() ? bones[b++] : 0;
        for (int k = 0; k < count && b < bones.size() && f + 2 < vertices.size(); ++k, ++b, f += 3) {
            size_t bi = static_cast<size_t>(bones[b]);
            // Negative indices become huge in the cast and are skipped here as well. The loop step
            // still advances both cursors, so later entries stay aligned.
            if (bi >= bonesOf.size()) continue;
            const Bone& bone = bonesOf[bi];
            Vec2 p = bone.localToWorld(Vec2(vertices[f], vertices[f + 1]));
            // Weights are applied as stored, without normalising: x positions 10 and 20 weighted
            // 0.25 and 0.75 give 17.5.
            wx += p.x * vertices[f + 2];
            wy += p.y * vertices[f + 2];
        }
        out[i * 2] = wx;
        out[i * 2 + 1] = wy;
    }
}

}  // namespace engine
