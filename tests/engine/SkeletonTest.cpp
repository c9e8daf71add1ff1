// Skeleton runtime: atlas and json readers, posing, animation tracks, the node and its
// placeholder. Every fixture file is written by the tests into a fresh temporary folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"
#include "tests/support/Headless.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// --- fixture files ---------------------------------------------------------------------------

const char* const kAtlas = R"(
hero.png
size: 256,128
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 64, 128
  orig: 64, 128
  offset: 0, 0
  index: -1
head
  rotate: false
  xy: 64, 0
  size: 60, 40
  orig: 64, 48
  offset: 2, 4
  index: -1
mouth
  rotate: true
  xy: 128, 0
  size: 32, 16
  orig: 32, 16
  offset: 0, 0
  index: -1
mouth_open
  rotate: false
  xy: 160, 0
  size: 32, 24
  orig: 32, 24
  offset: 0, 0
  index: -1
arm
  rotate: false
  xy: 192, 0
  size: 40, 20
  orig: 40, 20
  offset: 0, 0
  index: 3
  split: 1, 2, 3, 4
  pad: 0, 1, 0, 1

hero2.png
size: 64,64
format: RGBA8888
filter: Nearest,Nearest
repeat: xy
hat
  rotate: false
  xy: 0, 32
  size: 64, 32
  orig: 64, 32
  offset: 0, 0
  index: -1
)";

// Bones: root; hip at (10, 100); head on the hip at (0, 200) turned 30 degrees; arm on the hip at
// (50, 150) with x scale 2. "Idle" lasts 1.5 s, "Lipsing" 0.4 s.
const char* const kSkeleton = R"({
"skeleton": { "hash": "fixture", "spine": "3.7.94", "width": 200, "height": 400 },
"bones": [
  { "name": "root" },
  { "name": "hip", "parent": "root", "x": 10, "y": 100 },
  { "name": "head", "parent": "hip", "y": 200, "rotation": 30 },
  { "name": "arm", "parent": "hip", "x": 50, "y": 150, "scaleX": 2 }
],
"slots": [
  { "name": "body", "bone": "hip", "attachment": "body" },
  { "name": "arm", "bone": "arm", "attachment": "arm", "blend": "additive" },
  { "name": "head", "bone": "head", "attachment": "head", "color": "ffffffcc" },
  { "name": "mouth", "bone": "head", "attachment": "mouth" }
],
"skins": { "default": {
  "body": { "body": { "y": 64, "width": 64, "height": 128 } },
  "arm": { "arm": { "type": "mesh", "uvs": [ 0, 1, 0, 0, 1, 0, 1, 1 ], "triangles": [ 0, 1, 2, 2, 3, 0 ],
                    "vertices": [ 0, -10, 0, 10, 40, 10, 40, -10 ], "hull": 4, "width": 40, "height": 20 } },
  "head": { "head": { "width": 64, "height": 48 } },
  "mouth": { "mouth": { "y": -10, "width": 32, "height": 16 },
             "mouth_open": { "y": -10, "width": 32, "height": 24 } }
} },
"animations": {
  "Idle": {
    "bones": {
      "head": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1.5, "angle": 90 } ] },
      "hip": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 0.5, "x": 20, "y": 0, "curve": "stepped" },
                              { "time": 1.5, "x": 40, "y": 10 } ] },
      "arm": { "scale": [ { "time": 0.25, "x": 1, "y": 1 }, { "time": 1.25, "x": 2, "y": 0.5 } ],
               "shear": [ { "time": 0, "x": 0, "y": 0 }, { "time": 1, "x": 10, "y": 20 } ] }
    },
    "slots": { "body": { "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "00000000" } ] } }
  },
  "Lipsing": {
    "bones": {
      "head": { "rotate": [ { "time": 0, "angle": 170 }, { "time": 0.4, "angle": -170 } ] },
      "hip": { "translate": [ { "time": 0, "x": 0, "curve": [ 0, 1, 0, 1 ] }, { "time": 0.4, "x": 100 } ] }
    },
    "slots": { "mouth": { "attachment": [ { "time": 0, "name": "mouth_open" }, { "time": 0.2, "name": "mouth" },
                                          { "time": 0.3, "name": null } ] } }
  }
}
})";

// The 3.8 layout: skins as an array, curves as curve/c2/c3/c4, a weighted mesh over bones a and b
// and a linked mesh in a second skin.
const char* const kSkeleton38 = R"({
"skeleton": { "spine": "3.8.99" },
"bones": [ { "name": "root" }, { "name": "a", "parent": "root", "x": 100 }, { "name": "b", "parent": "root", "y": 100 } ],
"slots": [ { "name": "cape", "bone": "root", "attachment": "cape" } ],
"skins": [
  { "name": "default", "attachments": { "cape": { "cape": { "type": "mesh", "path": "arm",
      "uvs": [ 0, 0, 1, 0, 0, 1 ], "triangles": [ 0, 1, 2 ],
      "vertices": [ 1, 1, 0, 0, 1,   2, 1, 10, 0, 0.5, 2, 0, 10, 0.5,   1, 2, 0, 0, 1 ], "hull": 3 } } } },
  { "name": "alt", "attachments": { "cape": { "cape": { "type": "linkedmesh", "path": "hat", "parent": "cape",
      "skin": "default" } } } }
],
"animations": {
  "Turn": {
    "bones": {
      "a": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] },
      "b": { "translate": [ { "time": 0, "x": 0, "curve": 0, "c2": 1, "c3": 0, "c4": 1 }, { "time": 0.4, "x": 100 } ] }
    },
    "drawOrder": [ { "time": 2.5 } ]
  }
}
})";

// One bone and one 100 x 200 region standing on the origin: local box (-50, 0, 100, 200).
const char* const kBoxSkeleton = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "s", "bone": "root", "attachment": "body" } ],
"skins": { "default": { "s": { "body": { "y": 100, "width": 100, "height": 200 } } } },
"animations": { "Hide": { "slots": { "s": { "attachment": [ { "time": 0, "name": null } ] } } } }
})";

// Returns a changed copy in which only the first occurrence is replaced. Text that isn't found
// fails the test at this point; otherwise a later edit of a fixture could leave a case running on
// the undamaged file.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture text not found: " << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Every test gets its own temporary folder. write() returns the full path of the new file, which
// is the form the loaders and the log checks use.
class SkeletonFixture : public testsupport::Headless {
protected:
    std::string write(const std::string& name, const std::string& text) { return tmp.write(name, text); }
    /// A node over the standard fixture, updated at track time 0 of nothing.
    SkeletonNode* hero() {
        // Writes both files again on each call, under the same names. The two writes may run in
        // either order, as neither depends on the other.
        return SkeletonNode::createWithFile(write("hero.json", kSkeleton), write("hero.atlas", kAtlas));
    }
    /// Sets an animation and brings it to track time t (the first update only starts it).
    static void playTo(SkeletonNode* n, const std::string& name, bool loop, float t) {
        // ASSERT_NE can only return from this function, so after a failure here the test itself
        // carries on. That is also why playTo returns void.
        ASSERT_NE(n->setAnimation(0, name, loop), nullptr) << name;
        // The first update after setAnimation leaves the entry at track time 0 whatever time it is
        // given. Without this call the update by t would be used up on starting, and the pose
        // would be that of time 0.
        n->update(0.f);
        n->update(t);
    }
    // Must stay declared before dir: members are initialised in the order of declaration, and dir
    // is read from this object.
    testsupport::TempDir tmp;
    const std::string dir = tmp.path();
};

