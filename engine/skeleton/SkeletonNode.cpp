/*
 * Poses a skeleton from its animation tracks and hands the result to the renderer as textured
 * triangles, or draws a labelled box when there is no data. The factories all go through
 * initWithData(), which builds the skeleton and animation state that the other methods use without
 * a null check. Each update() leaves fresh world transforms behind, and draw() and
 * getBoundingBox() work from those. listDrawResources() and buildAhead() let textures and the
 * box's label be prepared before the first draw.
 */
#include "engine/skeleton/SkeletonNode.h"

#include "engine/render/UploadAhead.h"
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {
namespace {

// Page pictures come from the texture cache (a missing one draws as the placeholder picture).
RefPtr<Ref> loadPageTexture(const AtlasPage& page) {
    Texture2D* t = TextureCache::getInstance()->addImage(page.path);
    if (!t) return nullptr;
    // The filter is set on the cached texture itself, so it also applies to whatever else draws
    // the same picture.
    if (page.magFilter == AtlasFilter::Nearest)
        t->setAliasTexParameters();
    else
        t->setAntiAliasTexParameters();
    return RefPtr<Ref>(t);
}

void installPageLoader() {
    // Runs for every node made; the test keeps a loader that was set earlier.
    if (!Atlas::getDefaultTextureLoader()) Atlas::setDefaultTextureLoader(&loadPageTexture);
}

// Slot blend modes for premultiplied colours.
BlendFunc blendFor(BlendMode mode) {
    // The colours already carry their alpha, so Additive and Screen take the source at ONE; GL's
    // SRC_ALPHA would apply the alpha twice.
    switch (mode) {
        case BlendMode::Additive: return {GLBlend::ONE, GLBlend::ONE};
        case BlendMode::Multiply: return {GLBlend::DST_COLOR, GLBlend::ONE_MINUS_SRC_ALPHA};
        case BlendMode::Screen: return {GLBlend::ONE, GLBlend::ONE_MINUS_SRC_COLOR};
        case BlendMode::Normal: break;
    }
    return BlendFunc::ALPHA_PREMULTIPLIED;
}

uint8_t unitToByte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.f, 1.f) * 255.f)); }

// Must stay the same box that drawPlaceholder() paints, since getBoundingBox() reports this one.
Rect placeholderBox() {
    return Rect(-SkeletonNode::kPlaceholderWidth / 2, 0.f, SkeletonNode::kPlaceholderWidth,
                SkeletonNode::kPlaceholderHeight);
}

}  // namespace

void SkeletonNode::initWithData(SkeletonData* data, bool ownsData, const std::string& placeholderText) {
    installPageLoader();
    _placeholder = data == nullptr;
    // Null data is never owned, whatever the caller passed; createWithFile() passes true even
    // after a failed read.
    _ownsData = data != nullptr && ownsData;
    _placeholderText = placeholderText;
    // an empty skeleton stands in for missing data so that every call below stays valid
    _skeleton = std::make_unique<Skeleton>(data);
    // Takes the data from the skeleton because the argument may be null, so the skeleton has to be
    // built first.
    _state = std::make_unique<AnimationState>(_skeleton->getData());
}

// The node comes back autoreleased: the caller has to retain it or add it to a parent to keep it.
SkeletonNode* SkeletonNode::createWithData(SkeletonData* data, bool ownsData) {
    auto* n = new SkeletonNode();
    n->initWithData(data, ownsData, "no skeleton data");
    n->autorelease();
    return n;
}

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                           float scale) {
    Atlas* atlas = Atlas::createFromFile(atlasFile);
    if (!atlas) {
        countStandIn(StandIn::Skeleton, skeletonFile);
        auto* n = new SkeletonNode();
        n->initWithData(nullptr, false, atlasFile);
        n->autorelease();
        return n;
    }
    return createWithFile(skeletonFile, atlas, scale);
}

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile, Atlas* atlas, float scale) {
    auto* n = new SkeletonNode();
    SkeletonData* data = nullptr;
    if (atlas) {
        // The data is autoreleased, or null after a failed read, in which case initWithData()
        // makes the placeholder.
        data = SkeletonJson(AtlasAttachmentLoader::create(atlas)).setScale(scale).readSkeletonDataFile(skeletonFile);
    } else {
        countStandIn(StandIn::Skeleton, skeletonFile);
        logWarnOnce("skeleton-no-atlas:" + skeletonFile, "SkeletonNode: no atlas for \"%s\"", skeletonFile.c_str());
    }
    n->initWithData(data, true, skeletonFile);
    // listDrawResources() finds the pages through this reference; a node from createWithData() has
    // none and lists no textures.
    n->_atlas = atlas;
    n->autorelease();
    return n;
}

