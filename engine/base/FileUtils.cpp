/*
 * Finds asset files along an ordered list of folders, reads them whole under a size cap, and
 * chooses and creates the folder for written data. Resolved names, misses included, and the folder
 * listings behind them stay cached until the search path changes, createDirectories makes a folder
 * or a caller purges them. _mutex guards the paths, caches and limit, and methods ending in Locked
 * expect it to be held. A second mutex guards the single instance; where both are needed it is
 * taken first, so keep that order to avoid a deadlock.
 */
#include "engine/base/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Plist.h"

namespace engine {
namespace {

// A function-local static is built on first use, so it is ready even when called during the
// start-up of other globals.
std::unique_ptr<FileUtils>& instanceRef() {
    static std::unique_ptr<FileUtils> p;
    return p;
}
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

/// Names with a NUL byte cannot be handed to the system without changing their meaning.
bool usableName(const std::string& s) { return !s.empty() && s.find('\0') == std::string::npos; }

// stat follows links, so a link to a regular file counts as one.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string executableDir() {
    char buf[4096];
    // readlink adds no closing NUL, so the text is built from the returned length.
    // "/opt/game/bin/app" yields "/opt/game/bin/", slash kept.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string p(buf, static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

std::string workingDir() {
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return {};
    std::string p(buf);
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

/// A folder named relative to the working directory made absolute (once, when it is set), so
/// that the paths found through it stay valid whatever looks them up again.
std::string absoluteFolder(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::string cwd = workingDir();
    // Without a known working directory the folder stays relative.
    if (cwd.empty()) return path;
    std::string rel = path;
    // Repeats until no "./" leads: ".//./data" shrinks to "data". A leading "../" is kept.
    while (rel.rfind("./", 0) == 0) {
        rel.erase(0, 2);
        while (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
    }
    if (rel == ".") rel.clear();
    return cwd + rel;
}

/// An XDG base-directory variable: only absolute entries count.
std::vector<std::string> xdgFolders(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string list = value && *value ? value : fallback;
    std::vector<std::string> out;
    size_t start = 0;
    // Empty and relative entries are passed over: "/a::b:/c" gives "/a" and "/c". An unset or
    // empty variable uses the fallback list.
    while (start <= list.size()) {
        size_t colon = list.find(':', start);
        std::string entry = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!entry.empty() && entry[0] == '/') out.push_back(entry);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return out;
}

// Asks the environment first and the user database second; an empty result means neither gave an
// absolute path.
std::string homeDir() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd pw;
    struct passwd* result = nullptr;
    char buf[4096];
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/')
        return result->pw_dir;
    return {};
}

}  // namespace

// The lock covers creation only. The pointer is good until destroyInstance, so no thread may still
// be using it then.
FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& p = instanceRef();
    if (!p) p.reset(new FileUtils());
    return p.get();
}

void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceRef().reset();
}

FileUtils::FileUtils() : _searchPaths(defaultSearchPaths()) {}

std::string FileUtils::withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// --- search path ---------------------------------------------------------------------------------

std::vector<std::string> FileUtils::defaultSearchPaths() {
    // Order is priority, because the first folder holding a file wins: beside the executable, then
    // the user's data folder, then the system folders. A folder named twice keeps its first place.
    std::vector<std::string> v;
    auto add = [&v](const std::string& folder) {
        if (std::find(v.begin(), v.end(), folder) == v.end()) v.push_back(folder);
    };
    std::string exe = executableDir();
    if (!exe.empty()) add(exe + "assets/");
    std::vector<std::string> dataHome = xdgFolders("XDG_DATA_HOME", "");
    if (!dataHome.empty()) {
        add(withSlash(dataHome.front()) + "ruduvuz/assets/");
    } else if (std::string home = homeDir(); !home.empty()) {
        add(withSlash(home) + ".local/share/ruduvuz/assets/");
    }
    for (const std::string& dir : xdgFolders("XDG_DATA_DIRS", "/usr/local/share/:/usr/share/"))
        add(withSlash(dir) + "ruduvuz/assets/");
    return v;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Cached answers depend on the folders and their order, so they are dropped under the same
    // lock that changes the list.
    forgetLocked();
    _searchPaths.clear();
    for (auto& p : paths)
        if (usableName(p)) _searchPaths.push_back(withSlash(absoluteFolder(p)));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (!usableName(path)) return;
    std::string p = withSlash(absoluteFolder(path));
    std::lock_guard<std::mutex> lock(_mutex);
    forgetLocked();
    // A folder put in front overrides same-named files in the folders already listed.
    if (front)
        _searchPaths.insert(_searchPaths.begin(), p);
    else
        _searchPaths.push_back(p);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPaths;
}

