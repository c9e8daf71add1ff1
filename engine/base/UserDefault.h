#pragma once
// The settings store: typed values under text keys, kept in memory and written to one file by
// flush().
//
// Absent keys read as false, 0, 0.0 or "" (or the default given to the getter). A value read
// as another type than it was stored with is converted (numbers between each other, "true",
// "1" and "YES" as true, numeric text as numbers).
//
// The file. Keys and string values may hold any bytes (NUL, line breaks, invalid UTF-8), so
// the file is length-prefixed text:
//
//     ruduvuz settings 1\n
//     <type> <key length> <value length>\n<key bytes><value bytes>\n      (one per entry)
//     end <entry count> <crc32 of everything before "end", 8 hex digits>\n
//
// with type b (value "0" or "1"), i (64-bit decimal), r (shortest round-trip decimal of a
// double; inf and nan allowed) or s (raw bytes). Entries are sorted by key.
//
// flush() writes a temporary file beside the real one, flushes it to disk, renames it over the
// real one and flushes the folder, so a process killed at any moment leaves either the old or
// the new file. A file whose contents do not load (wrong header, truncated, checksum mismatch,
// bad entry, too large, not a regular file) is renamed to "<file>.damaged-<n>" with one log
// line and the store starts empty. A file that is there but cannot be opened or read
// (permission, I/O error) is kept as it is: the store starts empty in memory, says so once, and
// flush() does not write over the file (it returns false) until the file is loaded again.
//
// A store is used from the main thread; its methods lock, so a stray call from another thread
// is safe but not ordered.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

class UserDefault {
public:
    /// Name of the store's file in the writable path.
    static constexpr const char* kFileName = "UserDefault.settings";

    /// The store in FileUtils' writable path. When the writable path has changed since the
    /// last call, the same instance moves to the new file (unflushed changes are dropped and
    /// the new file is loaded).
    static UserDefault* getInstance();
    /// Deletes the global instance; the next getInstance loads the file afresh (tests).
    static void destroyInstance();

    /// A store on the given file, loaded at once (a missing file is an empty store).
    explicit UserDefault(std::string filePath);
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    std::string getFilePath() const;

    bool getBoolForKey(const std::string& key) const { return getBoolForKey(key, false); }
    bool getBoolForKey(const std::string& key, bool defaultValue) const;
    int getIntegerForKey(const std::string& key) const { return getIntegerForKey(key, 0); }
    int getIntegerForKey(const std::string& key, int defaultValue) const;
    float getFloatForKey(const std::string& key) const { return getFloatForKey(key, 0.f); }
    float getFloatForKey(const std::string& key, float defaultValue) const;
    double getDoubleForKey(const std::string& key) const { return getDoubleForKey(key, 0.0); }
    double getDoubleForKey(const std::string& key, double defaultValue) const;
    std::string getStringForKey(const std::string& key) const { return getStringForKey(key, std::string()); }
    std::string getStringForKey(const std::string& key, const std::string& defaultValue) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);
    std::vector<std::string> getKeys() const;

    /// Writes the file atomically; false (with a log line) when it could not be written, in
    /// which case the previous file is untouched.
    bool flush();
    /// Drops unflushed changes and loads the file again.
    void reload();

    /// The file's bytes for a set of values, and the reverse (false with a reason when the
    /// bytes are not a valid store). Exposed for tests.
    static std::string encode(const ValueMap& values);
    static bool decode(const std::string& bytes, ValueMap& out, std::string& why);

private:
    void loadLocked();
    void retarget(const std::string& filePath);
    void setLocked(const std::string& key, Value v);
    const Value* findLocked(const std::string& key) const;
    /// The value under the key read as T, or the default when there is none.
    template <class T>
    T getOr(const std::string& key, const T& defaultValue, T (Value::*as)() const) const;

    mutable std::mutex _mutex;
    std::string _path;
    ValueMap _values;
    /// The file is there but could not be read: flush() leaves it alone.
    bool _kept = false;
};

}  // namespace engine