// World positions here reach about 310, where neighbouring floats lie about 0.00003 apart, so this
// allows a few rounding steps. Checks that go through sine and cosine or add up many frames use
// wider limits.
constexpr float kEps = 1e-4f;

}  // namespace

// --- atlas ---------------------------------------------------------------------------------------

TEST_F(SkeletonFixture, AtlasReadsPagesRegionsAndTheirTextureCoordinates) {
    std::vector<std::string> loaded;
    // This loader stands in for reading pictures: it records the path asked for and hands back a
    // plain Node, which serves because the atlas accepts any Ref as a texture.
    RefPtr<Atlas> atlas = Atlas::createFromFile(write("hero.atlas", kAtlas), [&](const AtlasPage& p) -> RefPtr<Ref> {
        loaded.push_back(p.path);
        return RefPtr<Ref>(Node::create());
    });
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->getPageCount(), 2u);
    const AtlasPage& p0 = atlas->getPage(0);
    EXPECT_EQ(p0.name, "hero.png");
    // The file gives only a bare name; the page path is that name in the folder of the atlas file.
    EXPECT_EQ(p0.path, dir + "/hero.png");
    EXPECT_EQ(p0.width, 256);
    EXPECT_EQ(p0.height, 128);
    EXPECT_EQ(p0.minFilter, AtlasFilter::Linear);
    EXPECT_EQ(p0.uWrap, AtlasWrap::ClampToEdge);
    const AtlasPage& p1 = atlas->getPage(1);
    EXPECT_EQ(p1.magFilter, AtlasFilter::Nearest);
    // "repeat: xy" sets both directions, while "none" on the first page gives clamping.
    EXPECT_EQ(p1.uWrap, AtlasWrap::Repeat);
    EXPECT_EQ(p1.vWrap, AtlasWrap::Repeat);
    // Five regions on the first page and the hat on the second; the blank line between the pages
    // ends the first one.
    EXPECT_EQ(atlas->getRegionCount(), 6u);

    const AtlasRegion* head = atlas->findRegion("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->page, &p0);
    EXPECT_EQ(head->originalWidth, 64);
    EXPECT_EQ(head->offsetY, 4);
    // The coordinates come from the packed size, not the original 64 x 48: 64 + 60 = 124 across
    // the 256 wide page, and 40 down the 128 high one.
    EXPECT_FLOAT_EQ(head->u, 64.f / 256);
    EXPECT_FLOAT_EQ(head->u2, 124.f / 256);
    EXPECT_FLOAT_EQ(head->v2, 40.f / 128);

    // a rotated region takes height x width pixels in the page
    const AtlasRegion* mouth = atlas->findRegion("mouth");
    ASSERT_NE(mouth, nullptr);
    EXPECT_TRUE(mouth->rotate);
    // The region is 32 x 16 but lies turned in the page, 16 wide and 32 high. From x = 128 its
    // right edge is therefore 144, and from y = 0 its lower edge is 32.
    EXPECT_FLOAT_EQ(mouth->u2, 144.f / 256);
    EXPECT_FLOAT_EQ(mouth->v2, 32.f / 128);

    const AtlasRegion* arm = atlas->findRegion("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->index, 3);
    EXPECT_EQ(arm->splits, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(arm->pads, (std::vector<int>{0, 1, 0, 1}));
    const AtlasRegion* hat = atlas->findRegion("hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->page, &p1);
    EXPECT_EQ(hat->pageIndex, 1);
    EXPECT_EQ(atlas->findRegion("Head"), nullptr);

    // textures load lazily, once per page
    EXPECT_TRUE(loaded.empty());
    // Three calls for the first page add only one path to the list, and the second page, which
    // nobody asks for, adds none.
    EXPECT_NE(p0.getTexture(), nullptr);
    EXPECT_EQ(p0.getTexture(), p0.getTexture());
    EXPECT_EQ(loaded, std::vector<std::string>{dir + "/hero.png"});
}

TEST_F(SkeletonFixture, RelativeNamesAreFoundThroughTheAssetSearchPath) {
    FileUtils* files = FileUtils::getInstance();
    // The search paths belong to a shared instance, so they are kept here and put back after the
    // load. Otherwise they would reach into later tests.
    std::vector<std::string> previous = files->getSearchPaths();
    write("skeletons/hero.json", kSkeleton);
    write("skeletons/hero.atlas", kAtlas);
    // The first folder holds no such file, so the look-up has to go on to the second.
    files->setSearchPaths({dir + "/elsewhere", dir});
    auto* n = SkeletonNode::createWithFile("skeletons/hero.json", "skeletons/hero.atlas");
    // Put back before the first ASSERT, because a failing ASSERT leaves the test at once and would
    // skip this line.
    files->setSearchPaths(previous);
    ASSERT_FALSE(n->isPlaceholder()) << logs.dump();
    const Attachment* head = n->findSlot("head")->getAttachment();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->region->page->path, dir + "/skeletons/hero.png");  // beside the atlas found
}

// --- reading and look-up -------------------------------------------------------------------------

TEST_F(SkeletonFixture, DurationsAreTheLastKeyTimes) {
    auto* n = hero();
    ASSERT_FALSE(n->isPlaceholder());
    ASSERT_NE(n->findAnimation("Idle"), nullptr);
    ASSERT_NE(n->findAnimation("Lipsing"), nullptr);
    // The longest timeline decides: the body's colour keys end at 1 s, but the head and hip have
    // keys at 1.5 s. In the same way Lipsing lasts 0.4 s although its last attachment key is at
    // 0.3 s.
    EXPECT_FLOAT_EQ(n->findAnimation("Idle")->getDuration(), 1.5f);
    EXPECT_FLOAT_EQ(n->findAnimation("Lipsing")->getDuration(), 0.4f);

    // keys of timelines that are not played (draw order) still count
    RefPtr<Atlas> atlas = Atlas::createFromFile(write("hero.atlas", kAtlas));
    RefPtr<SkeletonData> d38 = SkeletonJson(AtlasAttachmentLoader::create(atlas)).readSkeletonDataFile(
        write("hero38.json", kSkeleton38));
    ASSERT_TRUE(d38);
    // The bone keys of Turn end at 1 s; the single draw order key at 2.5 s sets the length.
    EXPECT_FLOAT_EQ(d38->findAnimation("Turn")->getDuration(), 2.5f);
}

TEST_F(SkeletonFixture, LookUpIsExactAndCaseSensitive) {
    auto* n = hero();
    // Each name is put to both look-ups, so a slot name must also fail as an animation and the
    // other way round. "Idle " with its trailing space shows that names are not trimmed.
    struct Case {
        const char* name;
        bool animation;
        bool slot;
    } cases[] = {
        {"Idle", true, false},  {"idle", false, false}, {"IDLE", false, false}, {"Idle ", false, false},
        {"", false, false},     {"Lipsing", true, false}, {"mouth", false, true}, {"Mouth", false, false},
        {"head", false, true},  {"Walk", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(n->findAnimation(c.name) != nullptr, c.animation) << '"' << c.name << '"';
        EXPECT_EQ(n->findSlot(c.name) != nullptr, c.slot) << '"' << c.name << '"';
    }
    // an absent name starts nothing and leaves the track as it was
    EXPECT_EQ(n->setAnimation(0, "idle", true), nullptr);
    EXPECT_EQ(n->getCurrent(0), nullptr);
    // Adding to an empty track would make the entry current, so this checks that the name is
    // refused before the track is touched.
    EXPECT_EQ(n->addAnimation(0, "idle", true), nullptr);
    EXPECT_EQ(n->getCurrent(0), nullptr);
}

TEST_F(SkeletonFixture, RepeatedAnimationNameFindsTheFirst) {
    // Puts a second "Idle" after the first. Its one key at 3 s would give a duration of 3, which
    // tells the two apart.
    std::string json = replaced(kSkeleton, R"("Lipsing": {)",
                                R"("Idle": { "slots": { "body": { "color": [ { "time": 3 } ] } } }, "Lipsing": {)");
    auto* n = SkeletonNode::createWithFile(write("twice.json", json), write("hero.atlas", kAtlas));
    // The reader keeps both entries of the same name; it is the look-up that settles on the first.
    ASSERT_EQ(n->getSkeletonData()->getAnimations().size(), 3u);
    EXPECT_FLOAT_EQ(n->findAnimation("Idle")->getDuration(), 1.5f);
}

TEST_F(SkeletonFixture, ScaleMultipliesLengthsAndPositionsOnly) {
    // With scale 0.5 the hip's (10, 100) becomes (5, 50), while the arm's x scale of 2 and the
    // head's 30 degrees are ratios and angles and stay as they are.
    auto* n = SkeletonNode::createWithFile(write("hero.json", kSkeleton), write("hero.atlas", kAtlas), 0.5f);
    Bone* hip = n->findBone("hip");
    ASSERT_NE(hip, nullptr);
    EXPECT_FLOAT_EQ(hip->x, 5.f);
    EXPECT_FLOAT_EQ(hip->y, 50.f);
    EXPECT_FLOAT_EQ(n->findBone("arm")->scaleX, 2.f);
    EXPECT_FLOAT_EQ(n->findBone("head")->rotation, 30.f);
    playTo(n, "Idle", false, 1.5f);
    EXPECT_FLOAT_EQ(hip->x, 5.f + 20.f);  // translate keys are scaled too
}

// --- posing --------------------------------------------------------------------------------------

TEST_F(SkeletonFixture, TimelinesPoseBonesAndSlotsAtSampleTimes) {
    // Says which value a sample checks. R and A read the slot's colour, Att the name of its
    // attachment, and the rest a field of the bone, as the branches in the loop below show.
    enum What { Rot, X, Y, SX, SY, ShX, ShY, R, A, Att };
    // One row is one animation stopped at one time. For example, Idle at 0.75 s is half way from 0
    // to 90 degrees, so the head has 30 + 45 = 75. The arm is then half way between its scale
    // keys, 1.5 and 0.75, which multiply the set-up (2, 1) to 3 and 0.75.
    struct Sample {
        const char* anim;
        float t;
        const char* target;  // bone or slot
        What what;
        float expected;       // for Att: unused
        const char* attachment;
    } samples[] = {
        // rotate adds the key angle to the set-up 30 degrees
        {"Idle", 0.f, "head", Rot, 30.f, nullptr},
        {"Idle", 0.75f, "head", Rot, 75.f, nullptr},
        {"Idle", 1.5f, "head", Rot, 120.f, nullptr},
        {"Idle", 2.5f, "head", Rot, 120.f, nullptr},  // held after the last key
        // translate adds to (10, 100); the middle key is stepped
        {"Idle", 0.25f, "hip", X, 20.f, nullptr},
        {"Idle", 0.5f, "hip", X, 30.f, nullptr},
        {"Idle", 1.f, "hip", X, 30.f, nullptr},
        {"Idle", 1.f, "hip", Y, 100.f, nullptr},
        {"Idle", 1.5f, "hip", X, 50.f, nullptr},
        {"Idle", 1.5f, "hip", Y, 110.f, nullptr},
        // scale multiplies the set-up (2, 1); before the first key (0.25 s) set-up holds
        {"Idle", 0.1f, "arm", SX, 2.f, nullptr},
        {"Idle", 0.1f, "arm", SY, 1.f, nullptr},
        {"Idle", 0.75f, "arm", SX, 3.f, nullptr},
        {"Idle", 0.75f, "arm", SY, 0.75f, nullptr},
        // shear adds
        {"Idle", 0.5f, "arm", ShX, 5.f, nullptr},
        {"Idle", 0.5f, "arm", ShY, 10.f, nullptr},
        // colour sets the slot's colour
        {"Idle", 0.5f, "body", R, 0.5f, nullptr},
        {"Idle", 0.5f, "body", A, 0.5f, nullptr},
        {"Idle", 1.2f, "body", A, 0.f, nullptr},
        // rotation turns the short way: 170 to -170 passes 180, not 0
        {"Lipsing", 0.2f, "head", Rot, 30.f + 180.f, nullptr},
        // bezier (0, 1, 0, 1): at 1/8 of the way x = s^3 gives s = 1/2, y = 1 - (1 - s)^3 = 7/8
        {"Lipsing", 0.05f, "hip", X, 10.f + 87.5f, nullptr},
        // attachment keys
        {"Lipsing", 0.1f, "mouth", Att, 0, "mouth_open"},
        {"Lipsing", 0.25f, "mouth", Att, 0, "mouth"},
        {"Lipsing", 0.35f, "mouth", Att, 0, ""},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(std::string(s.anim) + " at " + std::to_string(s.t) + " " + s.target);
        // A new node for every sample, so that no pose left by the row before can make a check
        // pass.
        auto* n = hero();
        playTo(n, s.anim, false, s.t);
        if (s.what == Att) {
            Slot* slot = n->findSlot(s.target);
            ASSERT_NE(slot, nullptr);
            // A slot that shows nothing has a null attachment; it is turned into an empty name so
            // that the row with "" can be compared like the others.
            std::string shown = slot->getAttachment() ? slot->getAttachment()->getName() : "";
            EXPECT_EQ(shown, s.attachment);
            continue;
        }
        if (s.what == R || s.what == A) {
            Slot* slot = n->findSlot(s.target);
            ASSERT_NE(slot, nullptr);
            EXPECT_NEAR(s.what == R ? slot->color.r : slot->color.a, s.expected, kEps);
            continue;
        }
        Bone* b = n->findBone(s.target);
        ASSERT_NE(b, nullptr);
        // ShY is the last branch of the chain, so a value added to What without a branch of its
        // own would silently read shearY.
        float v = s.what == Rot ? b->rotation : s.what == X ? b->x : s.what == Y ? b->y : s.what == SX ? b->scaleX
                : s.what == SY  ? b->scaleY : s.what == ShX ? b->shearX : b->shearY;
        EXPECT_NEAR(v, s.expected, kEps);
    }
}

TEST_F(SkeletonFixture, WorldVerticesFollowTheBones) {
    auto* n = hero();
    // No update has run yet: the checks below rely on a new node already having its world
    // transforms computed for the set-up pose.
    Skeleton* sk = n->getSkeleton();
    std::vector<float> v;

    // head: world (10, 300) turned 30 degrees; the packed 60 x 40 part sits centred in its 64 x 48
    Bone* head = n->findBone("head");
    // The hip stands at (10, 100) without rotation, so the head's (0, 200) simply adds up to (10,
    // 300).
    EXPECT_NEAR(head->getWorldX(), 10.f, kEps);
    EXPECT_NEAR(head->getWorldY(), 300.f, kEps);
    EXPECT_NEAR(head->getWorldRotationX(), 30.f, kEps);
    // Fills the vector with x and y for each vertex, eight floats for a region's four corners. The
    // same vector is passed again for the arm, and its size then shows that old content is
    // replaced.
    sk->computeWorldVertices(*n->findSlot("head"), v);
    ASSERT_EQ(v.size(), 8u);
    const float c = std::cos(30.f * 3.14159265f / 180), s = std::sin(30.f * 3.14159265f / 180);
    // The original 64 x 48 reaches from (-32, -24) to (32, 24). The offset (2, 4) moves the packed
    // part's lower left corner to (-30, -20), and 60 x 40 from there ends at (30, 20). The order
    // is bottom left, top left, top right, bottom right.
    const float corners[4][2] = {{-30, -20}, {-30, 20}, {30, 20}, {30, -20}};
    for (int i = 0; i < 4; ++i) {
        // Turns the corner by 30 degrees, then adds the bone's world position.
        EXPECT_NEAR(v[i * 2], 10 + corners[i][0] * c - corners[i][1] * s, 1e-3f) << i;
        EXPECT_NEAR(v[i * 2 + 1], 300 + corners[i][0] * s + corners[i][1] * c, 1e-3f) << i;
    }
    const float* uv = n->findSlot("head")->getAttachment()->getUVs();
    // Page rows count downwards, so the bottom of the picture has the larger v: 40 / 128, not 0.
    EXPECT_FLOAT_EQ(uv[0], 64.f / 256);  // bottom left of the upright picture
    EXPECT_FLOAT_EQ(uv[1], 40.f / 128);
    // the rotated mouth region: the picture's bottom left is the packed rectangle's bottom right
    const float* muv = n->findSlot("mouth")->getAttachment()->getUVs();
    EXPECT_FLOAT_EQ(muv[0], 144.f / 256);
    EXPECT_FLOAT_EQ(muv[1], 32.f / 128);

    // arm mesh: bone at (60, 250) with x scale 2
    sk->computeWorldVertices(*n->findSlot("arm"), v);
    ASSERT_EQ(v.size(), 8u);
    // The first mesh vertex is (0, -10), giving (60, 240). The third, at floats 4 and 5, is (40,
    // 10): its x is doubled by the bone's scale, 60 + 80 = 140, and its y is 260.
    EXPECT_NEAR(v[0], 60.f, kEps);
    EXPECT_NEAR(v[1], 240.f, kEps);
    EXPECT_NEAR(v[4], 140.f, kEps);
    EXPECT_NEAR(v[5], 260.f, kEps);

    // a parent's animated rotation carries the child: head turned to 120 degrees in the world
    playTo(n, "Idle", false, 1.5f);
    // The last keys add 90 degrees to the head's 30 and move the hip by (40, 10), which takes the
    // head from (10, 300) to (50, 310). The bone pointer fetched before playing still refers to
    // the posed bone.
    EXPECT_NEAR(head->getWorldRotationX(), 120.f, 1e-3f);
    EXPECT_NEAR(head->getWorldX(), 50.f, kEps);
    EXPECT_NEAR(head->getWorldY(), 310.f, kEps);
}

TEST_F(SkeletonFixture, WeightedAndLinkedMeshesOfTheLaterLayout) {
    RefPtr<Atlas> atlas = Atlas::createFromFile(write("hero.atlas", kAtlas));
    SkeletonJson json(AtlasAttachmentLoader::create(atlas));
    RefPtr<SkeletonData> data = json.readSkeletonDataFile(write("hero38.json", kSkeleton38));
    ASSERT_TRUE(data) << json.getError();
    ASSERT_EQ(data->getSkins().size(), 2u);
    auto* n = SkeletonNode::createWithData(data);
    std::vector<float> v;
    n->getSkeleton()->computeWorldVertices(*n->findSlot("cape"), v);
    ASSERT_EQ(v.size(), 6u);
    // In the weighted form each vertex gives its bone count, then bone index, x, y and weight for
    // each bone. Vertex 1 lies half on bone a, at (110, 0), and half on bone b, at (0, 110), which
    // gives (55, 55).
    const float setup[6] = {100, 0, 55, 55, 0, 100};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], setup[i], kEps) << i;

    // at 1 s bone a has turned 90 degrees (its half of vertex 1 moves from (110, 0) to (100, 10))
    // and bone b has moved to (100, 100) (its half moves from (0, 110) to (100, 110))
    playTo(n, "Turn", false, 1.f);
    // Vertex 1 is now half of (100, 10) plus half of (100, 110), which is (100, 60). Vertex 0 sits
    // on the origin of bone a, so the turn does not move it.
    n->getSkeleton()->computeWorldVertices(*n->findSlot("cape"), v);
    EXPECT_NEAR(v[0], 100.f, kEps);
    EXPECT_NEAR(v[1], 0.f, kEps);
    EXPECT_NEAR(v[2], 100.f, kEps);
    EXPECT_NEAR(v[3], 60.f, kEps);
    EXPECT_NEAR(v[4], 100.f, kEps);
    EXPECT_NEAR(v[5], 100.f, kEps);
    // the 3.8 curve form eases like the array form: b moved 87.5 of 100 at 1/8 of its way
    n->setAnimation(0, "Turn", false);
    // The entry has just been set again, so it needs its starting update before the 0.05 s count.
    // 0.05 of 0.4 s is the 1/8 at which the curve gives 7/8.
    n->update(0);
    n->update(0.05f);
    EXPECT_NEAR(n->findBone("b")->x, 87.5f, kEps);

    // the linked mesh shares the geometry and shows its own region (the hat on page 2)
    ASSERT_TRUE(n->setSkin("alt"));
    // Fetched after setSkin, since the slot then shows the attachment that the new skin has under
    // the same name.
    const Attachment* linked = n->findSlot("cape")->getAttachment();
    ASSERT_NE(linked, nullptr);
    // Compares pointers: the region must be the one in the atlas given to the loader, not an equal
    // copy.
    EXPECT_EQ(linked->region, atlas->findRegion("hat"));
    EXPECT_EQ(linked->getTriangleIndexCount(), 3u);
    // The mesh's first texture coordinate is (0, 0), the region's top left. The hat starts at row
    // 32 of a 64 high page, hence 0.5.
    EXPECT_FLOAT_EQ(linked->getUVs()[1], 0.5f);  // picture top = page row 32 of 64
}

// --- tracks --------------------------------------------------------------------------------------

TEST_F(SkeletonFixture, SetThenAddThenAddQueuesInOrder) {
    auto* n = hero();
    ASSERT_NE(n->setAnimation(0, "Lipsing", false), nullptr);
    ASSERT_NE(n->addAnimation(0, "Idle", false), nullptr);
    ASSERT_NE(n->addAnimation(0, "Lipsing", true), nullptr);
    // The entry is current as soon as it is set, before any update, and the added ones hang from
    // it as a chain through getNext().
    TrackEntry* e = n->getCurrent(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getAnimation()->getName(), "Lipsing");
    ASSERT_NE(e->getNext(), nullptr);
    EXPECT_EQ(e->getNext()->getAnimation()->getName(), "Idle");
    ASSERT_NE(e->getNext()->getNext(), nullptr);
    EXPECT_EQ(e->getNext()->getNext()->getAnimation()->getName(), "Lipsing");

    // Each row gives the time added and the state expected after it. Time left over at a hand-over
    // goes to the next entry: 0.3 + 0.15 = 0.45 passes the end of Lipsing at 0.4, so Idle is
    // already at 0.05.
    struct Step {
        float dt;
        const char* current;
        float trackTime;
        bool loop;
    } steps[] = {
        {0.f, "Lipsing", 0.f, false},  // the first update only starts the entry
        {0.3f, "Lipsing", 0.3f, false},
        {0.15f, "Idle", 0.05f, false},   // Lipsing ended at 0.4 s
        {1.4f, "Idle", 1.45f, false},
        {0.1f, "Lipsing", 0.05f, true},  // Idle ended 1.5 s after it started
        {2.0f, "Lipsing", 2.05f, true},  // the last one loops on
    };
    float elapsed = 0;
    for (const Step& s : steps) {
        elapsed += s.dt;
        n->update(s.dt);
        // Fetched again after every update, because a hand-over makes another entry current.
        TrackEntry* cur = n->getCurrent(0);
        ASSERT_NE(cur, nullptr) << "at " << elapsed;
        EXPECT_EQ(cur->getAnimation()->getName(), s.current) << "at " << elapsed;
        EXPECT_NEAR(cur->getTrackTime(), s.trackTime, kEps) << "at " << elapsed;
        EXPECT_EQ(cur->getLoop(), s.loop) << "at " << elapsed;
    }
    // The loop has run far past 0.4 s; its track time keeps growing instead of wrapping, and
    // nothing is queued behind it.
    EXPECT_EQ(n->getCurrent(0)->getNext(), nullptr);
}

TEST_F(SkeletonFixture, QueueDelaysCountFromTheLastEntry) {
    // With delay 0 the second entry waits for the end of the loop being played: at 2.0 s of a 1.5
    // s loop that is 3.0. A delay of -0.5 does not bring the start forward; at 0.5 s it still
    // waits for 1.5.
    struct Case {
        const char* label;
        bool firstLoops;
        float playedBeforeAdd;
        float delay;
        float startsAt;  // track time of the first entry when the second takes over
    } cases[] = {
        {"end of a one-shot", false, 0.f, 0.f, 1.5f},
        {"end of the current loop", true, 2.0f, 0.f, 3.0f},
        {"negative delay waits for the loop end too", true, 0.5f, -0.5f, 1.5f},
        {"positive delay from the start", true, 0.f, 0.3f, 0.3f},
        {"one-shot already past its end starts at once", false, 2.0f, 0.f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* n = hero();
        n->setAnimation(0, "Idle", c.firstLoops);
        n->update(0);
        n->update(c.playedBeforeAdd);
        // Added only after the first entry has played for its time, because the loop that has to
        // end depends on the track time reached by then.
        n->addAnimation(0, "Lipsing", false, c.delay);
        TrackEntry* first = n->getCurrent(0);
        // Leads up to 0.01 s before the expected hand-over, so the first entry must still be
        // current; the 0.02 s that follow cross it by 0.01. In the last case the start has already
        // passed, before is -0.01, and this step is left out.
        float before = c.startsAt - c.playedBeforeAdd - 0.01f;
        if (before > 0) {
            n->update(before);
            EXPECT_EQ(n->getCurrent(0), first);
        }
        n->update(0.02f);
        ASSERT_NE(n->getCurrent(0), nullptr);
        EXPECT_EQ(n->getCurrent(0)->getAnimation()->getName(), "Lipsing");
        // After the step up to the edge the new entry has 0.01 s. In the case that starts at once
        // it gets the whole step: 2.0 + 0.02 - 2.0 = 0.02.
        EXPECT_NEAR(n->getCurrent(0)->getTrackTime(), before > 0 ? 0.01f : c.playedBeforeAdd + 0.02f - c.startsAt,
                    kEps);
    }
}

TEST_F(SkeletonFixture, SetReplacesTheCurrentEntryAndEmptiesTheQueue) {
    auto* n = hero();
    n->setAnimation(0, "Idle", true);
    n->addAnimation(0, "Lipsing", false);
    n->update(0);
    n->update(0.75f);
    EXPECT_NEAR(n->findBone("arm")->scaleX, 3.f, kEps);
    // Takes effect at once: the looping Idle is replaced without waiting for its end, and the
    // Lipsing queued behind it is dropped, so the new entry has no next one.
    TrackEntry* e = n->setAnimation(0, "Lipsing", true);
    EXPECT_EQ(n->getCurrent(0), e);
    EXPECT_EQ(e->getNext(), nullptr);
    n->update(0);
    EXPECT_FLOAT_EQ(e->getTrackTime(), 0.f);
    // what only the old animation keyed goes back to set-up; the new one poses the rest
    EXPECT_NEAR(n->findBone("arm")->scaleX, 2.f, kEps);
    // The key's 170 degrees are added to the set-up 30, not to the 75 that Idle had reached, so
    // the old animation leaves no trace in the new pose.
    EXPECT_NEAR(n->findBone("head")->rotation, 30.f + 170.f, kEps);
}

TEST_F(SkeletonFixture, ClearKeepsThePose) {
    // Clearing one track and clearing all of them must behave alike when only track 0 is in use.
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "clearTracks" : "clearTrack(0)");
        auto* n = hero();
        playTo(n, "Idle", true, 0.75f);
        ASSERT_NEAR(n->findBone("head")->rotation, 75.f, kEps);
        if (all) n->clearTracks();
        else n->clearTrack(0);
        EXPECT_EQ(n->getCurrent(0), nullptr);
        // An update with no current entry must not pose anything, neither to set-up nor further
        // along Idle.
        n->update(0.5f);
        EXPECT_NEAR(n->findBone("head")->rotation, 75.f, kEps);
        EXPECT_NEAR(n->findBone("arm")->scaleX, 3.f, kEps);
        EXPECT_NEAR(n->findSlot("body")->color.a, 0.25f, kEps);
        // a new animation after a clear poses only what it keys
        n->setAnimation(0, "Lipsing", false);
        n->update(0);
        // Differs from replacing an animation directly, where the arm goes back to its set-up
        // scale of 2. After a clear there is no old entry left whose keys could be undone, so the
        // arm stays at 3 until setToSetupPose().
        EXPECT_NEAR(n->findBone("arm")->scaleX, 3.f, kEps);
        n->setToSetupPose();
        EXPECT_NEAR(n->findBone("head")->rotation, 30.f, kEps);
        EXPECT_NEAR(n->findSlot("body")->color.a, 1.f, kEps);
    }
}

