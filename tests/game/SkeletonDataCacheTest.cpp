// The skeleton-data cache: slots, records and counters of the first loads, hits that read no
// file, data that outlives the node that loaded it, the full table, a new process, stale flags
// from a store that does not match memory, bad files, and the start-up reset.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "engine/base/UserDefault.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/Helpers.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/Headless.h"

using namespace engine;
using testsupport::FixtureAssets;
using testsupport::Headless;

namespace {

// Each test starts with an empty memory table and freshly reset counters, so the first atlas it
// loads lands in slot 1 and is recorded under key 1000. The table and the settings are shared
// statics, which is why both ends of a test clear the table. The expected numbers in the tests
// below all rest on this starting point.
class SkeletonCache : public Headless {
protected:
    std::unique_ptr<FixtureAssets> assets;

    void SetUp() override {
        Headless::SetUp();
        SkeletonDataCache::clearMemory();
        assets = std::make_unique<FixtureAssets>();
        // Both animations are in every skeleton, with different lengths, so a duration read back
        // shows that real data was parsed. An animation that is absent gives 0.
        for (const char* base : {"a", "b", "c", "x", "y"})
            assets->writeSkeleton(base, {{"Idle", 1.5f}, {"Lipsing", 0.4f}});
        runScene(Scene::create());
        SkeletonDataCache::resetAtStartUp();  // as start-up does before any skeleton is built
        // Lines logged during set-up are dropped, because several tests expect a count of exactly
        // zero.
        logs.clear();
    }

    void TearDown() override {
        // The table is static and would otherwise carry this test's skeleton data into the next
        // one.
        SkeletonDataCache::clearMemory();
        assets.reset();
        Headless::TearDown();
    }

    // Fetches the instance on every call. A pointer kept by a test would dangle after
    // destroyInstance(), which several tests call halfway through.
    UserDefault* store() const { return UserDefault::getInstance(); }

    // The atlas file name, extension included, is what the cache keys its entries on, so base "a"
    // appears in the store as "a.atlas".
    SkeletonNode* load(const std::string& base, float scale = 1.f) {
        return SkeletonDataCache::createWithFile(base + ".json", base + ".atlas", scale);
    }

    void removeFiles(const std::string& base) {
        for (const char* ext : {".json", ".atlas", ".png"}) assets->remove(base + ext);
    }

    /// Every key of the store with its value as text.
    std::map<std::string, std::string> snapshot() const {
        // Comparing two of these maps catches a key that was added, removed or changed, which
        // checks of single keys would miss.
        std::map<std::string, std::string> m;
        for (auto& k : store()->getKeys()) m[k] = store()->getStringForKey(k);
        return m;
    }

    /// Settings as a new process finds them: the file, re-read.
    void newProcess() {
        // All three steps are needed: the table goes as memory does when a process ends, dropping
        // the settings instance makes the next access load the file again, and the reset then
        // works on those reloaded values.
        SkeletonDataCache::clearMemory();
        UserDefault::destroyInstance();
        SkeletonDataCache::resetAtStartUp();
    }
};

// Slot and record number advance together: load i takes slot i + 1 and record 1000 + i. For "c", i
// is 2, giving slot 3 and record 1002, and the counters then point at the next free ones, 4 and
// 1003.
TEST_F(SkeletonCache, FirstThreeAtlasesTakeSlotsOneToThree) {
    const char* bases[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(bases[i]);
        SkeletonNode* n = load(bases[i]);
        ASSERT_FALSE(n->isPlaceholder());
        // The table holds the data, not the node. A node that owned it would free it under the
        // other nodes sharing it.
        EXPECT_FALSE(n->ownsSkeletonData());
        const std::string atlas = std::string(bases[i]) + ".atlas";
        EXPECT_TRUE(store()->getBoolForKey("SpineDataFlag_" + atlas));
        EXPECT_EQ(store()->getIntegerForKey("SpineDataIndexNumber_" + atlas), i + 1);
        EXPECT_EQ(store()->getStringForKey(std::to_string(1000 + i)), atlas);
        EXPECT_TRUE(logs.hasLine(std::to_string(i + 1) + " Created From File index")) << logs.dump();
        EXPECT_EQ(mydata[i + 1].get(), n->getSkeletonData());
        EXPECT_EQ(SkeletonDataCache::entry(i + 1).atlasFile, atlas);
        // The atlas and the loader are kept beside the data because the data refers to them for as
        // long as it is used.
        EXPECT_TRUE(SkeletonDataCache::entry(i + 1).atlas);
        EXPECT_TRUE(SkeletonDataCache::entry(i + 1).loader);
    }
    EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 4);
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1003);
    // Slot 0 stays empty because numbering starts at 1, and slot 4 is the next free one.
    EXPECT_FALSE(mydata[0]);
    EXPECT_FALSE(mydata[4]);
    EXPECT_EQ(logs.count("Created From Cache"), 0u);
}

