/*
 * Keeps typed settings in a map and converts the whole map to and from one checksummed file.
 * Loading reads the bytes, decodes them and then either fills the map, sets a bad file aside, or
 * marks an unreadable one as not to be overwritten. Getters and setters touch memory alone, so a
 * change reaches the disk when flush() encodes the map and writes it. Each store guards its map,
 * path and kept flag with its own mutex, while a separate mutex guards the global instance. That
 * instance follows the writable path and reloads when the path changes.
 */
#include "engine/base/UserDefault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/FileWriter.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// Both encode() and decode() use this line, so changing it makes existing files fail to load and
// be set aside.
const char kMagic[] = "ruduvuz settings 1\n";
// 64 MiB (67108864 bytes), which bounds the memory a load can take for the file's bytes.
constexpr size_t kMaxStoreFile = size_t(64) << 20;

// A function-local static is built on first use, so static initialisation order does not matter.
// Callers hold instanceMutex() while they use the reference.
std::unique_ptr<UserDefault>& instanceRef() {
    static std::unique_ptr<UserDefault> p;
    return p;
}
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

uint32_t crcOf(const char* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        // zlib takes the length as a uInt, which can be narrower than size_t, so large input goes
        // in pieces of at most 1 GiB. Passing the running crc back in gives the same result as a
        // single pass.
        uInt n = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), n);
        data += n;
        size -= n;
    }
    return static_cast<uint32_t>(crc);
}

std::string realText(double d) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale: 0.1 becomes "0.1". The longest such text is far below 64 characters, so
    // the error code needs no check.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

