#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"
#include "engine/text/text.hpp"
#include "engine/ui/font_coverage.hpp"
#include "engine/ui/text.hpp"
#include "support/temp_folder.hpp"

namespace vt {
namespace {

TEST(FontCoverage, AWarningNamesEveryCharacterTheFontLacksInTextsAndTables) {
    if (!text::UiFont().loaded()) GTEST_SKIP() << "no UI font installed";
    namespace fs = std::filesystem;
    vt::testing::TempFolder folder;
    const fs::path& dir = folder.path();
    // U+E000 and U+F8FF are private-use characters no font of ours has.
    std::ofstream(dir / "T.json") << R"({"locales": ["en", "zh"], "entries": {"k": {"en": "ok", )"
                                  << R"("zh": "\u5c4f\u8936\ue000"}}})";
    World world;
    world.CreateObject("Label")->AddComponent<Text>()->text = "caf\xc3\xa9 \xef\xa3\xbf";
    LogCapture log;
    EXPECT_EQ(CheckUiFontCoverage(world, dir.string()), "\xef\xa3\xbf\xee\x80\x80");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Entries()[0].message.find("U+F8FF"), std::string::npos) << log.Entries()[0].message;
    EXPECT_NE(log.Entries()[0].message.find("U+E000"), std::string::npos);

    // Everything covered, or no tables at all: silent.
    world.FindByPath("Label")->GetComponent<Text>()->text = "fine";
    EXPECT_EQ(CheckUiFontCoverage(world, (dir / "none").string()), "");
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(FontCoverage, EntriesThatAreNotFilesAreSkippedWithoutBlocking) {
    if (!text::UiFont().loaded()) GTEST_SKIP() << "no UI font installed";
    namespace fs = std::filesystem;
    vt::testing::TempFolder folder;
    const fs::path& dir = folder.path();
    fs::create_directories(dir / "folder.json");
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    // A link that loops ended the walk there; one to a table outside was read.
    fs::create_symlink(dir / "A.json", dir / "A.json");
    fs::path outside = dir.string() + "-outside";
    fs::create_directories(outside);
    std::ofstream(outside / "O.json") << R"({"locales": ["en"], "entries": {"k": {"en": "\uf8ff"}}})";
    fs::create_symlink(outside / "O.json", dir / "B.json");
    std::ofstream(dir / "T.json") << R"({"locales": ["en"], "entries": {"k": {"en": "\ue000"}}})";
    World world;
    LogCapture log;
    // A folder aborted the check and a pipe with no writer blocked it; the table beside them counts.
    EXPECT_EQ(CheckUiFontCoverage(world, dir.string()), "\xee\x80\x80");
    EXPECT_EQ(log.Entries().size(), 1u);
    fs::remove_all(outside);
}

} // namespace
} // namespace vt
