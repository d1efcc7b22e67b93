// SPDX-License-Identifier: MIT
// The check every picture passes before the platform's loader sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BmpCorpus.h"
#include "Support.h"
#include "toolkit/BmpCheck.h"
#include "toolkit/PlainPixels.h"
#include "toolkit/WindowCore.h"
#include "toolkit/Failure.h"
#include "toolkit/Platform.h"

namespace {

using Bytes = corpus::Bytes;

std::optional<std::string> problemOf(const Bytes& file)
{
    tk::BmpHeader header;
    return tk::weighBmp(file, header);
}

class OwnCorpus : public testing::TestWithParam<corpus::File> {};

TEST_P(OwnCorpus, TheCheckLetsThroughExactlyTheFilesWeShow)
{
    const corpus::File& file = GetParam();
    const std::optional<std::string> problem = problemOf(file.bytes);
    EXPECT_EQ(!problem.has_value(), file.accepted) << problem.value_or("accepted");
    if (file.reason) {
        EXPECT_EQ(problem.value_or("accepted"), file.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(BmpCheck, OwnCorpus, testing::ValuesIn(corpus::files()), StoryName());

TEST(BmpCheck, ReadsOnlyRegularFilesAndNamesTheReason)
{
    const auto dir = guard::folder().freshFolder("bmpcheck");
    std::filesystem::create_directories(dir / "a folder.bmp");
    const Bytes good = corpus::build({});
    std::ofstream(dir / "good.bmp", std::ios::binary).write(reinterpret_cast<const char*>(good.data()), good.size());
    std::ofstream(dir / "short.bmp", std::ios::binary).write(reinterpret_cast<const char*>(good.data()), 40);

    // The largest file read: the largest picture, with room for its headers
    // and palette; nothing of it need be written for the size to count.
    constexpr std::uintmax_t largest = std::uintmax_t(tk::maxPictureBytes) + 4096;
    std::ofstream(dir / "largest.bmp", std::ios::binary).close();
    std::filesystem::resize_file(dir / "largest.bmp", largest);
    std::ofstream(dir / "too large.bmp", std::ios::binary).close();
    std::filesystem::resize_file(dir / "too large.bmp", largest + 1);

    const tk::CheckedBmp read = tk::readPicture({(dir / "good.bmp").string(), "good"});
    EXPECT_EQ(read.bytes, good);
    const struct {
        const char* file;
        const char* reason; // whole, as the report says it
    } refusals[] = {
        {"missing.bmp", "il file non esiste"},
        {"a folder.bmp", "non è un file normale"},
        {"short.bmp", "il file è troncato"},
        {"too large.bmp", "l'immagine è troppo grande"},
        {"largest.bmp", "il file non è un'immagine BMP"}, // read whole, and then weighed
    };
    for (const auto& r : refusals) {
        try {
            tk::readPicture({(dir / r.file).string(), std::string("shown ") + r.file});
            ADD_FAILURE() << r.file << " was accepted";
        } catch (const tk::PictureError& e) {
            EXPECT_EQ(e.file, std::string("shown ") + r.file);
            EXPECT_EQ(e.reason, r.reason) << r.file;
        }
    }
    guard::remove(dir);
}

// Plain pictures reach the screen's pixels through one loop: every pixel in
// its place, whatever the row order, the depth, the padding or where the
// pixels begin, and nothing written past the end of a row.
class PlainPixels : public testing::TestWithParam<corpus::Placed> {};

TEST_P(PlainPixels, ReachTheScreenEachInItsPlace)
{
    const corpus::Recipe& recipe = GetParam().recipe;
    const int width = recipe.width, height = std::abs(recipe.height);
    Bytes file = corpus::placePicture(recipe);
    const std::size_t offset = corpus::pixelOffset(recipe) + GetParam().gap;
    file.insert(file.begin() + std::ptrdiff_t(corpus::pixelOffset(recipe)), GetParam().gap, 0x5A);
    corpus::put(file, corpus::sizeField, std::uint32_t(file.size()), 4);
    corpus::put(file, corpus::offsetField, std::uint32_t(offset), 4);
    const auto path = guard::folder().freshFolder("placed") / "placed.bmp";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

    const tk::CheckedBmp bmp = tk::readPicture({path.string(), "placed"});
    guard::remove(path);
    ASSERT_TRUE(bmp.header.plain());
    // Rows longer than the picture's, as a screen's may be: what lies beside
    // the picture is left as it was.
    const std::size_t stride = std::size_t(width) + 3;
    std::vector<std::uint32_t> screen(stride * std::size_t(height), 0);
    tk::copyPlain(bmp.header, bmp.bytes, reinterpret_cast<std::uint8_t*>(screen.data()), stride * 4);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (std::size_t x = 0; x < stride; ++x)
            wrong += screen[std::size_t(y) * stride + x]
                     != (x < std::size_t(width) ? corpus::placeColour(int(x), y) : 0);
    EXPECT_EQ(wrong, 0) << "pixels out of place";
}

INSTANTIATE_TEST_SUITE_P(
    BmpCheck, PlainPixels,
    testing::Values(
        corpus::Placed{"a game picture, bottom row first", {.width = 407, .height = 343}},
        corpus::Placed{"a top-down 32-bit picture", {.width = 300, .height = -200, .bits = 32}},
        corpus::Placed{"rows of one pixel more than a multiple of four", {.width = 401, .height = 97}},
        corpus::Placed{"rows of two pixels more than a multiple of four", {.width = 402, .height = 9}},
        corpus::Placed{"rows of three pixels more than a multiple of four", {.width = 403, .height = 9}},
        corpus::Placed{"pixels some way after the headers", {.width = 64, .height = 64}, 300},
        corpus::Placed{"a picture one pixel wide", {.width = 1, .height = 5}},
        corpus::Placed{"a picture one pixel high", {.width = 5, .height = 1}}),
    StoryName());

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
        EXPECT_EQ(problemOf(read(entry.path())), std::nullopt) << entry.path().filename();
}

TEST_F(BmpSuite, RefusesEveryBadFileButThoseWithOddDensities)
{
    // A wild pixel density is only a label: the picture itself is sound.
    const std::set<std::string> harmless{"baddens1.bmp", "baddens2.bmp"};
    for (const auto& entry : std::filesystem::directory_iterator(suite / "b")) {
        const auto name = entry.path().filename().string();
        EXPECT_EQ(problemOf(read(entry.path())).has_value(), !harmless.count(name)) << name;
    }
}

TEST_F(BmpSuite, WeighsEveryQuestionableFileWithoutCrashing)
{
    int accepted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite / "q"))
        accepted += !problemOf(read(entry.path())).has_value();
    EXPECT_GT(accepted, 0);
}

} // namespace
