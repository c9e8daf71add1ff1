/*
 * Reads whole files through a replaceable reader and falls back to plain stdio when none is
 * installed. The installed reader is process-wide state that readFile consults on each call.
 */
#include "engine/skeleton/SkeletonFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine::skeletonfiles {
namespace {

FileReader& reader() {
    static FileReader r;
    return r;
}

bool readPlain(const std::string& path, std::string& out, std::string& error) {
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    // Cleared only once the file is open, so a failed open leaves the caller's text as it was.
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Tested before the append, so out never grows past the limit; a file of exactly that size
        // passes.
        if (out.size() + n > kMaxFileSize) {
            std::fclose(f);
            error = "file too large";
            return false;
        }
        out.append(buf, n);
    }
    // The error flag has to be taken before fclose, which ends the life of f.
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        error = "read error (is it a folder?)";
        return false;
    }
    return true;
}

}  // namespace

void setFileReader(FileReader r) { reader() = std::move(r); }

bool readFile(const std::string& path, std::string& out, std::string& error) {
    if (reader()) return reader()(path, out, error);
    return readPlain(path, out, error);
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    // "/a.json" gives "/" and not "", which would mean that the path has no folder.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace engine::skeletonfiles
