// Runs a fuzz target once over every file of its corpus folders (or over the
// files named), as the ordinary build's tests do: an input that once crashed a
// parser keeps proving it no longer does, without libFuzzer or clang.
#include "fuzz_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<char> contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " CORPUS_FOLDER_OR_FILE...\n";
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path path(argv[i]);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
        } else if (fs::is_regular_file(path, error)) {
            files.push_back(path);
        } else {
            std::cerr << path << ": no such file or folder\n";
            return 2;
        }
    }
    // A missing or emptied corpus would otherwise pass without running anything.
    if (files.empty()) {
        std::cerr << "no inputs to replay\n";
        return 2;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::cout << "replaying " << file.filename().string() << std::endl;
        const std::vector<char> data = contents(file);
        // Exactly the input's bytes, so reading past them is caught under the sanitizers.
        const auto input = std::make_unique<uint8_t[]>(data.size());
        std::copy(data.cbegin(), data.cend(), input.get());
        LLVMFuzzerTestOneInput(input.get(), data.size());
    }
    std::cout << files.size() << " inputs replayed\n";
    return 0;
}
