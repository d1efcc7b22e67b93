// SPDX-License-Identifier: MIT
// The guard that every deletion in the tests goes through: a path outside
// the run's own folder is refused, and nothing is deleted.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Guard.h"
#include "Support.h"

namespace {

namespace fs = std::filesystem;

struct Place {
    const char* story;
    std::function<fs::path()> root;
    std::function<fs::path()> target;
    // Only files of this test's own are handed to remove(); the system's
    // and the home folder are only asked about: were the guard broken, the
    // test must not be the harm it guards against.
    bool ours;
    friend void PrintTo(const Place& p, std::ostream* os) { *os << p.story; }
};

// The run folder holds `inner`, a folder marked as a run's own, `plain`, a
// folder without the mark, and a canary beside them; `inner/escape` is a
// link back out to the run folder.
fs::path inner() { return guard::folder().root() / "inner"; }
fs::path plain() { return guard::folder().root() / "plain"; }
fs::path canary() { return guard::folder().root() / "canary"; }

fs::path systemRoot()
{
#ifdef _WIN32
    return "C:\\";
#else
    return "/";
#endif
}

fs::path home()
{
#ifdef _WIN32
    return std::getenv("USERPROFILE");
#else
    return std::getenv("HOME");
#endif
}

class TheTestGuard : public testing::TestWithParam<Place> {
protected:
    void SetUp() override
    {
        guard::folder().freshFolder("inner");
        guard::folder().freshFolder("plain");
        std::ofstream(inner() / guard::mark).flush();
        std::ofstream(plain() / "file") << "still here";
        std::ofstream(canary()) << "still here";
        std::error_code error;
        fs::create_directory_symlink(guard::folder().root(), inner() / "escape", error);
        linked = !error;
    }
    void TearDown() override
    {
        for (const fs::path& made : {inner(), plain(), canary()})
            guard::remove(made);
    }
    static bool untouched()
    {
        return fs::exists(canary()) && fs::exists(plain() / "file") && fs::exists(inner() / guard::mark);
    }
    bool linked = false;
};

// EXPECT_NONFATAL_FAILURE takes no local variables.
const guard::Guard* guard;
fs::path target;
bool refused;

TEST_P(TheTestGuard, RefusesAndDeletesNothing)
{
    const Place& place = GetParam();
    if (!linked && place.target().string().find("escape") != std::string::npos)
        GTEST_SKIP() << "this file system makes no links";
    const guard::Guard aimed(place.root());
    guard = &aimed;
    target = place.target();
    EXPECT_TRUE(aimed.refusal(target).has_value()) << target;
    if (place.ours) {
        refused = false;
        EXPECT_NONFATAL_FAILURE(
            {
                try {
                    guard->remove(target);
                } catch (const guard::Refused&) {
                    refused = true;
                }
            },
            "test guard refused to delete");
        EXPECT_TRUE(refused) << "the test stops where it stands";
    }
    EXPECT_TRUE(untouched());
}

// What a slip in the code under test could hand to a test: the system, the
// home folder, the source tree, and places outside the run's folder that
// look as if they were inside.
INSTANTIATE_TEST_SUITE_P(
    Tests, TheTestGuard,
    testing::Values(
        Place{"the file system s root", inner, systemRoot, false},
        Place{"the home folder", inner, home, false},
        Place{"the source tree", inner, [] { return fs::path(SOURCE_DIR); }, false},
        Place{"a file beside the run s folder reached through dot dot", inner,
              [] { return inner() / ".." / "canary"; }, true},
        Place{"a file beside the run s folder reached through a link", inner,
              [] { return inner() / "escape" / "canary"; }, true},
        Place{"the run s folder itself", inner, inner, true},
        Place{"a file under a guard over the whole file system", systemRoot, canary, true},
        Place{"a file under a guard over the home folder", home, canary, true},
        Place{"a file in a folder that no run marked as its own", plain, [] { return plain() / "file"; }, true}),
    StoryName());

TEST_F(TheTestGuard, DeletesWhatLiesInsideTheRunsFolderAndALinkRatherThanWhereItLeads)
{
    const guard::Guard aimed(inner());
    fs::create_directories(inner() / "a" / "b");
    aimed.remove(inner() / "a");
    EXPECT_FALSE(fs::exists(inner() / "a"));
    if (linked) {
        aimed.remove(inner() / "escape");
        EXPECT_FALSE(fs::exists(fs::symlink_status(inner() / "escape")));
    }
    EXPECT_TRUE(untouched());
}

} // namespace
