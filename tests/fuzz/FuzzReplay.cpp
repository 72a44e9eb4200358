// Runs a fuzz target over files and folders of inputs, each once, without libFuzzer: the test
// build replays the seed corpora with the libraries it already compiled, under its sanitizers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const fs::path path = argv[i];
        std::error_code error;
        if (fs::is_directory(path, error))
        {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path, error))
            {
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            }
        }
        else if (fs::is_regular_file(path, error))
            inputs.push_back(path);
        else
        {
            std::fprintf(stderr, "fuzz replay: no input at %s\n", path.c_str());
            return 1;
        }
    }
    if (inputs.empty())
    {
        std::fprintf(stderr, "fuzz replay: no inputs given\n");
        return 1;
    }
    // A fixed order, so that a failure repeats.
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& input : inputs)
    {
        std::ifstream file(input, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Each input in a buffer of its own size, so that a read past its end is seen.
        std::vector<uint8_t> data(bytes.begin(), bytes.end());
        std::fprintf(stderr, "fuzz replay: %s (%zu bytes)\n", input.c_str(), data.size());
        LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
    }
    std::printf("fuzz replay: %zu inputs, no finding\n", inputs.size());
    return 0;
}
