// Property lists: well-formed files give the values as written; malformed ones give a clear
// error and an empty result, never a crash.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Plist.h"
#include "tests/support/Headless.h"
#include "tests/support/TempDir.h"

using engine::Value;

namespace {

/// A compact, type-tagged rendering of a value tree to compare against.
std::string show(const Value& v) {
    // There is no default label, so a compiler that warns about unhandled enum values points out a
    // type added later; the "?" at the end only serves a value outside the enum.
    switch (v.getType()) {
        case Value::Type::Null: return "null";
        case Value::Type::Bool: return v.asBool() ? "true" : "false";
        case Value::Type::Integer: return "i" + std::to_string(v.asInt64());
        case Value::Type::Real: {
            char buf[64];
            // Seventeen significant digits tell any two doubles apart, but show rounding too: 0.1
            // would read r0.10000000000000001. Reals in the expected strings must be written as
            // this format prints them.
            std::snprintf(buf, sizeof buf, "r%.17g", v.asDouble());
            return buf;
        }
        case Value::Type::String: return "\"" + v.asString() + "\"";
        case Value::Type::Data: {
            std::string s = "<";
            char buf[4];
            for (uint8_t b : v.asBytes()) {
                // Two digits per byte, zero-padded, so that 00 01 stays distinct from 01; the
                // buffer has room for them and the terminator.
                std::snprintf(buf, sizeof buf, "%02x", b);
                s += buf;
            }
            return s + ">";
        }
        case Value::Type::Array: {
            std::string s = "[";
            // A size above 1 means something already follows the opening bracket, so the comma
            // goes between elements and not before the first.
            for (auto& e : v.asValueVector()) s += (s.size() > 1 ? "," : "") + show(e);
            return s + "]";
        }
        case Value::Type::Dict: {
            std::string s = "{";
            // Entries come out in the map's order, not the file's, so the expected strings list
            // keys sorted: angle before maxParticles, though the file has them the other way
            // round.
            for (auto& [k, e] : v.asValueMap()) s += (s.size() > 1 ? "," : "") + k + "=" + show(e);
            return s + "}";
        }
    }
    return "?";
}

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Gives arrays one inside the other with the innermost empty, so nested(2) is two levels deep.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s;
}

char kMaxDouble[64];
// The initialiser exists for its side effect: it fills kMaxDouble before the tests run, in the
// format show() uses for reals. The comma expression then yields true.
const bool kInit = (std::snprintf(kMaxDouble, sizeof kMaxDouble, "r%.17g", DBL_MAX), true);

