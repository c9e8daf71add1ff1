#pragma once
// The skeleton-data cache: every skeleton node of the game is built from a skeleton file, an
// atlas file and a scale through SkeletonDataCache::createWithFile, which reads the atlas and the
// skeleton data of each atlas once per process and keeps them; later nodes naming the same atlas
// get their own skeleton instance over the kept data. The cache is keyed by the atlas file name
// alone, as the caller passes it: a later load with another skeleton file or scale gets the data
// of the first load.
//
// Book-keeping in the settings store (every write followed by a flush):
//   "SpineDataFlag_<atlas>"        bool  the atlas is cached
//   "SpineDataIndexNumber_<atlas>" int   its slot in mydata
//   "SpineIndex"                   int   the next free slot (start-up sets 1)
//   "SpineResetData"               int   the next record number (start-up sets 1000)
//   "<record number>"              text  the atlas cached under that record
// The store outlives the process, the kept data does not: start-up clears the flags through the
// records and resets the counters before any skeleton is built.
//
// A hit needs the data in memory: a flag that is true while its slot holds no data of that atlas
// (the process died between writing the flag and the data, or the store came from elsewhere) is
// a miss, and the atlas is read and written anew.
#include <array>
#include <string>

#include "engine/base/Ref.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonNode.h"

/// Number of slots of the cache table; slot 0 is never used, 1 to 199 hold data.
constexpr int kSkeletonCacheSlots = 200;

/// The slots of the skeleton-data cache; all empty at process start.
extern std::array<engine::RefPtr<engine::SkeletonData>, kSkeletonCacheSlots> mydata;

class SkeletonDataCache {
public:
    /// The first record number.
    static constexpr int kFirstRecord = 1000;

    /// A skeleton node over cached or freshly read data. Never nullptr: missing or damaged files
    /// give the runtime's placeholder node (nothing is cached then and no key is written).
    static engine::SkeletonNode* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                float scale = 1.0f);

    /// Start-up: clears the flag of every atlas named by the records from 1000 below
    /// "SpineResetData". Nothing happens while "SpineResetData" is below 1000 (first launch).
    static void clearRecordedFlags();
    /// Start-up: "SpineIndex" = 1 and "SpineResetData" = 1000.
    static void resetCounters();
    /// Both, in that order.
    static void resetAtStartUp();

    /// What a slot keeps besides the data: the atlas file name it was cached under, the atlas
    /// and the attachment loader made for it (empty for an unused slot).
    struct Entry {
        std::string atlasFile;
        engine::RefPtr<engine::Atlas> atlas;
        engine::RefPtr<engine::AtlasAttachmentLoader> loader;
    };
    static const Entry& entry(int slot);

    /// Forgets every kept slot, as a new process starts (tests). Nodes built from the data keep
    /// it alive as long as they live.
    static void clearMemory();

    static std::string flagKey(const std::string& atlasFile);
    static std::string indexKey(const std::string& atlasFile);
    static std::string recordKey(int record);
};
