// SPDX-License-Identifier: MIT
// How long the check takes that every picture passes, on the real pictures:
// it runs every 3 s while a pet is present.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "toolkit/WindowCore.h"
#include "toolkit/Platform.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_check <folder of .bmp files>\n");
        return 2;
    }
    constexpr int rounds = 200;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t bytes = 0;
        for (int i = 0; i < rounds; ++i)
            bytes += tk::readPicture({entry.path().string(), entry.path().string()}).bytes.size();
        const std::chrono::duration<double, std::micro> each = (std::chrono::steady_clock::now() - start) / rounds;
        std::printf("%-14s %8zu bytes  %8.1f us to read and check\n", entry.path().filename().string().c_str(),
                    bytes / rounds, each.count());
    }
    return 0;
}