TEST_F(SkeletonFixture, OneShotHoldsItsLastFrameAndLoopsWrap) {
    auto* n = hero();
    playTo(n, "Lipsing", false, 1.0f);
    TrackEntry* e = n->getCurrent(0);
    ASSERT_NE(e, nullptr);
    // The track time runs on to 1.0 while the animation time stops at the last key, 0.4.
    EXPECT_NEAR(e->getTrackTime(), 1.0f, kEps);
    EXPECT_NEAR(e->getAnimationTime(), 0.4f, kEps);
    EXPECT_TRUE(e->isComplete());
    // A finished one-shot remains the current entry however long it waits; it has to be cleared or
    // replaced to go away.
    n->update(5.f);
    EXPECT_EQ(n->getCurrent(0), e);
    // The last key is -170, so the angle held is 30 - 170 = -140. The mouth's null key at 0.3 s
    // also stays in force.
    EXPECT_NEAR(n->findBone("head")->rotation, 30.f - 170.f, kEps);
    EXPECT_EQ(n->findSlot("mouth")->getAttachment(), nullptr);

    auto* looped = hero();
    playTo(looped, "Lipsing", true, 0.5f);  // 0.1 s into the second loop
    EXPECT_NEAR(looped->getCurrent(0)->getAnimationTime(), 0.1f, kEps);
    // The first pass ended with the mouth hidden. The second pass has to bring back the picture of
    // the key at 0.
    ASSERT_NE(looped->findSlot("mouth")->getAttachment(), nullptr);
    EXPECT_EQ(looped->findSlot("mouth")->getAttachment()->getName(), "mouth_open");
}