std::string FileUtils::findLocked(const std::string& filename) const {
    if (!usableName(filename)) return {};
    // Absolute names come back without a look at the disk, so callers must check that the file
    // exists.
    if (isAbsolutePath(filename)) return filename;
    auto known = _lookups.find(filename);
    // An empty string here is a remembered miss: a file created later stays unseen until the
    // caches are dropped.
    if (known != _lookups.end()) return known->second;
    // The folder a candidate would be in is listed once (a search folder that does not exist,
    // or a sub-folder of it, is found out once, not for every name asked for).
    const size_t slash = filename.rfind('/');
    // "ui/icons/a.png" splits into "ui/icons/" and "a.png", so names in one sub-folder share a
    // listing. A name ending in a slash has an empty base and is never found.
    const std::string sub = slash == std::string::npos ? std::string() : filename.substr(0, slash + 1);
    const std::string base = filename.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string found;
    for (const std::string& dir : _searchPaths) {
        if (base.empty()) break;
        const Listing& listing = listingLocked(dir + sub);
        auto entry = listing.find(base);
        if (entry == listing.end()) continue;
        std::string candidate = dir + filename;
        // A link, or a file system that does not tell the kind of its entries: asked directly.
        if (entry->second || isRegularFile(candidate)) {
            found = std::move(candidate);
            break;
        }
    }
    // Stored even when empty, which spares repeated searches for optional files.
    _lookups.emplace(filename, found);
    return found;
}

const FileUtils::Listing& FileUtils::listingLocked(const std::string& folder) const {
    auto known = _listings.find(folder);
    if (known != _listings.end()) return known->second;
    // The entry is made before the folder is opened, so one that cannot be opened is remembered as
    // empty. True marks a known regular file and false one the caller must stat; other kinds, such
    // as sub-folders, are left out.
    Listing& listing = _listings[folder];
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_type == DT_REG)
                listing.emplace(e->d_name, true);
            else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN)
                listing.emplace(e->d_name, false);
        }
        ::closedir(d);
    }
    return listing;
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(_mutex);
    forgetLocked();
}

void FileUtils::forgetLocked() const {
    _lookups.clear();
    _listings.clear();
}

void FileUtils::forgetLookups() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    // Without an instance there is nothing cached, so none is created here.
    if (auto& p = instanceRef()) p->purgeCachedEntries();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return findLocked(filename);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    // The lookup alone is not proof: it may be an unchecked absolute name, or a cached path whose
    // file has since been removed.
    return !path.empty() && isRegularFile(path);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    // The path is used as given, without the search folders, so a relative one counts from the
    // working directory.
    if (!usableName(path)) return false;
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// --- reading -------------------------------------------------------------------------------------

void FileUtils::setMaxFileSize(size_t bytes) {
    std::lock_guard<std::mutex> lock(_mutex);
    _maxFileSize = bytes;
}

size_t FileUtils::getMaxFileSize() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _maxFileSize;
}

bool FileUtils::readFile(const std::string& filename, std::string& out, std::string* error) const {
    return readInto(filename, out, error);
}

bool FileUtils::readFile(const std::string& filename, Bytes& out, std::string* error) const {
    return readInto(filename, out, error);
}

