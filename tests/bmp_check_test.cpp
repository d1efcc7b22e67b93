// SPDX-License-Identifier: MIT
// The check every picture passes before the platform's loader sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BmpCorpus.h"
#include "Support.h"
#include "toolkit/BmpCheck.h"
#include "toolkit/Failure.h"
#include "toolkit/Platform.h"

namespace {

using Bytes = corpus::Bytes;

class OwnCorpus : public testing::TestWithParam<corpus::File> {};

TEST_P(OwnCorpus, TheCheckLetsThroughExactlyTheFilesWeShow)
{
    const corpus::File& file = GetParam();
    const std::optional<std::string> problem = tk::bmpProblem(file.bytes);
    EXPECT_EQ(!problem.has_value(), file.shown) << problem.value_or("accepted");
}

INSTANTIATE_TEST_SUITE_P(BmpCheck, OwnCorpus, testing::ValuesIn(corpus::files()), StoryName());

TEST(BmpCheck, ReadsOnlyRegularFilesAndNamesTheReason)
{
    const auto dir = std::filesystem::temp_directory_path() / "covarella-bmpcheck";
    std::filesystem::create_directories(dir / "a folder.bmp");
    const Bytes good = corpus::build({});
    std::ofstream(dir / "good.bmp", std::ios::binary).write(reinterpret_cast<const char*>(good.data()), good.size());
    std::ofstream(dir / "short.bmp", std::ios::binary).write(reinterpret_cast<const char*>(good.data()), 40);

    const tk::FileBytes read = tk::readCheckedBmp({(dir / "good.bmp").string(), "good"});
    EXPECT_EQ(Bytes(read.begin(), read.end()), good);
    const struct {
        const char* file;
        const char* reason;
    } refusals[] = {{"missing.bmp", "non esiste"}, {"a folder.bmp", "non è un file"}, {"short.bmp", "troncato"}};
    for (const auto& r : refusals) {
        try {
            tk::readCheckedBmp({(dir / r.file).string(), std::string("shown ") + r.file});
            ADD_FAILURE() << r.file << " was accepted";
        } catch (const tk::PictureError& e) {
            EXPECT_EQ(e.file, std::string("shown ") + r.file);
            EXPECT_NE(e.reason.find(r.reason), std::string::npos) << e.reason;
        }
    }
    std::filesystem::remove_all(dir);
}

// The public corpus of good, questionable and bad files, where it is present.
class BmpSuite : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(suite))
            GTEST_SKIP() << "the public BMP corpus is not at " << suite << " (set BMPSUITE_DIR): not tested against it";
    }

    static Bytes read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    const std::filesystem::path suite = BMPSUITE_DIR;
};

TEST_F(BmpSuite, AcceptsEveryGoodFile)
{
    for (const auto& entry : std::filesystem::directory_iterator(suite / "g"))
        EXPECT_EQ(tk::bmpProblem(read(entry.path())), std::nullopt) << entry.path().filename();
}

TEST_F(BmpSuite, RefusesEveryBadFileButThoseWithOddDensities)
{
    // A wild pixel density is only a label: the picture itself is sound.
    const std::set<std::string> harmless{"baddens1.bmp", "baddens2.bmp"};
    for (const auto& entry : std::filesystem::directory_iterator(suite / "b")) {
        const auto name = entry.path().filename().string();
        EXPECT_EQ(tk::bmpProblem(read(entry.path())).has_value(), !harmless.count(name)) << name;
    }
}

TEST_F(BmpSuite, WeighsEveryQuestionableFileWithoutCrashing)
{
    int accepted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite / "q"))
        accepted += !tk::bmpProblem(read(entry.path())).has_value();
    EXPECT_GT(accepted, 0);
}

} // namespace