TEST_F(SkeletonFixture, TimeScaleMultipliesTime) {
    auto* n = hero();
    n->setTimeScale(2.f);
    EXPECT_FLOAT_EQ(n->getTimeScale(), 2.f);
    // 0.375 s at double speed is 0.75 s of track time, where the head stands at 75 degrees.
    playTo(n, "Idle", false, 0.375f);
    EXPECT_NEAR(n->getCurrent(0)->getTrackTime(), 0.75f, kEps);
    EXPECT_NEAR(n->findBone("head")->rotation, 75.f, kEps);
}

TEST_F(SkeletonFixture, HigherTracksWinAndBadTracksAreRefused) {
    auto* n = hero();
    n->setAnimation(0, "Idle", false);
    n->setAnimation(1, "Lipsing", false);
    n->update(0);
    n->update(0.2f);
    // Both tracks key the head and the higher one decides: Lipsing at 0.2 s is half way from 170
    // to 190, so 30 + 180 = 210, with nothing of Idle added.
    EXPECT_NEAR(n->findBone("head")->rotation, 210.f, kEps);  // Lipsing on track 1
    EXPECT_NEAR(n->findBone("arm")->scaleX, 2.f, kEps);        // Idle on track 0, before its key
    EXPECT_EQ(n->setAnimation(-1, "Idle", false), nullptr);
    // kMaxTracks is the first index past the end, so this checks the upper limit exactly, as -1
    // does the lower one. A bad index gives null from setAnimation and getCurrent alike.
    EXPECT_EQ(n->setAnimation(AnimationState::kMaxTracks, "Idle", false), nullptr);
    EXPECT_EQ(n->getCurrent(-1), nullptr);
    EXPECT_EQ(n->getCurrent(1000), nullptr);
}

