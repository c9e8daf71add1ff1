#pragma once
// The keys the game keeps in the settings store. Every write to the store is followed by a
// flush.

// float: the vertical scale every incoming scene receives (1.0 at start-up, 0.91 once the
// banner has room)
inline constexpr const char* kKeyScaleRatio = "Scale_Ratio";
// bool: the host's banner sits at the bottom edge (pivot of the banner squeeze)
inline constexpr const char* kKeyAdGravityBottom = "Ad_Gravity_Bottom";
// int: next free slot of the skeleton-data cache
inline constexpr const char* kKeySpineIndex = "SpineIndex";
// int: next record number of the skeleton-data cache (records are keyed "%d": 1000, 1001, ...)
inline constexpr const char* kKeySpineResetData = "SpineResetData";
// bool per atlas: "SpineDataFlag_" + atlas file name
inline constexpr const char* kKeySpineDataFlagPrefix = "SpineDataFlag_";
// int per atlas: "SpineDataIndexNumber_" + atlas file name
inline constexpr const char* kKeySpineDataIndexPrefix = "SpineDataIndexNumber_";
// written at start-up, never read
inline constexpr const char* kKeyIsAppOpenFirstTimeSpine = "IsAppOpenFirsTime_Spine";
inline constexpr const char* kKeyIsFirstTime = "IsFirstTime";
inline constexpr const char* kKeyAdScaleRatio = "AdScaleRatio";
// read at start-up; the value has no effect
inline constexpr const char* kKeyIsLocalAppLanguage = "IsLocalAppLanguage";

// The first record number of the skeleton-data cache, and how many records it can have written
// (one per slot of its table).
inline constexpr int kSpineFirstRecord = 1000;
inline constexpr int kSpineCacheSlots = 200;