// --- animation ----------------------------------------------------------------------------------

TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    return _state->setAnimation(track, name, loop);
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return _state->addAnimation(track, name, loop, delay);
}

void SkeletonNode::clearTracks() { _state->clearTracks(); }
void SkeletonNode::clearTrack(int track) { _state->clearTrack(track); }
TrackEntry* SkeletonNode::getCurrent(int track) const { return _state->getCurrent(track); }
SkeletonAnimation* SkeletonNode::findAnimation(const std::string& name) const {
    return _skeleton->getData()->findAnimation(name);
}
void SkeletonNode::setTimeScale(float s) { _state->setTimeScale(s); }
float SkeletonNode::getTimeScale() const { return _state->getTimeScale(); }

// --- pose ---------------------------------------------------------------------------------------

Bone* SkeletonNode::findBone(const std::string& name) const { return _skeleton->findBone(name); }
Slot* SkeletonNode::findSlot(const std::string& name) const { return _skeleton->findSlot(name); }
bool SkeletonNode::setSkin(const std::string& name) { return _skeleton->setSkin(name); }
bool SkeletonNode::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return _skeleton->setAttachment(slotName, attachmentName);
}

// World transforms are recomputed at once, so a draw or bounds query before the next update()
// already sees the set-up pose.
void SkeletonNode::setToSetupPose() {
    _skeleton->setToSetupPose();
    _skeleton->updateWorldTransform();
}

void SkeletonNode::setBonesToSetupPose() {
    _skeleton->setBonesToSetupPose();
    _skeleton->updateWorldTransform();
}

// Slots do not move bones, so the world transforms stay valid.
void SkeletonNode::setSlotsToSetupPose() { _skeleton->setSlotsToSetupPose(); }
void SkeletonNode::updateWorldTransform() { _skeleton->updateWorldTransform(); }

// --- node ---------------------------------------------------------------------------------------

void SkeletonNode::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonNode::update(float dt) {
    // The order matters: times advance, the tracks then write the bones' pose, and world
    // transforms follow from it. Bones changed by hand before this call may be overwritten by
    // apply().
    _state->update(dt);
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
}

Rect SkeletonNode::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    Rect r;
    // The bounds are computed through the node's own transform, which puts them in the parent's
    // space.
    if (_skeleton->computeBounds(t, r)) return r;
    return t.apply(placeholderBox());
}

void SkeletonNode::buildDrawBatches(const AffineTransform& transform, std::vector<SkeletonDrawBatch>& out) const {
    Color4F tint(getDisplayedColor(), getDisplayedOpacity() / 255.f);
    _skeleton->buildDrawBatches(transform, tint, out);
}