TEST_F(SkeletonCache, SecondNodeOfAnAtlasIsAHitAndReadsNoFile) {
    SkeletonNode* first = load("a");
    Director::getInstance()->getRunningScene()->addChild(first);
    // Taken after the first load has written its keys, so the comparison below shows that a hit
    // writes nothing.
    auto before = snapshot();
    removeFiles("a");  // whatever reads a file from now on fails
    logs.clear();

    SkeletonNode* second = load("a");
    Director::getInstance()->getRunningScene()->addChild(second);
    EXPECT_TRUE(logs.hasLine("a.atlas Created From Cache Animations ")) << logs.dump();
    EXPECT_EQ(logs.count("Created From File"), 0u);
    EXPECT_EQ(logs.count("cannot read"), 0u);
    ASSERT_FALSE(second->isPlaceholder());
    EXPECT_FALSE(second->ownsSkeletonData());
    EXPECT_EQ(second->getSkeletonData(), first->getSkeletonData());
    // The data is shared, but each node has its own skeleton instance. With a common one, posing
    // one node would move the other.
    EXPECT_NE(second->getSkeleton(), first->getSkeleton());
    EXPECT_FLOAT_EQ(GetAnimationDuration(second, "Idle"), 1.5f);
    EXPECT_EQ(snapshot(), before);

    // both animate on their own
    first->setAnimation(0, "Idle", true);
    second->setAnimation(0, "Lipsing", false);
    step(10);
    ASSERT_NE(first->getCurrent(0), nullptr);
    ASSERT_NE(second->getCurrent(0), nullptr);
    EXPECT_EQ(first->getCurrent(0)->getAnimation()->getName(), "Idle");
    EXPECT_EQ(second->getCurrent(0)->getAnimation()->getName(), "Lipsing");
}

// Only the atlas name decides a hit. "other.json" is never parsed and the scale 0.5 has no effect,
// so "Walk" is unknown (0) while "Idle" from a.json still lasts 1.5 seconds. Data that must differ
// in skeleton file or scale therefore needs an atlas of another name.
TEST_F(SkeletonCache, LaterLoadsWithAnotherSkeletonFileOrScaleGetTheFirstData) {
    assets->writeSkeleton("other", {{"Walk", 2.f}});
    SkeletonNode* first = load("a");
    SkeletonNode* again = SkeletonDataCache::createWithFile("other.json", "a.atlas", 0.5f);
    EXPECT_EQ(again->getSkeletonData(), first->getSkeletonData());
    EXPECT_FLOAT_EQ(GetAnimationDuration(again, "Walk"), 0.f);
    EXPECT_FLOAT_EQ(GetAnimationDuration(again, "Idle"), 1.5f);
}

TEST_F(SkeletonCache, DataOutlivesTheNodeThatLoadedIt) {
    Scene* scene = Director::getInstance()->getRunningScene();
    SkeletonNode* first = load("a");
    scene->addChild(first);
    step(2);
    // The scene held the node, so removing it and stepping on lets the node be destroyed while the
    // table still holds its data.
    first->removeFromParent();
    step(2);  // the first node is gone

    SkeletonNode* later = load("a");
    scene->addChild(later);
    later->setAnimation(0, "Idle", true);
    step(2);
    // drawing reaches into the atlas's regions and pages: they must still be there
    std::vector<SkeletonDrawBatch> batches;
    // The one batch with four vertices is the skeleton's single quad, and its page name is read
    // through the cached atlas.
    later->buildDrawBatches(AffineTransform(), batches);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_NE(batches[0].page, nullptr);
    EXPECT_EQ(batches[0].page->name, "a.png");
    EXPECT_EQ(batches[0].vertices.size(), 4u);
    Rect box = later->getBoundingBox();
    EXPECT_FLOAT_EQ(box.size.width, 16.f);
    EXPECT_FLOAT_EQ(box.size.height, 16.f);
}

