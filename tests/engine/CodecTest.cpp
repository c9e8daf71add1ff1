// base64 and zlib/gzip inflation as used for data embedded in files (a particle file's
// texture is base64 of a gzip- or zlib-compressed PNG).
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Codec.h"

using engine::Bytes;

namespace {

// Checks the codec functions with tables of good and bad input and with round trips through their
// encoding counterparts. In the tables the output buffer starts out filled, so a failed call has
// to empty it to pass, and errors are matched by a fragment of their text. The inflation test
// builds on the base64 one: its packed streams also go through text before they are unpacked.
Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Codec, Base64DecodesStandardTextAndRefusesTheRest) {
    struct Case {
        std::string text;
        bool ok;
        std::string decoded;  // or an error fragment
    };
    // The row "AP8A/w+/" reaches the last two characters of the alphabet: its second group has the
    // values 63, 48, 62, 63, which join to the bytes ff 0f bf. Its expected string needs the
    // explicit length 6 because it starts with a zero byte.
    const Case cases[] = {
        {"", true, ""},
        {"QQ==", true, "A"},
        {"QUI=", true, "AB"},
        {"QUJD", true, "ABC"},
        {"QQ", true, "A"},  // padding left out
        {"QUI", true, "AB"},
        {" Q U\nJ D\r\n\t", true, "ABC"},
        {"AP8A/w+/", true, std::string("\x00\xff\x00\xff\x0f\xbf", 6)},
        {"QUJD*", false, "invalid base64 character at offset 4"},
        {"QU-D", false, "invalid base64 character"},  // URL-safe alphabet is not base64 here
        {"Q", false, "impossible length"},
        {"QUJDR", false, "impossible length"},
        {"QQ==QQ==", false, "after the '=' padding"},
        {"QQ===", false, "too much base64 padding"},
        {"QUJ==", false, "does not complete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Bytes out{1, 2, 3};
        std::string error;
        EXPECT_EQ(engine::base64Decode(c.text, out, &error), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.decoded);
        } else {
            EXPECT_TRUE(out.empty());
            EXPECT_NE(error.find(c.decoded), std::string::npos) << error;
        }
    }
    Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    // Lengths 0 to 3 leave remainders of 0, 1, 2 and 0 after groups of three bytes; 256 is 85
    // groups plus one byte and covers every byte value.
    for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(256)}) {
        Bytes part(all.begin(), all.begin() + n), back;
        ASSERT_TRUE(engine::base64Decode(engine::base64Encode(part), back));
        EXPECT_EQ(back, part);
    }
    Bytes out;
    std::string error;
    // Eight characters decode to the six bytes ABCDEF, one more than the limit of 5.
    EXPECT_FALSE(engine::base64Decode("QUJDREVG", out, &error, 5));
    EXPECT_NE(error.find("exceeds the limit"), std::string::npos) << error;
}

TEST(Codec, InflatesZlibAndGzipAndRefusesDamagedOrOversizedStreams) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "pixel row " + std::to_string(i) + "\n";
    const Bytes original = bytesOf(text);
    for (auto format : {engine::CompressFormat::Zlib, engine::CompressFormat::Gzip}) {
        SCOPED_TRACE(format == engine::CompressFormat::Zlib ? "zlib" : "gzip");
        const Bytes packed = engine::deflateBytes(original, format);
        ASSERT_FALSE(packed.empty());
        EXPECT_TRUE(engine::looksCompressed(packed));

        Bytes out;
        std::string error;
        ASSERT_TRUE(engine::inflateBytes(packed, out, &error)) << error;
        EXPECT_EQ(out, original);

        // Through base64, as a particle file carries it.
        Bytes decoded;
        ASSERT_TRUE(engine::base64Decode(engine::base64Encode(packed), decoded));
        ASSERT_TRUE(engine::inflateBytes(decoded, out));
        EXPECT_EQ(out, original);

        Bytes trailing = packed;
        trailing.push_back(0x42);
        EXPECT_TRUE(engine::inflateBytes(trailing, out, &error)) << error;  // bytes after the end ignored

        struct Bad {
            const char* name;
            Bytes data;
            size_t limit;
            const char* fragment;
        };
        Bytes corrupt = packed;
        // XOR with a non-zero value changes a byte whatever it was. The middle is hit so that the
        // header stays intact and the compressed data itself is at fault.
        corrupt[packed.size() / 2] ^= 0xff;
        corrupt[packed.size() / 2 + 1] ^= 0x55;
        // Two bytes are the whole header of zlib but only the start of gzip's, which has ten; both
        // must count as truncated.
        const Bad bad[] = {
            {"truncated", Bytes(packed.begin(), packed.begin() + packed.size() / 2), engine::kDefaultDecodeLimit,
             "truncated"},
            {"header only", Bytes(packed.begin(), packed.begin() + 2), engine::kDefaultDecodeLimit, "truncated"},
            {"corrupt", corrupt, engine::kDefaultDecodeLimit, "damaged"},
            {"over the limit", packed, original.size() - 1, "exceeds the limit"},
            {"empty", Bytes(), engine::kDefaultDecodeLimit, "no compressed data"},
        };
        for (const auto& b : bad) {
            SCOPED_TRACE(b.name);
            Bytes o{9};
            std::string e;
            EXPECT_FALSE(engine::inflateBytes(b.data, o, &e, b.limit));
            EXPECT_TRUE(o.empty());
            EXPECT_NE(e.find(b.fragment), std::string::npos) << e;
        }
        // The limit is inclusive: the original size passes here, while one byte less fails in the
        // table above.
        EXPECT_TRUE(engine::inflateBytes(packed, out, &error, original.size()));  // exactly at the limit
    }
    // A small bomb: 32 MiB of zeros packs into a few KiB; the cap stops it early.
    const Bytes bomb = engine::deflateBytes(Bytes(size_t(32) << 20, 0));
    Bytes out;
    std::string error;
    EXPECT_FALSE(engine::inflateBytes(bomb, out, &error, size_t(1) << 20));
    EXPECT_NE(error.find("exceeds the limit"), std::string::npos);
    // A PNG signature matches neither kind: gzip starts with 1f 8b, and zlib needs 8 in the low
    // four bits of its first byte, where 89 has 9.
    EXPECT_FALSE(engine::looksCompressed(bytesOf("\x89PNG\r\n")));
}

}  // namespace
