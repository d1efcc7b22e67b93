// The check every picture passes before the platform's loader sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "toolkit/BmpCheck.h"
#include "toolkit/Failure.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        b[at + i] = value >> (8 * i) & 0xFF;
}

// A 3 x 2 picture: 24 bits a pixel, or 4 with a palette of `colours`.
Bytes picture(int bits = 24, int colours = 0)
{
    const std::uint32_t palette = colours * 4, row = (3 * bits + 31) / 32 * 4, offset = 54 + palette;
    Bytes b(offset + row * 2, 0);
    b[0] = 'B', b[1] = 'M';
    put(b, 2, std::uint32_t(b.size()), 4);
    put(b, 10, offset, 4);
    put(b, 14, 40, 4);
    put(b, 18, 3, 4);
    put(b, 22, 2, 4);
    put(b, 26, 1, 2);
    put(b, 28, bits, 2);
    put(b, 46, colours, 4);
    return b;
}

struct Fault {
    const char* story;
    Bytes bytes;
};

Bytes with(Bytes b, std::size_t at, std::uint32_t value, int size)
{
    put(b, at, value, size);
    return b;
}

Bytes cut(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

TEST(BmpCheck, AcceptsASoundPicture)
{
    EXPECT_EQ(tk::bmpProblem(picture()), std::nullopt);
    EXPECT_EQ(tk::bmpProblem(picture(4, 16)), std::nullopt);
    EXPECT_EQ(tk::bmpProblem(with(picture(), 22, std::uint32_t(-2), 4)), std::nullopt) << "top-down";
}

TEST(BmpCheck, RefusesEveryInconsistentHeader)
{
    Bytes indexed = picture(4, 2);
    indexed[54 + 2 * 4] = 0x0F; // the second pixel is colour 15, with two colours in the palette
    const Fault faults[] = {
        {"an empty file", {}},
        {"a PNG named .bmp", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}},
        {"a file cut short", cut(picture(), 60)},
        {"a file cut inside its header", cut(picture(), 30)},
        {"a size larger than the file", with(picture(), 2, 100000, 4)},
        {"pixels past the end", with(picture(), 10, 5000, 4)},
        {"pixels over the header", with(picture(), 10, 20, 4)},
        {"an unknown header size", with(picture(), 14, 66, 4)},
        {"two planes", with(picture(), 26, 2, 2)},
        {"no width", with(picture(), 18, 0, 4)},
        {"a negative width", with(picture(), 18, std::uint32_t(-3), 4)},
        {"5000 x 5000 in a tiny file", with(with(picture(), 18, 5000, 4), 22, 5000, 4)},
        {"a side past the limit", with(picture(), 18, 16385, 4)},
        {"a bit count of 30000", with(picture(), 28, 30000, 2)},
        {"JPEG inside", with(picture(), 30, 4, 4)},
        {"run-length codes on a 24-bit picture", with(picture(), 30, 1, 4)},
        {"an image size past the end", with(picture(), 34, 0x7F000000, 4)},
        {"a palette larger than the bits allow", with(picture(4, 16), 46, 17, 4)},
        {"a pixel outside the palette", indexed},
    };
    for (const Fault& fault : faults)
        EXPECT_NE(tk::bmpProblem(fault.bytes), std::nullopt) << fault.story;
}

TEST(BmpCheck, ReadsOnlyRegularFilesAndNamesTheReason)
{
    const auto dir = std::filesystem::temp_directory_path() / "covarella-bmpcheck";
    std::filesystem::create_directories(dir / "a folder.bmp");
    const Bytes good = picture();
    std::ofstream(dir / "good.bmp", std::ios::binary).write(reinterpret_cast<const char*>(good.data()), good.size());
    std::ofstream(dir / "short.bmp", std::ios::binary).write(reinterpret_cast<const char*>(good.data()), 40);

    EXPECT_EQ(tk::readCheckedBmp(dir / "good.bmp", "good"), good);
    const struct {
        const char* file;
        const char* reason;
    } refusals[] = {{"missing.bmp", "non esiste"}, {"a folder.bmp", "non è un file"}, {"short.bmp", "troncato"}};
    for (const auto& r : refusals) {
        try {
            tk::readCheckedBmp(dir / r.file, std::string("shown ") + r.file);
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
            GTEST_SKIP() << "no BMP corpus at " << suite;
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
