// Runs a fuzz target once over saved inputs (files, or every file of a folder) without libFuzzer: the
// regression run of the normal test build. The first argument names the target.
#include "ReplayTargets.h"
#include "support/FuzzRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const ReplayTarget* target = nullptr;
    for (const auto& t : kReplayTargets)
        if (argc > 1 && std::string_view(argv[1]) == t.name)
            target = &t;
    if (!target) {
        std::fprintf(stderr, "usage: %s TARGET [FILE|FOLDER]...; targets:", argv[0]);
        for (const auto& t : kReplayTargets)
            std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const auto& entry : fs::directory_iterator(argv[i], ec))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else if (fs::is_regular_file(argv[i], ec)) {
            inputs.emplace_back(argv[i]);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "%s\n", path.c_str());
        target->run(bytes.data(), bytes.size());
    }
    std::printf("%zu inputs ran\n", inputs.size());
    return 0;
}