// --- the node in a running scene -----------------------------------------------------------------

TEST_F(SkeletonFixture, NodeAdvancesEachFrameAndRunsActions) {
    auto* scene = Scene::create();
    auto* n = hero();
    scene->addChild(n);
    n->setAnimation(0, "Idle", false);
    runScene(scene);  // the scene enters at the end of this frame
    step(1);          // the node's first update starts the entry
    ASSERT_NE(n->getCurrent(0), nullptr);
    EXPECT_FLOAT_EQ(n->getCurrent(0)->getTrackTime(), 0.f);
    // 45 frames of 1/60 s make 0.75 s. The limits below are wider than kEps because 45 rounded
    // additions have gone into the track time.
    step(45);
    EXPECT_NEAR(n->getCurrent(0)->getTrackTime(), 0.75f, 1e-3f);
    EXPECT_NEAR(n->findBone("head")->rotation, 75.f, 1e-2f);

    n->runAction(MoveTo::create(1.f, Vec2(60, 0)));
    // 60 frames make up the second and one more is needed because an action's first frame only
    // starts it.
    step(61);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // an animation set from an action starts in that frame
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([n] { n->setAnimation(0, "Lipsing", false); })));
    // One frame starts the sequence and 30 more complete the 0.5 s delay, so the callback runs in
    // the last of these frames and its animation is still at time 0.
    step(31);
    EXPECT_EQ(n->getCurrent(0)->getAnimation()->getName(), "Lipsing");
    EXPECT_FLOAT_EQ(n->getCurrent(0)->getTrackTime(), 0.f);
}

