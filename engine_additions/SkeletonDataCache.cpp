#include "engine_additions/SkeletonDataCache.h"

#include <algorithm>
#include <climits>

#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "app/SettingsKeys.h"
#include "engine/skeleton/SkeletonJson.h"

std::array<engine::RefPtr<engine::SkeletonData>, kSkeletonCacheSlots> mydata;

namespace {

constexpr const char* kSpineIndex = kKeySpineIndex;
constexpr const char* kSpineResetData = kKeySpineResetData;
static_assert(kSpineCacheSlots == kSkeletonCacheSlots && kSpineFirstRecord == SkeletonDataCache::kFirstRecord);

// One record is written per cached atlas and at most one atlas per slot is cached in a process,
// so no record beyond this one can be genuine; a larger "SpineResetData" (a store from elsewhere)
// must not make the start-up walk run for billions of keys.
constexpr int kLastPossibleRecord = SkeletonDataCache::kFirstRecord + kSkeletonCacheSlots - 1;

std::array<SkeletonDataCache::Entry, kSkeletonCacheSlots>& entries() {
    static std::array<SkeletonDataCache::Entry, kSkeletonCacheSlots> e;
    return e;
}

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

void setBool(const std::string& key, bool v) {
    store()->setBoolForKey(key, v);
    store()->flush();
}

void setInt(const std::string& key, int v) {
    store()->setIntegerForKey(key, v);
    store()->flush();
}

void setString(const std::string& key, const std::string& v) {
    store()->setStringForKey(key, v);
    store()->flush();
}

// The slot holds this atlas's data in this process.
bool holds(int slot, const std::string& atlasFile) {
    if (slot < 1 || slot >= kSkeletonCacheSlots) return false;
    return mydata[slot] && entries()[slot].atlasFile == atlasFile;
}

}  // namespace

std::string SkeletonDataCache::flagKey(const std::string& atlasFile) { return kKeySpineDataFlagPrefix + atlasFile; }
std::string SkeletonDataCache::indexKey(const std::string& atlasFile) { return kKeySpineDataIndexPrefix + atlasFile; }
std::string SkeletonDataCache::recordKey(int record) { return std::to_string(record); }

const SkeletonDataCache::Entry& SkeletonDataCache::entry(int slot) {
    static const Entry none;
    if (slot < 0 || slot >= kSkeletonCacheSlots) return none;
    return entries()[slot];
}

void SkeletonDataCache::clearMemory() {
    for (auto& d : mydata) d = nullptr;
    for (auto& e : entries()) e = Entry();
}

engine::SkeletonNode* SkeletonDataCache::createWithFile(const std::string& skeletonFile,
                                                        const std::string& atlasFile, float scale) {
    const std::string flag = flagKey(atlasFile);
    const std::string index = indexKey(atlasFile);

    if (store()->getBoolForKey(flag)) {
        int slot = store()->getIntegerForKey(index);
        if (holds(slot, atlasFile)) {
            engine::log("%s Created From Cache Animations ", atlasFile.c_str());
            return engine::SkeletonNode::createWithData(mydata[slot], false);
        }
        engine::log("SkeletonDataCache: %s is marked cached but slot %d holds no data of it; reading it again",
                    atlasFile.c_str(), slot);
    }

    // Miss: read the atlas, make its loader and read the skeleton data with it.
    engine::Atlas* atlas = engine::Atlas::createFromFile(atlasFile);
    if (!atlas) return engine::SkeletonNode::createWithFile(skeletonFile, static_cast<engine::Atlas*>(nullptr), scale);
    engine::AtlasAttachmentLoader* loader = engine::AtlasAttachmentLoader::create(atlas);
    engine::SkeletonData* data = engine::SkeletonJson(loader).setScale(scale).readSkeletonDataFile(skeletonFile);
    if (!data) return engine::SkeletonNode::createWithData(nullptr, false);

    // Slot 0 is never used; the counters are 1 and 1000 from start-up on.
    const int next = std::max(store()->getIntegerForKey(kSpineIndex), 1);
    if (next >= kSkeletonCacheSlots) {
        // Table full: this node keeps what it read as its own.
        return engine::SkeletonNode::createWithData(data, true);
    }

    setBool(flag, true);
    const int slot = next;
    mydata[slot] = data;
    entries()[slot] = Entry{atlasFile, atlas, loader};
    setInt(index, slot);
    engine::log("%d Created From File index", store()->getIntegerForKey(index));
    setInt(kSpineIndex, slot + 1);
    const int record = std::max(store()->getIntegerForKey(kSpineResetData), kFirstRecord);
    setString(recordKey(record), atlasFile);
    setInt(kSpineResetData, record < INT_MAX ? record + 1 : record);

    return engine::SkeletonNode::createWithData(data, false);
}

void SkeletonDataCache::clearRecordedFlags() {
    // Each record names an atlas the cache held in an earlier process; clearing its flag makes
    // the cache read that atlas afresh. The cache writes at most one record per slot of its
    // table, so a record number past that is not the cache's and ends the walk.
    for (int n = kFirstRecord; n < store()->getIntegerForKey(kSpineResetData); ++n) {
        if (n > kLastPossibleRecord) {
            engine::log("SkeletonDataCache: %s holds %d, more records than the skeleton cache writes; records past %d "
                        "are left alone",
                        kSpineResetData, store()->getIntegerForKey(kSpineResetData), kLastPossibleRecord);
            break;
        }
        const std::string record = recordKey(n);
        if (!store()->hasKey(record)) continue;  // a gap in a store from elsewhere
        const std::string atlas = store()->getStringForKey(record);
        if (atlas.empty()) continue;
        setBool(flagKey(atlas), false);
    }
}

void SkeletonDataCache::resetCounters() {
    setInt(kSpineIndex, 1);
    setInt(kSpineResetData, kFirstRecord);
}

void SkeletonDataCache::resetAtStartUp() {
    clearRecordedFlags();
    resetCounters();
}
