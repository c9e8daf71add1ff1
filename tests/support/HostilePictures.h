#pragma once
// Pictures made to break decoders, built byte by byte: what a damaged download or a hostile
// asset can hand the game. Each comes with a word its log line must hold.
#include <string>
#include <vector>

namespace testsupport {

struct HostilePicture {
    std::string name;    ///< a file name with the extension the bytes claim
    std::string bytes;
    std::string reason;  ///< part of the reason the decoder gives
};

/// A chunk whose length runs past the end of the file, a PNG cut short (with and without its
/// end chunk put back), a JPEG header over a body that is no JPEG, and pictures over the size
/// limit (PNG and JPEG).
std::vector<HostilePicture> hostilePictures();

/// A well-formed PNG of w x h pixels of one colour, built here (RGBA, 8 bits).
std::string plainPng(int w, int h, unsigned rgba = 0x336699ffu);

}  // namespace testsupport