TEST_F(SkeletonFixture, TwoNodesFromSharedDataAnimateIndependently) {
    // Declared outside the block so that it outlives the atlas and loader pointers, which are
    // dropped at the closing brace before any node is made.
    RefPtr<SkeletonData> data;
    {
        RefPtr<Atlas> atlas = Atlas::createFromFile(write("hero.atlas", kAtlas));
        RefPtr<AtlasAttachmentLoader> loader = AtlasAttachmentLoader::create(atlas);
        data = SkeletonJson(loader).setScale(1.f).readSkeletonDataFile(write("hero.json", kSkeleton));
    }  // only the data is kept: it holds what its attachments need
    ASSERT_TRUE(data);
    auto* scene = Scene::create();
    // With false the node reports that it does not own the data, which the three nodes of this
    // test share; poses and tracks are each node's own.
    auto* first = SkeletonNode::createWithData(data, false);
    auto* second = SkeletonNode::createWithData(data, false);
    EXPECT_FALSE(first->ownsSkeletonData());
    scene->addChild(first);
    scene->addChild(second);
    first->setAnimation(0, "Idle", true);
    second->setAnimation(0, "Lipsing", true);
    runScene(scene);
    step(1);
    // 12 frames are 0.2 s. For the second node that is half way along the 20 degrees from 170 to
    // 190.
    step(12);
    EXPECT_NEAR(first->findBone("head")->rotation, 30.f + 90.f * 0.2f / 1.5f, 1e-2f);
    EXPECT_NEAR(second->findBone("head")->rotation, 30.f + 170.f + 20.f * 0.5f, 1e-2f);
    EXPECT_NE(first->getSkeleton(), second->getSkeleton());

    first->removeFromParent();
    // The removed node must not take the shared data with it: the second one goes on animating,
    // and a third is built from the same data further down.
    step(1);  // the first node is gone
    step(12);
    // the loop wrapped: 13 frames after 0.2 s it is 1/60 s into its second pass
    EXPECT_NEAR(second->findBone("head")->rotation, 30.f + 170.f + 20.f * (1.f / 60) / 0.4f, 1e-2f);
    EXPECT_NE(second->findSlot("mouth")->getAttachment(), nullptr);

    auto* third = SkeletonNode::createWithData(data, false);
    scene->addChild(third);
    third->setAnimation(0, "Idle", false);
    // The first of the two frames starts the entry and the second moves it on by 1/60 s.
    step(2);
    EXPECT_NEAR(third->getCurrent(0)->getTrackTime(), 1.f / 60, 1e-4f);
    std::vector<float> v;
    third->getSkeleton()->computeWorldVertices(*third->findSlot("head"), v);
    EXPECT_EQ(v.size(), 8u);
}

// --- bounding box and drawing ---------------------------------------------------------------------