template <typename Buffer>
bool FileUtils::readInto(const std::string& filename, Buffer& out, std::string* error) const {
    // Both readFile overloads end here. The buffer holds the whole file on success and is empty on
    // failure, with the reason in error when the caller passed one.
    out.clear();
    auto fail = [&](const std::string& why) {
        out.clear();
        if (error) *error = "'" + filename + "': " + why;
        return false;
    };
    if (filename.empty()) return fail("empty file name");
    if (filename.find('\0') != std::string::npos) return fail("file name holds a NUL byte");
    std::string path;
    size_t cap;
    {
        // Held just for the lookup and the limit, so a slow read does not block other threads.
        std::lock_guard<std::mutex> lock(_mutex);
        path = findLocked(filename);
        cap = _maxFileSize;
    }
    if (path.empty()) return fail("not found in the asset search path");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st;
    // Asking the open descriptor rather than the path makes the checks apply to the very file that
    // is read. A directory also opens read-only, hence the kind check below.
    if (::fstat(fd, &st) != 0) {
        // close may change errno, so the reason is saved first.
        int e = errno;
        ::close(fd);
        return fail(std::strerror(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > cap) {
        ::close(fd);
        return fail("larger than the limit of " + std::to_string(cap) + " bytes");
    }
    // Read to the end rather than trusting the size: the file may change while it is read.
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data came; it is simply tried again.
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            return fail(std::strerror(e));
        }
        if (n == 0) break;
        // Tested before the insert, so the buffer never passes the cap: with a cap of 100 and 90
        // bytes held, a further 20 fail.
        if (out.size() + static_cast<size_t>(n) > cap) {
            ::close(fd);
            return fail("larger than the limit of " + std::to_string(cap) + " bytes");
        }
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    if (error) error->clear();
    return true;
}

Bytes FileUtils::getDataFromFile(const std::string& filename, std::string* error) const {
    Bytes bytes;
    // An empty result can be an empty file or a failure; error tells them apart, as success clears
    // it.
    readFile(filename, bytes, error);
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& filename, std::string* error) const {
    std::string s;
    readFile(filename, s, error);
    return s;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    std::string text, error;
    if (!readFile(filename, text, &error)) {
        // The error text already starts with the quoted file name. Keying by name logs a missing
        // list once, however often it is asked for.
        logWarnOnce("plist:" + filename, "property list %s; using an empty dictionary", error.c_str());
        return {};
    }
    return plistDictFromString(text, filename);
}

ValueMap FileUtils::getValueMapFromString(std::string_view xml, const std::string& sourceName) const {
    return plistDictFromString(xml, sourceName);
}

// --- writable path -------------------------------------------------------------------------------

std::string FileUtils::defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. The home folder comes next, and the working directory
    // is the last resort.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "ruduvuz/";
    std::string home = homeDir();
    if (!home.empty()) return withSlash(home) + ".local/share/ruduvuz/";
    std::string cwd = workingDir();
    return (cwd.empty() ? std::string("./") : cwd) + "ruduvuz-data/";
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    // An empty or unusable name removes the override, which brings back the default folder.
    _writableOverride = usableName(path) ? withSlash(absoluteFolder(path)) : std::string();
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        // The lock must end before createDirectories runs: that can reach forgetLookups, which
        // locks _mutex again.
        std::lock_guard<std::mutex> lock(_mutex);
        path = _writableOverride.empty() ? defaultWritablePath() : _writableOverride;
    }
    // One stat when it exists; made again if it was removed meanwhile.
    if (!createDirectories(path))
        logOnce("writable:" + path, "cannot create the writable folder '%s': %s", path.c_str(), std::strerror(errno));
    // Returned even when the folder could not be made; the failure shows in the log, and in
    // whatever is then written there.
    return path;
}

bool FileUtils::createDirectories(const std::string& path) {
    if (!usableName(path)) return false;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        // stat succeeded and so left no reason in errno; getWritablePath prints it after a
        // failure.
        errno = ENOTDIR;
        return false;
    }
    std::string partial;
    size_t pos = 0;
    bool made = false;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips the leading slash: "/a/b/" tries "/a", "/a/b" and then the
        // whole path, where mkdir reports EEXIST.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        // EEXIST is accepted because parents usually exist, and another thread or process may make
        // the folder at the same moment.
        if (::mkdir(partial.c_str(), 0755) == 0) {
            made = true;
        } else if (errno != EEXIST) {
            const int e = errno;
            // Parents made before the failure remain, so cached misses may be stale. errno is put
            // back afterwards, since the purge could change it.
            if (made) forgetLookups();
            errno = e;
            return false;
        }
    }
    // A search folder may exist now.
    if (made) forgetLookups();
    // EEXIST also comes from a plain file of that name, so the final path is checked to be a
    // folder.
    if (::stat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

}  // namespace engine