TEST(Plist, WellFormedFilesGiveTheirValues) {
    (void)kInit;
    const std::string maxReal = kMaxDouble;
    // Skips the leading r so that the minus sign comes after the type tag, as show() prints a
    // negative real.
    const std::string minReal = "r-" + maxReal.substr(1);
    struct Case {
        const char* name;
        std::string xml;
        std::string expected;
    };
    // The expected strings carry the conversions. In the data case AAEC decodes to 00 01 02 and
    // /w== to ff, with the line breaks between them ignored; the character reference &#x263A;
    // becomes the three UTF-8 bytes e2 98 ba. Integers beyond 64 bits stop at the int64 limits,
    // and reals too large, infinities included, stop at plus or minus DBL_MAX, while 1e-999
    // becomes 0.
    const Case cases[] = {
        {"particle-like scalars",
         plist("<dict><key>maxParticles</key><integer>200</integer><key>angle</key><real>90.5</real>"
               "<key>textureFileName</key><string>star.png</string><key>rotationIsDir</key><true/>"
               "<key>off</key><false/></dict>"),
         "{angle=r90.5,maxParticles=i200,off=false,rotationIsDir=true,textureFileName=\"star.png\"}"},
        {"nested containers",
         plist("<dict><key>a</key><array><integer>1</integer><dict><key>b</key><array/></dict></array>"
               "<key>c</key><dict/></dict>"),
         "{a=[i1,{b=[]}],c={}}"},
        {"bare dictionary root", "<dict><key>k</key><string>v</string></dict>", "{k=\"v\"}"},
        {"array root", plist("<array><string>x</string><real>-0.25</real></array>"), "[\"x\",r-0.25]"},
        {"text: entities, CDATA, blanks kept",
         plist("<dict><key>e</key><string>a &amp; b &lt;c&gt; &#x263A;</string>"
               "<key>cd</key><string><![CDATA[<not markup>]]></string>"
               "<key>blank</key><string>   </string><key>empty</key><string/></dict>"),
         "{blank=\"   \",cd=\"<not markup>\",e=\"a & b <c> \xe2\x98\xba\",empty=\"\"}"},
        {"awkward keys", plist("<dict><key></key><integer>1</integer><key> spaced key </key><integer>2</integer>"
                               "<key>Ünï</key><integer>3</integer></dict>"),
         "{=i1, spaced key =i2,Ünï=i3}"},
        {"integers: signs, blanks, clamped beyond 64 bits",
         plist("<array><integer> -42 </integer><integer>+7</integer><integer>0007</integer>"
               "<integer>99999999999999999999999</integer><integer>-99999999999999999999999</integer>"
               "<integer>9223372036854775807</integer></array>"),
         "[i-42,i7,i7,i9223372036854775807,i-9223372036854775808,i9223372036854775807]"},
        {"reals: forms, clamped beyond the double range",
         plist("<array><real>1e3</real><real>.5</real><real>5.</real><real>-2E-2</real><real>1e999</real>"
               "<real>-1e999</real><real>1e-999</real><real>inf</real><real>-Infinity</real><real>3</real></array>"),
         "[r1000,r0.5,r5,r-0.02,"+maxReal+","+minReal+",r0,"+maxReal+","+minReal+",r3]"},
        {"data: base64 across lines", plist("<dict><key>d</key><data>\n  AAEC\n  /w==\n</data></dict>"),
         "{d=<000102ff>}"},
        {"date kept as text", plist("<dict><key>t</key><date>2014-05-01T10:00:00Z</date></dict>"),
         "{t=\"2014-05-01T10:00:00Z\"}"},
        {"repeated key keeps the later value",
         plist("<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>"), "{k=i2}"},
        {"comments and processing instructions skipped",
         plist("<dict><!-- note --><key>k</key><?pi x?><integer>1</integer></dict>"), "{k=i1}"},
        {"nesting at the cap", plist(nested(engine::kPlistMaxDepth)), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value v;
        std::string error;
        ASSERT_TRUE(engine::parsePlist(c.xml, v, error)) << error;
        EXPECT_EQ(error, "");
        // An empty expectation means that only success is checked, as for nesting at the cap; a
        // value that shows as nothing cannot be expressed here.
        if (!c.expected.empty()) {
            EXPECT_EQ(show(v), c.expected);
        }
    }
}

TEST(Plist, MalformedFilesGiveAnErrorAndAnEmptyResult) {
    struct Case {
        const char* name;
        std::string xml;
        std::string errorFragment;
    };
    // The binary case passes its length of 16 because it holds zero bytes; built from the bare
    // literal, the string would end after the first 8. The nesting cases build their input from
    // kPlistMaxDepth but expect the number 64 in the message, so changing the constant means
    // changing those fragments as well. The 200000-level case must end with that same error, not
    // with exhausted stack.
    const Case cases[] = {
        {"empty input", "", "malformed XML"},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "malformed XML"},
        {"unclosed tag", plist("<dict><key>a</key><string>x</dict>"), "malformed XML"},
        {"unclosed document", "<plist><dict><key>a</key><integer>1</integer>", "malformed XML"},
        {"mismatched tags", plist("<dict><key>a</key><integer>1</real></dict>"), "malformed XML"},
        {"integer holding letters", plist("<dict><key>n</key><integer>12abc</integer></dict>"), "not an integer"},
        {"integer holding a real", plist("<dict><key>n</key><integer>1.5</integer></dict>"), "not an integer"},
        {"empty integer", plist("<dict><key>n</key><integer></integer></dict>"), "not an integer"},
        {"hex integer", plist("<dict><key>n</key><integer>0x10</integer></dict>"), "not an integer"},
        {"real holding text", plist("<dict><key>x</key><real>fast</real></dict>"), "not a number"},
        {"real nan", plist("<dict><key>x</key><real>nan</real></dict>"), "not a number"},
        {"real without exponent digits", plist("<dict><key>x</key><real>1e</real></dict>"), "not a number"},
        {"hex real", plist("<dict><key>x</key><real>0x1p3</real></dict>"), "not a number"},
        {"true with content", plist("<dict><key>b</key><true>yes</true></dict>"), "must be empty"},
        {"key without value at the end", plist("<dict><key>a</key><integer>1</integer><key>b</key></dict>"),
         "\"b\" has no value"},
        {"key followed by a key", plist("<dict><key>a</key><key>b</key><integer>1</integer></dict>"),
         "\"a\" has no value"},
        {"value without key", plist("<dict><integer>1</integer></dict>"), "without a <key>"},
        {"text in a dict", plist("<dict>stray<key>a</key><integer>1</integer></dict>"), "text inside <dict>"},
        {"text in an array", plist("<array><integer>1</integer>stray</array>"), "text inside <array>"},
        {"element inside a string", plist("<dict><key>s</key><string>a<b/>c</string></dict>"), "holds text only"},
        {"element inside a key", plist("<dict><key>a<i/></key><integer>1</integer></dict>"), "holds text only"},
        {"unknown element", plist("<dict><key>a</key><float>1</float></dict>"), "unknown element <float>"},
        {"key outside a dict", plist("<array><key>a</key></array>"), "<key> outside a <dict>"},
        {"base64 with a bad character", plist("<dict><key>d</key><data>AA*B</data></dict>"), "invalid base64"},
        {"base64 of impossible length", plist("<dict><key>d</key><data>AAAAA</data></dict>"), "impossible length"},
        {"base64 after padding", plist("<dict><key>d</key><data>QQ==QQ==</data></dict>"), "after the '=' padding"},
        {"empty plist", "<plist></plist>", "holds no value"},
        {"two values in plist", "<plist><dict/><dict/></plist>", "more than one value"},
        {"two roots", "<dict/><dict/>", "more than one root"},
        {"nesting one beyond the cap", plist(nested(engine::kPlistMaxDepth + 1)), "nesting deeper than 64"},
        {"very deep nesting", plist(nested(200000)), "nesting deeper than 64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a value so that isNull() proves a failed parse clears what the caller passed
        // in, not merely that it wrote nothing.
        Value v(42);
        std::string error;
        EXPECT_FALSE(engine::parsePlist(c.xml, v, error));
        EXPECT_TRUE(v.isNull());
        EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;

        // Created after the direct parse and anew for each case, so the single line counted below
        // comes from plistDictFromString() alone. That call turns the same error into an empty
        // dictionary and a log line with the given name and the reason.
        testsupport::LogCapture logs;
        EXPECT_TRUE(engine::plistDictFromString(c.xml, "case.plist").empty());
        ASSERT_EQ(logs.lines().size(), 1u) << logs.dump();
        EXPECT_TRUE(logs.contains("'case.plist'")) << logs.dump();
        EXPECT_TRUE(logs.contains(c.errorFragment)) << logs.dump();
    }
}

TEST(Plist, ErrorsNameTheLine) {
    Value v;
    std::string error;
    EXPECT_FALSE(engine::parsePlist("<plist>\n<dict>\n<key>a</key>\n<integer>x</integer>\n</dict>\n</plist>", v, error));
    EXPECT_EQ(error.rfind("line 4: ", 0), 0u) << error;
}

TEST(Plist, FilesAreReadThroughTheSearchPath) {
    testsupport::TempDir dir;
    dir.write("particles/fire.plist",
              plist("<dict><key>maxParticles</key><integer>50</integer><key>duration</key><real>-1</real></dict>"));
    dir.write("bad.plist", plist("<dict><key>a</key></dict>"));
    dir.write("array.plist", plist("<array/>"));
    // Drops any instance left by an earlier test, so the search path set below starts on a fresh
    // one.
    engine::FileUtils::destroyInstance();
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({dir.path()});

    testsupport::LogCapture logs;
    engine::ValueMap fire = files->getValueMapFromFile("particles/fire.plist");
    EXPECT_EQ(engine::valueAt(fire, "maxParticles").asInt(), 50);
    EXPECT_EQ(engine::valueAt(fire, "duration").asFloat(), -1.f);
    EXPECT_TRUE(logs.lines().empty()) << logs.dump();

    // Three different failures with one outcome: a key without a value, a valid list whose root is
    // an array and not a dictionary, and a file that was not written to the directory. Callers get
    // an empty map each time, so the log line is what tells a failure from an empty dictionary.
    for (const char* name : {"bad.plist", "array.plist", "MultiLanguage.plist"}) {
        SCOPED_TRACE(name);
        // Lines from the previous name would otherwise add to the count of one expected for each
        // file.
        logs.clear();
        EXPECT_TRUE(files->getValueMapFromFile(name).empty());
        ASSERT_EQ(logs.lines().size(), 1u) << logs.dump();
        EXPECT_TRUE(logs.contains(std::string("'") + name + "'")) << logs.dump();
    }
    // Keeps later tests from inheriting a search path into this test's temporary directory.
    engine::FileUtils::destroyInstance();
}

}  // namespace