TEST_F(SkeletonFixture, BoundingBoxIsThePosedAttachmentsInParentSpace) {
    // The picture named by the slot is 64 x 128 in the atlas, but the attachment is declared as
    // 100 x 200, and the box follows the declared size.
    std::string json = write("box.json", kBoxSkeleton), atlas = write("hero.atlas", kAtlas);
    struct Case {
        const char* label;
        Vec2 position;
        float scale;
        float rotation;
        Rect expected;
    } cases[] = {
        {"at the origin", {0, 0}, 1.f, 0.f, {-50, 0, 100, 200}},
        {"moved and halved", {300, 400}, 0.5f, 0.f, {275, 400, 50, 100}},
        {"turned a quarter clockwise", {0, 0}, 1.f, 90.f, {0, -50, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* n = SkeletonNode::createWithFile(json, atlas);
        n->setPosition(c.position);
        n->setScale(c.scale);
        n->setRotation(c.rotation);
        // Position, scale and rotation are all included. Halving (-50, 0, 100, 200) and moving it
        // by (300, 400) gives (275, 400, 50, 100). Positive rotation is clockwise, so at 90
        // degrees the box that stood on the origin extends to the right of it.
        Rect r = n->getBoundingBox();
        EXPECT_NEAR(r.getMinX(), c.expected.getMinX(), 1e-3f);
        EXPECT_NEAR(r.getMinY(), c.expected.getMinY(), 1e-3f);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3f);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3f);
    }
    auto* zero = SkeletonNode::createWithFile(json, atlas);
    zero->setScale(0.f);
    // At scale 0 the box has no area, and it must not count as hit even at the node's own
    // position.
    EXPECT_FALSE(zero->getBoundingBox().containsPoint(Vec2(0, 0)));

    // the box follows the pose: with its only attachment hidden it is the placeholder box
    auto* hidden = SkeletonNode::createWithFile(json, atlas);
    playTo(hidden, "Hide", false, 0.f);
    // With nothing shown there are no vertices to measure, so a fixed box of 500 x 1400 is given,
    // centred on the node in x and standing on it.
    EXPECT_EQ(hidden->getBoundingBox(), Rect(-250, 0, 500, 1400));
}

TEST_F(SkeletonFixture, DrawBatchesCarrySlotAlphaAndBlend) {
    auto* n = hero();
    n->setOpacity(128);
    // The node is in no scene here, so its displayed opacity is worked out by this direct call.
    // The batches below use the displayed value.
    n->updateDisplayedOpacity(255);
    std::vector<SkeletonDrawBatch> batches;
    n->buildDrawBatches(AffineTransform::IDENTITY, batches);
    // body (normal), arm (additive), head and mouth (normal): three batches in draw order
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].blend, BlendMode::Normal);
    EXPECT_EQ(batches[1].blend, BlendMode::Additive);
    // The head and mouth share page and blend, so their two quads are joined: 2 x 4 vertices and 2
    // x 6 indices.
    EXPECT_EQ(batches[2].vertices.size(), 8u);
    EXPECT_EQ(batches[2].indices.size(), 12u);
    // Indices count from the start of the batch, not of the slot, so the second quad must be
    // shifted by the four vertices before it.
    EXPECT_EQ(batches[2].indices[6], 4u);  // the mouth's quad follows the head's
    EXPECT_NEAR(batches[2].vertices[0].color.a, (128.f / 255) * (0xcc / 255.f), 1e-4f);  // head alpha 0.8

    // a slot at alpha 0 is left out of the drawing but not of the bounding box
    Rect before = n->getBoundingBox();
    n->findSlot("body")->color.a = 0.f;
    // The same vector is passed again; the count of 2 shows that it is emptied first and not added
    // to.
    n->buildDrawBatches(AffineTransform::IDENTITY, batches);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].blend, BlendMode::Additive);
    EXPECT_EQ(n->getBoundingBox(), before);
    // moving the node moves the vertices it hands the renderer
    n->buildDrawBatches(AffineTransform::IDENTITY.translated(100, 0), batches);
    // The arm now leads the first batch. Its first vertex is at x = 60 in the skeleton, and the
    // translation by 100 makes it 160.
    EXPECT_NEAR(batches[0].vertices[0].x, 160.f, kEps);
}

// --- placeholder -----------------------------------------------------------------------------------

namespace {

// A renderer that draws nothing and keeps each solid rectangle, in the order drawn and with its
// transform applied, so a test can check the placeholder's output without GL. Colour and opacity
// are dropped.
class RectRecorder : public Renderer {
public:
    void renderScene(Scene*) override {}
    void drawSolidRect(const AffineTransform& t, const Size& size, const Color4B&, float) override {
        rects.push_back(t.apply(Rect(0, 0, size.width, size.height)));
    }
    std::vector<Rect> rects;
};

}  // namespace