TEST_F(SkeletonCache, AtlasBeyondTheLastSlotIsNotCachedAndChangesNoKey) {
    // Moving the counter stands in for 198 real loads. Slots 1 to 198 are in fact empty here, so
    // this test covers the counter's limit and not the contents of the table.
    store()->setIntegerForKey("SpineIndex", 199);  // 198 atlases are cached already
    store()->flush();
    SkeletonNode* last = load("x");
    EXPECT_TRUE(logs.hasLine("199 Created From File index"));
    // 200 means full: the last usable slot is 199, and the next load has to notice this before it
    // writes to the table or the store.
    EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 200);
    EXPECT_EQ(mydata[199].get(), last->getSkeletonData());

    auto before = snapshot();
    logs.clear();
    SkeletonNode* extra = load("y");
    ASSERT_FALSE(extra->isPlaceholder());
    // With no slot to keep the data, the node has to own it, or nothing would free it.
    EXPECT_TRUE(extra->ownsSkeletonData());
    EXPECT_FLOAT_EQ(GetAnimationDuration(extra, "Lipsing"), 0.4f);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(store()->hasKey("SpineDataFlag_y.atlas"));
    EXPECT_EQ(logs.count("Created From"), 0u);
    // and so the next node of that atlas reads its files again
    SkeletonNode* extraAgain = load("y");
    EXPECT_NE(extraAgain->getSkeletonData(), extra->getSkeletonData());
    EXPECT_EQ(logs.count("Created From"), 0u);
}

// "b" had slot 2 and record 1001 in the first process. After the restart it is loaded first, so it
// gets slot 1 and record 1000, and the counters move on to 2 and 1001.
TEST_F(SkeletonCache, NewProcessReadsTheAtlasAgainIntoSlotOne) {
    load("a");
    load("b");
    newProcess();
    EXPECT_FALSE(store()->getBoolForKey("SpineDataFlag_a.atlas"));
    EXPECT_FALSE(store()->getBoolForKey("SpineDataFlag_b.atlas"));
    logs.clear();
    SkeletonNode* b = load("b");
    EXPECT_FALSE(b->isPlaceholder());
    EXPECT_TRUE(logs.hasLine("1 Created From File index")) << logs.dump();
    EXPECT_EQ(logs.count("Created From Cache"), 0u);
    EXPECT_EQ(store()->getStringForKey("1000"), "b.atlas");
    EXPECT_EQ(store()->getIntegerForKey("SpineDataIndexNumber_b.atlas"), 1);
    EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 2);
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1001);
}

