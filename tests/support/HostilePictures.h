#pragma once
// Pictures made to break decoders, built byte by byte: what a damaged download or a hostile
// asset can hand the game. Each comes with a word its log line must hold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct HostilePicture {
    std::string name;    ///< a file name with the extension the bytes claim
    std::string bytes;
    std::string reason;  ///< part of the reason the decoder gives
};

inline void PrintTo(const HostilePicture& p, std::ostream* os) { *os << p.name; }

/// A chunk whose length runs past the end of the file, a PNG cut short (with and without its
/// end chunk put back), a JPEG header over a body that is no JPEG, and pictures over the size
/// limit (PNG and JPEG).
std::vector<HostilePicture> hostilePictures();
/// The test name of a case: its file name with '_' for '.'.
std::string hostilePictureTestName(const ::testing::TestParamInfo<HostilePicture>& info);

/// A well-formed PNG of w x h pixels of one colour, built here (RGBA, 8 bits).
std::string plainPng(int w, int h, unsigned rgba = 0x336699ffu);
/// A PNG of any colour type and bit depth from its unfiltered rows (each without the filter
/// byte); `beforeData` holds whole chunks such as a palette, made with pngChunk.
std::string pngFromRows(int w, int h, int bitDepth, int colorType, const std::vector<std::string>& rows,
                        const std::string& beforeData = "");
std::string pngChunk(const std::string& type, const std::string& data);

}  // namespace testsupport
