#pragma once
// Where files are: the asset search path (read-only files the game loads by relative name) and
// the writable path (the settings store, saved pictures). Also reading whole files with a size
// cap and reading property lists into value trees.
//
// Search path entries are folders; a relative name is tried in each, in order, and the first
// regular file found wins. Absolute names are used as they are. Where a relative name was found,
// or that it was found nowhere, is remembered until the search path changes, a file is written
// through writeFileSafely (engine/base/FileWriter.h) or purgeCachedEntries is called (the render
// caches' purge does): a scene that asks for the same missing picture a hundred times looks for
// it once, and each folder a name could be in is listed once rather than asked for each name.
// Whoever puts a file into a search folder by other means calls purgeCachedEntries. A folder
// given relative is taken from the working directory once, when it is set, so every path found
// through it is absolute.
// By default the search path is the folder "assets/" beside the executable, then
// `$XDG_DATA_HOME/ruduvuz/assets/` (else `~/.local/share/ruduvuz/assets/`), then
// `ruduvuz/assets/` in each folder of `$XDG_DATA_DIRS` (else /usr/local/share and /usr/share);
// only absolute XDG folders count.
//
// The writable path is `$XDG_DATA_HOME/ruduvuz/` (when that variable holds an absolute path),
// else `$HOME/.local/share/ruduvuz/`, unless set with setWritablePath. It always ends with '/'
// and is created (with its parents) the first time it is asked for.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    /// Drops the instance; the next getInstance starts from the defaults (tests).
    static void destroyInstance();

    // --- asset search path -----------------------------------------------------------------
    void setSearchPaths(const std::vector<std::string>& paths);
    /// Appends a folder, or puts it first with front = true. An empty path is ignored.
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;
    static std::vector<std::string> defaultSearchPaths();

    /// The path of an asset: absolute names as they are, relative ones through the search path;
    /// empty when no search path folder holds the file.
    std::string fullPathForFilename(const std::string& filename) const;
    /// A regular file, found through the search path or by its absolute name.
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    /// Forgets where relative names were found and which were not: each is searched for again.
    void purgeCachedEntries();
    /// The same for the instance, when there is one (a file was written somewhere).
    static void forgetLookups();

    // --- reading ---------------------------------------------------------------------------
    /// Files larger than this are refused (default 128 MiB).
    void setMaxFileSize(size_t bytes);
    size_t getMaxFileSize() const;
    /// The whole file. On failure the result is empty and `error` (when given) names the file
    /// and the reason: not found, not a regular file, unreadable, larger than the cap.
    Bytes getDataFromFile(const std::string& filename, std::string* error = nullptr) const;
    std::string getStringFromFile(const std::string& filename, std::string* error = nullptr) const;
    /// Reads into `out`; the two getters above are built on these.
    bool readFile(const std::string& filename, std::string& out, std::string* error) const;
    bool readFile(const std::string& filename, Bytes& out, std::string* error) const;

    /// A property list whose root is a dictionary. A missing, unreadable or damaged file gives
    /// an empty map and one log line with the file name.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    /// The same from text (`sourceName` names it in the log line).
    ValueMap getValueMapFromString(std::string_view xml, const std::string& sourceName = "<string>") const;

    // --- writable path -----------------------------------------------------------------------
    /// The writable folder, with a trailing '/', created on demand.
    std::string getWritablePath() const;
    /// Overrides the writable folder (a relative one is taken from the working directory now);
    /// an empty path returns to the default.
    void setWritablePath(const std::string& path);
    /// The default writable folder from the environment (not created).
    static std::string defaultWritablePath();
    /// Creates a folder and its parents; true when it exists afterwards.
    static bool createDirectories(const std::string& path);

private:
    FileUtils();
    static std::string withSlash(std::string path);
    std::string findLocked(const std::string& filename) const;
    template <typename Buffer>
    bool readInto(const std::string& filename, Buffer& out, std::string* error) const;

    mutable std::mutex _mutex;
    std::vector<std::string> _searchPaths;
    /// Relative name -> the path it was found at, empty when no search folder holds it.
    mutable std::unordered_map<std::string, std::string> _lookups;
    /// The files of a folder asked for: name -> true for a regular file, false for an entry
    /// whose kind the listing does not tell (a link). Empty when it does not exist.
    using Listing = std::unordered_map<std::string, bool>;
    mutable std::unordered_map<std::string, Listing> _listings;
    const Listing& listingLocked(const std::string& folder) const;
    void forgetLocked() const;
    std::string _writableOverride;
    size_t _maxFileSize = size_t(128) << 20;
};

}  // namespace engine