TEST_F(SkeletonFixture, BrokenFilesGiveThePlaceholder) {
    const std::string json = kSkeleton, atlas = kAtlas;
    // Markers that place() compares with the whole content of a case. An empty string could not be
    // used for this, as empty files are cases of their own.
    const std::string kMissing = "\x01missing";
    const std::string kFolder = "\x01folder";
    // Each row damages one of the two files and leaves the other intact, so jsonNamed can say
    // which path must be reported.
    struct Case {
        const char* label;
        std::string json;
        std::string atlas;
        bool jsonNamed;  // the log line names the json (else the atlas)
    } cases[] = {
        {"missing json", kMissing, atlas, true},
        {"missing atlas", json, kMissing, false},
        {"json is a folder", kFolder, atlas, true},
        {"empty json", "", atlas, true},
        {"json is an array", "[]", atlas, true},
        {"truncated json", json.substr(0, json.size() / 2), atlas, true},
        {"nesting too deep", std::string(5000, '[') + std::string(5000, ']'), atlas, true},
        {"bones not an array", replaced(json, R"("bones": [)", R"("bones": { "x": [)") , atlas, true},
        {"parent after child", replaced(json, R"("name": "hip", "parent": "root")", R"("name": "hip", "parent": "head")"), atlas, true},
        {"bone without name", replaced(json, R"({ "name": "root" })", R"({ "x": 1 })"), atlas, true},
        {"number as text", replaced(json, R"("x": 10, "y": 100)", R"("x": "ten", "y": 100)"), atlas, true},
        {"slot on unknown bone", replaced(json, R"("bone": "hip", "attachment": "body")", R"("bone": "leg", "attachment": "body")"), atlas, true},
        {"bad colour", replaced(json, "ffffffcc", "fffffz"), atlas, true},
        {"unknown blend", replaced(json, "additive", "overlay"), atlas, true},
        {"skin for unknown slot", replaced(json, R"("head": { "head": { "width")", R"("hat": { "head": { "width")"), atlas, true},
        {"triangle index out of range", replaced(json, "[ 0, 1, 2, 2, 3, 0 ]", "[ 0, 1, 2, 2, 3, 4 ]"), atlas, true},
        {"odd uv count", replaced(json, "[ 0, 1, 0, 0, 1, 0, 1, 1 ]", "[ 0, 1, 0, 0, 1, 0, 1 ]"), atlas, true},
        {"weighted bone out of range", replaced(json, "[ 0, -10, 0, 10, 40, 10, 40, -10 ]", "[ 1, 9, 0, 0, 1, 1, 0, 0, 0, 1 ]"), atlas, true},
        {"weighted vertices cut short", replaced(json, "[ 0, -10, 0, 10, 40, 10, 40, -10 ]", "[ 1, 0, 0, 0, 1, 1, 0, 0, 0 ]"), atlas, true},
        {"animation of unknown bone", replaced(json, R"("head": { "rotate": [ { "time": 0, "angle": 0 })", R"("neck": { "rotate": [ { "time": 0, "angle": 0 })"), atlas, true},
        {"negative key time", replaced(json, R"("time": 1.5, "angle": 90)", R"("time": -1.5, "angle": 90)"), atlas, true},
        {"keys out of order", replaced(json, R"({ "time": 1, "color": "00000000" })", R"({ "time": 1, "color": "00000000" }, { "time": 0.5 })"), atlas, true},
        {"curve of three numbers", replaced(json, "[ 0, 1, 0, 1 ]", "[ 0, 1, 0 ]"), atlas, true},
        {"unknown curve", replaced(json, R"("curve": "stepped")", R"("curve": "bouncy")"), atlas, true},
        {"unknown bone timeline", replaced(json, R"("shear": [)", R"("twist": [)"), atlas, true},
        {"empty atlas", json, "", false},
        {"atlas is a folder", json, kFolder, false},
        {"atlas page without size", json, replaced(atlas, "size: 256,128\n", ""), false},
        {"atlas region outside its page", json, replaced(atlas, "xy: 192, 0", "xy: 230, 0"), false},
        {"atlas numbers damaged", json, replaced(atlas, "xy: 64, 0", "xy: sixty, 0"), false},
        {"atlas negative size", json, replaced(atlas, "size: 60, 40", "size: -60, 40"), false},
        {"atlas offset beyond original", json, replaced(atlas, "offset: 2, 4", "offset: 20, 4"), false},
        {"atlas unknown filter", json, replaced(atlas, "filter: Linear,Linear", "filter: Smooth,Linear"), false},
    };
    int i = 0;
    // Some cases rest on numbers. The arm region moved to x = 230 ends at 270 on a 256 wide page,
    // and an offset of 20 plus 60 exceeds the original width of 64. A vertex list whose length
    // differs from the uv list is read as weighted, so the list starting "1, 9" asks for bone 9 of
    // a skeleton with four.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Numbered file names keep the cases apart, so no case can read or find in the log the
        // file of another one.
        std::string tag = std::to_string(i++);
        // Turns a case's content into a path: one where nothing is created, a directory where a
        // file is expected, or a file with that text.
        auto place = [&](const std::string& content, const std::string& name) {
            if (content == kMissing) return dir + "/absent-" + name;
            if (content == kFolder) {
                fs::create_directory(dir + "/" + name);
                return dir + "/" + name;
            }
            return write(name, content);
        };
        std::string jsonPath = place(c.json, "case" + tag + ".json");
        std::string atlasPath = place(c.atlas, "case" + tag + ".atlas");
        // Cleared after the files are in place and right before the load, so the count below
        // covers this load alone.
        logs.clear();
        auto* n = SkeletonNode::createWithFile(jsonPath, atlasPath, 1.f);
        // Creation gives a node even when a file can't be read; callers tell a failure by
        // isPlaceholder(), not by null.
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->isPlaceholder());
        EXPECT_EQ(n->findAnimation("Idle"), nullptr);
        // A placeholder still has a data object, with nothing in it. Look-ups therefore answer
        // null and game code can go on calling the node as usual.
        EXPECT_TRUE(n->getSkeletonData()->getAnimations().empty());
        EXPECT_EQ(n->findSlot("head"), nullptr);
        EXPECT_EQ(n->setAnimation(0, "Idle", true), nullptr);
        n->update(1.f / 60);
        n->setPosition(10, 20);
        // The default box (-250, 0, 500, 1400) moved by the position (10, 20), which also shows
        // that the update before it changed nothing.
        EXPECT_EQ(n->getBoundingBox(), Rect(-240, 20, 500, 1400));
        const std::string& named = c.jsonNamed ? jsonPath : atlasPath;
        // One message for each failed load, naming the damaged file; the same path is the text
        // that the placeholder shows.
        EXPECT_EQ(logs.count(named), 1u) << logs.dump();
        EXPECT_EQ(n->getPlaceholderText(), named);
    }

    // the placeholder draws its box standing on its origin, and its children with it
    auto* outer = SkeletonNode::createWithData(nullptr);
    auto* inner = SkeletonNode::createWithData(nullptr);
    inner->setPosition(1000, 0);
    outer->addChild(inner);
    RectRecorder rec;
    rec.retain();  // lives on the stack
    outer->visit(&rec, AffineTransform::IDENTITY, 0);
    // Each of the two placeholders draws five rectangles with its box first, so index 5 is the
    // inner one's box. That box comes after all of the outer's and is moved by 1000: -250 + 1000 =
    // 750.
    ASSERT_EQ(rec.rects.size(), 10u);
    EXPECT_EQ(rec.rects[0], Rect(-250, 0, 500, 1400));
    EXPECT_EQ(rec.rects[5], Rect(750, 0, 500, 1400));
}

TEST_F(SkeletonFixture, MissingRegionLeavesOutOnlyThatAttachment) {
    // Renames the region and keeps its place and size, so the atlas stays valid and only the
    // look-up by name fails.
    std::string atlas = replaced(kAtlas, "mouth_open\n", "mouth_wide\n");
    auto* n = SkeletonNode::createWithFile(write("hero.json", kSkeleton), write("partial.atlas", atlas));
    ASSERT_FALSE(n->isPlaceholder());
    EXPECT_EQ(logs.count("mouth_open"), 1u) << logs.dump();
    playTo(n, "Lipsing", false, 0.1f);
    EXPECT_EQ(n->findSlot("mouth")->getAttachment(), nullptr);  // its key names the missing one
    // Brings the track to 0.25 s, past the key at 0.2 s that names the mouth region still in the
    // atlas: one missing picture does not disable the rest of the timeline.
    n->update(0.15f);
    ASSERT_NE(n->findSlot("mouth")->getAttachment(), nullptr);
    EXPECT_EQ(n->findSlot("mouth")->getAttachment()->getName(), "mouth");
}

TEST_F(SkeletonFixture, SkippedFeaturesAreReportedInOneLine) {
    // Adds an ik constraint and an animation made up only of event and deform keys. The next
    // replacement works on this result and adds a bounding box to the head's skin entry, so one
    // file holds several kinds of skipped content.
    std::string json = replaced(kSkeleton, R"("animations": {)",
                                R"("ik": [ { "name": "reach", "bones": [ "arm" ], "target": "head" } ],
                                   "animations": { "Wave": { "events": [ { "time": 2, "name": "hi" } ],
                                     "deform": { "default": { "arm": { "arm": [ { "time": 0.5 } ] } } } },)");
    json = replaced(json, R"("head": { "head": { "width": 64, "height": 48 } },)",
                    R"("head": { "head": { "width": 64, "height": 48 }, "hit": { "type": "boundingbox", "vertexCount": 0 } },)");
    std::string path = write("extra.json", json);
    auto* n = SkeletonNode::createWithFile(path, write("hero.atlas", kAtlas));
    ASSERT_FALSE(n->isPlaceholder());
    // The path occurs once although several kinds were skipped: they are gathered into a single
    // line with a count for each kind.
    EXPECT_EQ(logs.count(path), 1u) << logs.dump();
    EXPECT_TRUE(logs.contains("1 ik constraints")) << logs.dump();
    EXPECT_TRUE(logs.contains("1 boundingbox attachments")) << logs.dump();
    // Neither timeline of Wave is played, yet its length is the later of their last keys, 2 s for
    // the event against 0.5 s for the deform.
    EXPECT_FLOAT_EQ(n->findAnimation("Wave")->getDuration(), 2.f);
}
