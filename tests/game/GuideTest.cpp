// The guide to writing a level (docs/levels.md) names only what exists: every name it puts in
// backticks is found in the code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Every identifier of the code below the folders, as whole words.
std::set<std::string> identifiersIn(const fs::path& root, std::initializer_list<const char*> folders) {
    std::set<std::string> words;
    const std::regex word("[A-Za-z_][A-Za-z0-9_]*");
    for (const char* folder : folders) {
        const fs::path dir = root / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            const std::string text = readFile(entry.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
                words.insert(it->str());
        }
    }
    return words;
}

TEST(LevelGuide, EveryNameItGivesExists) {
    const fs::path root = RUDUVUZ_SOURCE_DIR;
    const std::string guide = readFile(root / "docs" / "levels.md");
    ASSERT_FALSE(guide.empty()) << "docs/levels.md is missing";
    const std::set<std::string> code =
        identifiersIn(root, {"app", "kit", "menus", "levels", "engine", "engine_additions", "bridge", "tests"});

    // Names in backticks outside the code blocks; file paths and quoted texts are not names.
    std::istringstream lines(guide);
    std::string line;
    bool inBlock = false;
    const std::regex ticked("`([^`]+)`");
    const std::regex word("[A-Za-z_][A-Za-z0-9_]*");
    size_t checked = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            continue;
        }
        if (inBlock) continue;
        for (auto t = std::sregex_iterator(line.begin(), line.end(), ticked); t != std::sregex_iterator(); ++t) {
            const std::string token = (*t)[1].str();
            if (token.find('/') != std::string::npos || token.find('"') != std::string::npos) continue;
            if (std::regex_search(token, std::regex("\\.(cpp|h|md)$"))) continue;  // a file name
            for (auto w = std::sregex_iterator(token.begin(), token.end(), word); w != std::sregex_iterator(); ++w) {
                ++checked;
                EXPECT_TRUE(code.count(w->str())) << "docs/levels.md names `" << w->str() << "` (in `" << token
                                                  << "`), which the code does not have";
            }
        }
    }
    EXPECT_GT(checked, 0u);
}

}  // namespace