template <class T>
bool wholeNumber(std::string_view s, T& out, int base = 10) {
    // The whole text must be one number: "12x", " 12", "+12" and values out of range for T all
    // fail. In base 16 a "0x" prefix fails as well.
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool wholeReal(std::string_view s, double& out) {
    // Separate from wholeNumber because the floating-point from_chars takes a format where the
    // integer one takes a base.
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

/// Failed: the file is there but could not be read (permission, I/O error): it stays as it
/// is. Damaged: what was read is not a settings file.
enum class ReadResult { Ok, Missing, Failed, Damaged };

ReadResult readStoreFile(const std::string& path, std::string& out, std::string& why) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so there is no such file
        // either. Other errors may hide an existing file and must not be reported as Missing.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        why = std::string("cannot open it: ") + std::strerror(errno);
        return ReadResult::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // The reason is built before close(), which may change errno.
        why = std::string("cannot look at it: ") + std::strerror(errno);
        ::close(fd);
        return ReadResult::Failed;
    }
    // Opening a folder read-only succeeds on POSIX systems, so the kind of file has to be checked
    // here.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return ReadResult::Damaged;
    }
    char buf[64 * 1024];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data arrived; nothing is lost by trying
            // again.
            if (errno == EINTR) continue;
            why = std::string("cannot read it: ") + std::strerror(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        // Tested on the bytes actually read and before appending, so the limit holds even if the
        // file grows during the read.
        if (out.size() + static_cast<size_t>(n) > kMaxStoreFile) {
            why = "larger than " + std::to_string(kMaxStoreFile) + " bytes";
            ::close(fd);
            return ReadResult::Damaged;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

/// Moves a file that does not load out of the way; returns the new name or empty.
std::string setAside(const std::string& path) {
    for (int n = 1; n <= 10000; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        struct stat st;
        // A taken name is skipped because rename() would replace the earlier damaged copy. lstat()
        // also sees a dangling symbolic link, which stat() would report as absent.
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        return {};
    }
    return {};
}

}  // namespace

// --- the file format -------------------------------------------------------------------------------

std::string UserDefault::encode(const ValueMap& values) {
    // Each entry is a header line followed by key and value with nothing between them; the lengths
    // separate the two. Integer 42 under "vol" gives the line "i 3 2" and then "vol42".
    std::string s = kMagic;
    for (auto& [key, v] : values) {
        char type;
        std::string text;
        switch (v.getType()) {
            case Value::Type::Bool: type = 'b'; text = v.asBool() ? "1" : "0"; break;
            case Value::Type::Integer: type = 'i'; text = std::to_string(v.asInt64()); break;
            case Value::Type::Real: type = 'r'; text = realText(v.asDouble()); break;
            case Value::Type::String: type = 's'; text = v.asString(); break;
            // This continues the for loop, not the switch, so the entry is skipped before any of
            // its bytes are appended.
            default: continue;  // the store holds no other kinds
        }
        s += type;
        s += ' ';
        s += std::to_string(key.size());
        s += ' ';
        s += std::to_string(text.size());
        s += '\n';
        s += key;
        s += text;
        s += '\n';
    }
    // Counts the same four kinds that the switch writes. A new kind must be added in both places
    // and in decode(), or the count will not match on loading.
    size_t count = 0;
    for (auto& [key, v] : values) {
        auto t = v.getType();
        if (t == Value::Type::Bool || t == Value::Type::Integer || t == Value::Type::Real ||
            t == Value::Type::String)
            ++count;
    }
    char trailer[64];
    // The checksum is taken before the trailer is appended, so it covers exactly the bytes ahead
    // of "end". Padding to 8 digits matters because decode() accepts no other length.
    std::snprintf(trailer, sizeof trailer, "end %zu %08" PRIx32 "\n", count, crcOf(s.data(), s.size()));
    s += trailer;
    return s;
}

bool UserDefault::decode(const std::string& bytes, ValueMap& out, std::string& why) {
    out.clear();
    // sizeof counts the terminating NUL, which is not in the file.
    const size_t magicLen = sizeof kMagic - 1;
    if (bytes.size() < magicLen || bytes.compare(0, magicLen, kMagic) != 0) {
        why = bytes.empty() ? "empty file" : "not a settings file";
        return false;
    }
    size_t pos = magicLen;
    size_t entries = 0;
    while (true) {
        size_t eol = bytes.find('\n', pos);
        // A valid header or end line stays well under 64 characters even with two 20-digit
        // lengths, so a longer one means that the position is not at a line start.
        if (eol == std::string::npos || eol - pos > 64) {
            why = "truncated or garbled at byte " + std::to_string(pos);
            out.clear();
            return false;
        }
        std::string_view line(bytes.data() + pos, eol - pos);
        // No entry can look like this, since an entry header has a space as its second character.
        if (line.substr(0, 4) == "end ") {
            // "end <count> <crc>" must be the last line of the file.
            std::string_view rest = line.substr(4);
            size_t space = rest.find(' ');
            size_t count = 0;
            uint32_t crc = 0;
            // The test for a missing space comes first because the later ones compute with its
            // position. The last condition rejects any bytes after the end line.
            if (space == std::string_view::npos || !wholeNumber(rest.substr(0, space), count) ||
                rest.size() - space - 1 != 8 || !wholeNumber(rest.substr(space + 1), crc, 16) ||
                eol + 1 != bytes.size()) {
                why = "damaged end line";
                out.clear();
                return false;
            }
            // pos is the start of the end line, so this is the range encode() summed. The check
            // comes after the entries are parsed, which is why the parsing below has to withstand
            // damaged bytes by itself.
            if (crc != crcOf(bytes.data(), pos)) {
                why = "checksum mismatch";
                out.clear();
                return false;
            }
            if (count != entries) {
                why = "entry count mismatch";
                out.clear();
                return false;
            }
            return true;
        }
        // "<type> <key length> <value length>"
        size_t s1 = line.find(' ');
        // Skips the second search when the first failed, as npos + 1 would wrap to 0 and search
        // from the start.
        size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
        size_t keyLen = 0, valueLen = 0;
        // The shortest header, such as "s 0 0", has 5 characters; empty keys and empty strings are
        // allowed.
        if (line.size() < 5 || s1 != 1 || s2 == std::string_view::npos ||
            !wholeNumber(line.substr(2, s2 - 2), keyLen) || !wholeNumber(line.substr(s2 + 1), valueLen)) {
            why = "bad entry header at byte " + std::to_string(pos);
            out.clear();
            return false;
        }
        char type = line[0];
        size_t body = eol + 1;
        size_t left = bytes.size() - body;
        // Subtracting from what is left avoids the overflow that adding two huge lengths could
        // cause. With 10 bytes left, lengths 4 and 6 fail because no byte remains for the closing
        // line break.
        if (keyLen > left || valueLen > left - keyLen || left - keyLen - valueLen < 1 ||
            bytes[body + keyLen + valueLen] != '\n') {
            why = "truncated entry at byte " + std::to_string(pos);
            out.clear();
            return false;
        }
        std::string key = bytes.substr(body, keyLen);
        std::string_view text(bytes.data() + body + keyLen, valueLen);
        Value v;
        bool ok = true;
        // A value that fails to parse is still built here, but the check on ok discards it before
        // it reaches the map.
        switch (type) {
            case 'b':
                ok = text == "0" || text == "1";
                v = Value(text == "1");
                break;
            case 'i': {
                int64_t i = 0;
                ok = wholeNumber(text, i);
                v = Value(i);
                break;
            }
            case 'r': {
                double d = 0;
                ok = wholeReal(text, d);
                v = Value(d);
                break;
            }
            case 's': v = Value(std::string(text)); break;
            default: ok = false;
        }
        if (!ok) {
            why = "bad value at byte " + std::to_string(pos);
            out.clear();
            return false;
        }
        // emplace() keeps the first value of a repeated key; such a file is refused rather than
        // letting one value win.
        if (!out.emplace(std::move(key), std::move(v)).second) {
            why = "repeated key at byte " + std::to_string(pos);
            out.clear();
            return false;
        }
        ++entries;
        // Moves past the key, the value and the closing line break to the next header.
        pos = body + keyLen + valueLen + 1;
    }
}

// --- the global instance ----------------------------------------------------------------------------

UserDefault* UserDefault::getInstance() {
    // Computed before the lock, so FileUtils is not called with the instance mutex held.
    std::string path = FileUtils::getInstance()->getWritablePath() + kFileName;
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& p = instanceRef();
    if (!p)
        p.reset(new UserDefault(path));
    else if (p->getFilePath() != path)
        p->retarget(path);
    return p.get();
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    // Pointers from earlier getInstance() calls dangle after this, and changes not yet flushed are
    // lost.
    instanceRef().reset();
}

// --- one store ----------------------------------------------------------------------------------------

UserDefault::UserDefault(std::string filePath) : _path(std::move(filePath)) {
    // loadLocked() expects its caller to hold _mutex, as do retarget() and reload().
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
}

std::string UserDefault::getFilePath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _path;
}

