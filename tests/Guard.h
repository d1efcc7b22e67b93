// SPDX-License-Identifier: MIT
// The folder a test program's run made for itself, and the one way a test
// deletes anything. The tests run as root, so a path that comes out wrong
// must never reach remove_all: a test deletes, and lays out files, only
// strictly inside a folder that carries the run's mark. Anything else is
// refused at once, by name, with nothing touched.
//
// The harness that starts a test program (tests/e2e/in_run_folder.py on
// Linux, tests/e2e/on_desktop.py under Wine) makes the folder, marks it, and
// names it in COVARELLA_TEST_RUN; tests/e2e/guard.py keeps the same rules
// for the Python tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace guard {

namespace fs = std::filesystem;

inline constexpr const char* mark = ".covarella-test-run";

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Fails the test and stops it where it stands.
[[noreturn]] inline void stop(const std::string& message)
{
    ADD_FAILURE() << message;
    throw Refused(message);
}

// A path with every link and ".." resolved, as far as it exists, but for a
// last part that is a link: deleting a link deletes the link, not what it
// points to. Empty where the path cannot be resolved.
inline fs::path resolved(const fs::path& path)
{
    const fs::path absolute = fs::absolute(path);
    const fs::path name = absolute.filename();
    const bool plainName = !name.empty() && name != "." && name != "..";
    std::error_code error;
    const fs::path out = fs::weakly_canonical(plainName ? absolute.parent_path() : absolute, error);
    if (error)
        return {};
    return plainName ? out / name : out;
}

inline bool strictlyInside(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// What no test may ever delete, nor hold inside its run folder: the file
// system's root, the system's folders, the home folder and the source tree.
inline std::vector<fs::path> protectedFolders()
{
    std::vector<fs::path> folders{fs::path(SOURCE_DIR)};
#ifdef _WIN32
    for (const char* variable : {"USERPROFILE", "SystemRoot", "SystemDrive", "ProgramFiles"})
        if (const char* value = std::getenv(variable))
            folders.emplace_back(std::string(value) + (std::string(value).size() == 2 ? "\\" : ""));
    folders.emplace_back("Z:\\"); // Wine's name for "/"
#else
    if (const char* home = std::getenv("HOME"))
        folders.emplace_back(home);
    for (const char* system : {"/", "/bin", "/boot", "/dev", "/etc", "/home", "/lib", "/lib64", "/opt", "/proc",
                               "/root", "/run", "/sbin", "/srv", "/sys", "/tmp", "/usr", "/var"})
        folders.emplace_back(system);
#endif
    return folders;
}

class Guard {
public:
    explicit Guard(fs::path folder) : given(std::move(folder)), real(resolved(given)) {}

    const fs::path& root() const { return given; }

    // Why `path` may not be deleted or written here, if it may not.
    std::optional<std::string> refusal(const fs::path& path) const
    {
        for (const fs::path& folder : protectedFolders()) {
            const fs::path p = resolved(folder);
            if (p == real || strictlyInside(p, real))
                return given.string() + " holds " + folder.string() + ", which no test may touch";
        }
        std::error_code error;
        if (!fs::is_regular_file(fs::symlink_status(real / mark, error)))
            return given.string() + " is no folder that a test run made for itself";
        if (!strictlyInside(resolved(path), real))
            return "it is not inside this run's folder " + given.string();
        return std::nullopt;
    }

    // Stops the test, unless `path` lies strictly inside the run folder.
    void expectInside(const fs::path& path, const std::string& doing) const
    {
        if (const auto why = refusal(path))
            stop("test guard refused to " + doing + " " + path.string() + ": " + *why);
    }

    // Deletes the file or whole folder `path`, strictly inside the run
    // folder, read-only files too (a file copied from a read-only corpus is
    // one, and Windows deletes none).
    void remove(const fs::path& path) const
    {
        expectInside(path, "delete");
        std::error_code error;
        if (fs::is_directory(fs::symlink_status(path, error)))
            for (const auto& entry : fs::recursive_directory_iterator(path))
                if (!entry.is_symlink())
                    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
        if (fs::is_regular_file(fs::symlink_status(path, error)))
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        fs::remove_all(path);
    }

    // A fresh folder of the test's own inside the run folder.
    fs::path freshFolder(const std::string& name) const
    {
        const fs::path made = given / name;
        expectInside(made, "make");
        remove(made);
        fs::create_directories(made);
        return made;
    }

private:
    fs::path given, real;
};

// This test program's run folder, as its harness named it.
inline const Guard& folder()
{
    static const Guard guard = [] {
        const char* named = std::getenv("COVARELLA_TEST_RUN");
        if (!named || !*named)
            stop("test guard: COVARELLA_TEST_RUN names no run folder; start the test through ctest, whose "
                 "harness makes one");
        return Guard(named);
    }();
    return guard;
}

inline void remove(const fs::path& path) { folder().remove(path); }

} // namespace guard
