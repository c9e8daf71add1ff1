#pragma once
// A node that shows an animated skeleton. It owns its skeleton instance and animation state; the
// SkeletonData may be shared with other nodes (a skeleton-data cache keeps it) or belong to the
// node alone. The node is updated every frame while it runs (its per-frame update advances the
// animation state, poses the skeleton and updates the world transforms), draws its attachments
// with its children like any node, and runs actions like any node.
//
// The skeleton's root stands at the node's origin; skeleton space is y up, as node space is.
// Attachments are drawn as textured triangles, one renderer command per run of slots that
// share an atlas page and a blend mode, with the slot colour (its alpha included) times the
// node's displayed colour and opacity. Page pictures come from the texture cache unless the
// atlas was given a loader of its own (a missing picture shows as the placeholder picture).
//
// When the files are missing or damaged the node is a placeholder: an empty skeleton with no
// animations (every duration is 0, every look-up finds nothing), drawn as a labelled
// 500 x 1400 box standing on its origin, whose bounding box is that box. The reader that failed
// has logged one line naming the file.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

class SkeletonNode : public Node {
public:
    /// The placeholder's box: 500 x 1400, centred on x = 0, from y = 0 up.
    static constexpr float kPlaceholderWidth = 500.f;
    static constexpr float kPlaceholderHeight = 1400.f;

    /// Reads the atlas and the skeleton file and owns what it read. Never nullptr: a missing or
    /// damaged file gives the placeholder.
    static SkeletonNode* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                        float scale = 1.f);
    /// Reads the skeleton file with an atlas already read (the node keeps the atlas alive).
    static SkeletonNode* createWithFile(const std::string& skeletonFile, Atlas* atlas, float scale = 1.f);
    /// A node over data read before. The node always holds a reference to the data, so shared
    /// data stays valid while any node uses it. `ownsData` marks data made for this node alone
    /// (it goes when the node goes, unless someone else holds it). nullptr data gives the
    /// placeholder.
    static SkeletonNode* createWithData(SkeletonData* data, bool ownsData = false);

    bool isPlaceholder() const { return _placeholder; }
    /// Text shown on the placeholder box (the file that could not be read).
    const std::string& getPlaceholderText() const { return _placeholderText; }
    bool ownsSkeletonData() const { return _ownsData; }

    Skeleton* getSkeleton() const { return _skeleton.get(); }
    AnimationState* getState() const { return _state.get(); }
    SkeletonData* getSkeletonData() const { return _skeleton->getData(); }

    // --- animation ------------------------------------------------------------------------------
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    void clearTracks();
    void clearTrack(int track = 0);
    TrackEntry* getCurrent(int track = 0) const;
    /// Exact, case-sensitive, first in file order; nullptr when absent.
    SkeletonAnimation* findAnimation(const std::string& name) const;
    void setTimeScale(float s);
    float getTimeScale() const;

    // --- pose ---------------------------------------------------------------------------------------
    Bone* findBone(const std::string& name) const;
    /// First slot of that name, or nullptr. Its colour (alpha included) tints its attachment.
    Slot* findSlot(const std::string& name) const;
    bool setSkin(const std::string& name);
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// Recomputes bone world transforms (after changing bones by hand).
    void updateWorldTransform();

    // --- node -------------------------------------------------------------------------------------
    void onEnter() override;
    /// Advances the animation state by dt, poses the skeleton, updates world transforms.
    void update(float dt) override;
    /// Box in the parent's space of every attachment shown now; the placeholder box when the
    /// skeleton shows none.
    Rect getBoundingBox() const override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    void listDrawResources(DrawResources& out) override;
    bool buildAhead() override;

    /// What draw() hands the renderer: textured triangles per page and blend, positions through
    /// `transform`, colours tinted by the node's displayed colour and opacity.
    void buildDrawBatches(const AffineTransform& transform, std::vector<SkeletonDrawBatch>& out) const;

protected:
    SkeletonNode() = default;
    void initWithData(SkeletonData* data, bool ownsData, const std::string& placeholderText);
    void drawPlaceholder(Renderer* renderer, const AffineTransform& transform, float globalZ);
    /// The placeholder's text (made on first use); nullptr when it has none.
    Label* placeholderLabel();

private:
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    RefPtr<Atlas> _atlas;
    bool _placeholder = false;
    bool _ownsData = false;
    std::string _placeholderText;
    std::vector<SkeletonDrawBatch> _batches;
    std::vector<Vertex> _vertices;       // one batch as the renderer takes it
    RefPtr<Label> _placeholderLabel;     // the placeholder's text, drawn with the box
};

}  // namespace engine