// A stored flag is only a hint. A hit also needs a slot number inside the table and an entry there
// that holds this very atlas; otherwise the load reads the files and overwrites the flag and slot
// with true values.
TEST_F(SkeletonCache, FlagWithoutDataInMemoryIsAMissWrittenAnew) {
    struct Case {
        const char* what;
        int storedSlot;
        bool slotHoldsAnotherAtlas;
        int expectedSlot;
    };
    // In the second case "b" is loaded first and takes slot 1, the slot the store claims for "a",
    // so "a" must go to slot 2. The slots 5000 and -3 lie outside the table and must be rejected
    // before they are used as an index. Zero is a valid index, but no atlas is ever put there.
    const Case cases[] = {
        {"process died before the data was kept", 1, false, 1},
        {"slot holds another atlas", 1, true, 2},
        {"slot past the table", 5000, false, 1},
        {"negative slot", -3, false, 1},
        {"slot zero", 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts as a new process would, with the counters back at 1, so slots taken by
        // the case before do not shift the expected one.
        SkeletonDataCache::clearMemory();
        UserDefault::destroyInstance();
        SkeletonDataCache::resetAtStartUp();
        if (c.slotHoldsAnotherAtlas) load("b");
        // a store that says "a" is cached
        store()->setBoolForKey("SpineDataFlag_a.atlas", true);
        store()->setIntegerForKey("SpineDataIndexNumber_a.atlas", c.storedSlot);
        store()->flush();
        logs.clear();

        SkeletonNode* a = load("a");
        ASSERT_FALSE(a->isPlaceholder());
        EXPECT_FLOAT_EQ(GetAnimationDuration(a, "Idle"), 1.5f);
        EXPECT_EQ(logs.count("Created From Cache"), 0u);
        EXPECT_TRUE(logs.hasLine(std::to_string(c.expectedSlot) + " Created From File index")) << logs.dump();
        EXPECT_TRUE(store()->getBoolForKey("SpineDataFlag_a.atlas"));
        EXPECT_EQ(store()->getIntegerForKey("SpineDataIndexNumber_a.atlas"), c.expectedSlot);
        EXPECT_EQ(mydata[c.expectedSlot].get(), a->getSkeletonData());

        // from now on it is a hit, and another atlas cached before is still one
        logs.clear();
        EXPECT_EQ(load("a")->getSkeletonData(), a->getSkeletonData());
        EXPECT_TRUE(logs.hasLine("a.atlas Created From Cache Animations "));
        if (c.slotHoldsAnotherAtlas) {
            // Slot 1 still holds the data of "b", so the miss on "a" took a new slot and did not
            // overwrite the one its stale number named.
            EXPECT_TRUE(load("b")->getSkeletonData() == mydata[1].get());
            EXPECT_TRUE(logs.hasLine("b.atlas Created From Cache Animations "));
        }
    }
}

// A failed load still returns a node, one without animations, so callers get a placeholder and not
// null.
TEST_F(SkeletonCache, BadFilesGiveThePlaceholderAndWriteNoKey) {
    assets->writeText("broken.json", "{ \"bones\": [ ");
    // The atlas text has a page header but no regions, and the JSON breaks off inside its bones
    // array.
    assets->writeText("broken.atlas", "\nbroken.png\nsize: 16,16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
    struct Case {
        const char* what;
        const char* json;
        const char* atlas;
    };
    // The second case pairs a good atlas with a missing skeleton file: reading the atlas
    // successfully must not be enough to claim a slot or write a flag.
    const Case cases[] = {
        {"missing atlas", "a.json", "missing.atlas"},
        {"missing skeleton file", "missing.json", "a.atlas"},
        {"damaged skeleton file", "broken.json", "broken.atlas"},
    };
    // Taken once for all the cases, so a key left behind by one failure would also show in those
    // after it.
    auto before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonNode* n = SkeletonDataCache::createWithFile(c.json, c.atlas, 1.f);
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->isPlaceholder());
        EXPECT_FLOAT_EQ(GetAnimationDuration(n, "Idle"), 0.f);
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(logs.count("Created From"), 0u);
}

// The reset finds the flags through the numbered records, here 1000 to 1002, and does not search
// the store for flag keys. A flag without a record therefore survives, and a load has to check it
// against memory.
TEST_F(SkeletonCache, StartUpResetClearsTheRecordedFlagsOnly) {
    load("a");
    load("b");
    load("c");
    store()->setBoolForKey("SpineDataFlag_unrecorded.atlas", true);
    store()->flush();
    UserDefault::destroyInstance();
    SkeletonDataCache::resetAtStartUp();
    for (const char* atlas : {"a.atlas", "b.atlas", "c.atlas"})
        EXPECT_FALSE(store()->getBoolForKey(std::string("SpineDataFlag_") + atlas)) << atlas;
    EXPECT_TRUE(store()->getBoolForKey("SpineDataFlag_unrecorded.atlas"));
    EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 1);
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1000);
}

TEST_F(SkeletonCache, StartUpResetOnAFirstLaunchWritesOnlyTheCounters) {
    UserDefault::destroyInstance();
    // The reset in SetUp has already written both counters, so they are deleted to get the empty
    // store of a first launch.
    store()->deleteValueForKey("SpineIndex");
    store()->deleteValueForKey("SpineResetData");
    store()->flush();
    SkeletonDataCache::resetAtStartUp();
    std::vector<std::string> keys = store()->getKeys();
    // Comparing the whole key list also proves that no flag or record key was created, not even
    // one with a false or empty value.
    EXPECT_EQ(keys, (std::vector<std::string>{"SpineIndex", "SpineResetData"}));
    EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 1);
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1000);
}

// The stored counter is the end of the walk over the records, so it cannot be trusted as it
// stands: up to INT_MAX the walk would cover some two billion keys. Record 1000 must still be
// processed, which clears the flag of "a".
TEST_F(SkeletonCache, StartUpResetStopsAtTheLastRecordThatCanExist) {
    load("a");
    store()->setIntegerForKey("SpineResetData", INT_MAX);  // a store from elsewhere
    store()->flush();
    SkeletonDataCache::resetAtStartUp();
    EXPECT_FALSE(store()->getBoolForKey("SpineDataFlag_a.atlas"));
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1000);
    // a load with such a counter does not overflow it
    store()->setIntegerForKey("SpineResetData", INT_MAX);
    // The record is written under the counter's present value, and the counter then stays where it
    // is, since adding 1 to INT_MAX is undefined behaviour in C++.
    load("b");
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), INT_MAX);
    EXPECT_EQ(store()->getStringForKey(std::to_string(INT_MAX)), "b.atlas");
}

}  // namespace