void SkeletonNode::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    if (!renderer) return;
    const float g = Renderer::globalZOf(this);
    if (_placeholder) {
        drawPlaceholder(renderer, transform, g);
        return;
    }
    // Vertices stay in node space because drawTriangles() gets the transform; passing it here too
    // would apply it twice.
    buildDrawBatches(AffineTransform::IDENTITY, _batches);
    for (const SkeletonDrawBatch& batch : _batches) {
        auto* texture = dynamic_cast<Texture2D*>(batch.texture);
        if (!texture || batch.vertices.empty() || batch.indices.empty()) continue;  // a page without a picture
        // One buffer serves every batch and is overwritten by the next, so the renderer must not
        // keep the pointer after the call.
        _vertices.resize(batch.vertices.size());
        for (size_t i = 0; i < batch.vertices.size(); ++i) {
            const SkeletonVertex& v = batch.vertices[i];
            // Colour is multiplied by the clamped alpha to suit blendFor(): (1, 0.5, 0) at alpha
            // 0.5 becomes bytes 128, 64, 0, 128.
            float a = std::clamp(v.color.a, 0.f, 1.f);
            _vertices[i] = {v.x, v.y, v.u, v.v,
                            Color4B(unitToByte(v.color.r * a), unitToByte(v.color.g * a), unitToByte(v.color.b * a),
                                    unitToByte(a))};
        }
        DrawState s;
        s.texture = texture;
        s.blend = blendFor(batch.blend);
        s.globalZ = g;
        renderer->drawTriangles(transform, _vertices.data(), _vertices.size(), batch.indices.data(),
                                batch.indices.size(), s);
    }
    (void)flags;
}

void SkeletonNode::drawPlaceholder(Renderer* renderer, const AffineTransform& transform, float g) {
    // a tinted box with a frame, standing on the origin, with the name of what is missing
    AffineTransform box = transform.translated(-kPlaceholderWidth / 2, 0.f);
    uint8_t a = getDisplayedOpacity();
    // The fill is fainter than the frame and fades with the node: opacity 255 gives alpha 96, and
    // 128 gives 48.
    renderer->drawSolidRect(box, Size(kPlaceholderWidth, kPlaceholderHeight),
                            Color4B(200, 60, 160, static_cast<uint8_t>(a * 96 / 255)), g);
    const float w = 6.f;
    Color4B frame(200, 60, 160, a);
    renderer->drawSolidRect(box, Size(kPlaceholderWidth, w), frame, g);
    renderer->drawSolidRect(box.translated(0, kPlaceholderHeight - w), Size(kPlaceholderWidth, w), frame, g);
    renderer->drawSolidRect(box, Size(w, kPlaceholderHeight), frame, g);
    renderer->drawSolidRect(box.translated(kPlaceholderWidth - w, 0), Size(w, kPlaceholderHeight), frame, g);
    Label* label = placeholderLabel();
    if (!label) return;
    label->setOpacity(a);
    // The label is not added as a child, so its opacity and its place relative to the node are
    // passed on by hand.
    label->draw(renderer, transform.concat(label->getNodeToParentTransform()), 0);
}

Label* SkeletonNode::placeholderLabel() {
    if (_placeholderText.empty()) return nullptr;
    if (!_placeholderLabel) {
        std::string name = _placeholderText;
        size_t slash = name.find_last_of('/');
        // "ui/hero.json" is shown as "hero.json"; a name ending in a slash stays whole, so the
        // label never becomes empty.
        if (slash != std::string::npos && slash + 1 < name.size()) name = name.substr(slash + 1);
        _placeholderLabel = Label::createWithSystemFont(name, "DejaVu Sans", 36, Size(kPlaceholderWidth - 40, 0),
                                                        TextHAlignment::CENTER, TextVAlignment::CENTER);
        _placeholderLabel->setPosition(0, kPlaceholderHeight / 2);
    }
    return _placeholderLabel.get();
}

void SkeletonNode::listDrawResources(DrawResources& out) {
    if (_placeholder) {
        if (_placeholderText.empty()) return;
        if (_placeholderLabel)
            _placeholderLabel->listDrawResources(out);
        else
            out.addBuild(this);
        return;
    }
    // Pages not read yet are read by the first draw (a missing one logs then, as always).
    if (!_atlas) return;
    for (size_t i = 0; i < _atlas->getPageCount(); ++i) {
        const AtlasPage& page = _atlas->getPage(i);
        if (page.isTextureLoaded()) out.add(dynamic_cast<Texture2D*>(page.getTexture()));
    }
}

// Returns true only when it built the label; a second call finds it made and returns false.
bool SkeletonNode::buildAhead() {
    if (!_placeholder || _placeholderText.empty() || _placeholderLabel) return false;
    placeholderLabel()->buildAhead();  // made and rasterised: one piece
    return true;
}

}  // namespace engine