void UserDefault::retarget(const std::string& filePath) {
    std::lock_guard<std::mutex> lock(_mutex);
    _path = filePath;
    loadLocked();
}

void UserDefault::reload() {
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
}

void UserDefault::loadLocked() {
    // Both are reset before reading, so old values never mix with the new file's and a successful
    // reload lets flush() write again.
    _values.clear();
    _kept = false;
    std::string bytes, why;
    ReadResult r = readStoreFile(_path, bytes, why);
    // Leaves _kept false, so the first flush() creates the file.
    if (r == ReadResult::Missing) return;
    if (r == ReadResult::Failed) {
        // The file may well hold the player's values: it is neither moved nor written over.
        _kept = true;
        log("settings file '%s' cannot be read (%s); it is kept as it is and this run uses default "
            "settings without saving them",
            _path.c_str(), why.c_str());
        return;
    }
    // decode() runs only on a complete read; otherwise why still holds the reason from reading.
    if (r == ReadResult::Ok && decode(bytes, _values, why)) return;
    _values.clear();
    std::string aside = setAside(_path);
    if (aside.empty())
        log("settings file '%s' is damaged (%s) and could not be set aside; starting with empty settings",
            _path.c_str(), why.c_str());
    else
        log("settings file '%s' is damaged (%s); set aside as '%s', starting with empty settings",
            _path.c_str(), why.c_str(), aside.c_str());
}

// The pointer leads into _values, so it may be used only while the caller holds _mutex.
const Value* UserDefault::findLocked(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

template <class T>
T UserDefault::getOr(const std::string& key, const T& defaultValue, T (Value::*as)() const) const {
    // The lock covers both lookup and conversion, because the entry could be changed or erased
    // once it is released. The result is a copy. The default is returned just for an absent key,
    // not for a stored value of another type.
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = findLocked(key);
    return v ? (v->*as)() : defaultValue;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    return getOr(key, defaultValue, &Value::asBool);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    return getOr(key, defaultValue, &Value::asInt);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    return getOr(key, defaultValue, &Value::asFloat);
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    return getOr(key, defaultValue, &Value::asDouble);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    return getOr(key, defaultValue, &Value::asString);
}

void UserDefault::setLocked(const std::string& key, Value v) {
    // Takes the lock itself, unlike loadLocked() and findLocked(), so it must not be called with
    // _mutex held: std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(_mutex);
    _values[key] = std::move(v);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { setLocked(key, Value(value)); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { setLocked(key, Value(value)); }
void UserDefault::setFloatForKey(const std::string& key, float value) { setLocked(key, Value(static_cast<double>(value))); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { setLocked(key, Value(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { setLocked(key, Value(value)); }

bool UserDefault::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return findLocked(key) != nullptr;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Erasing an absent key does nothing.
    _values.erase(key);
}

std::vector<std::string> UserDefault::getKeys() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // The keys are copied, so the caller can delete or set values while going through the list.
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (auto& [k, v] : _values) keys.push_back(k);
    return keys;
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    // A file that could not be read is not replaced by this run's defaults (said once, at load).
    if (_kept) return false;
    // Yields the folder to create: "a/b" gives "a", "/b" gives "/" and a bare "b" gives the
    // current folder.
    size_t slash = _path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : _path.substr(0, slash);
    std::string why;
    // errno is read straight after the failure, before another call can change it. The lock stays
    // held through the write, so other threads' getters and setters wait for the disk.
    if (!FileUtils::createDirectories(dir)) why = std::string("creating its folder: ") + std::strerror(errno);
    else if (writeFileSafely(_path, encode(_values), &why)) return true;
    log("settings file '%s' not written (%s); the previous file is kept", _path.c_str(), why.c_str());
    return false;
}

}  // namespace engine
