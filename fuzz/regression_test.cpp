// Every input that once made a fuzz target fail is run again here, through the
// same body, under the ordinary (and the sanitized) build.
#include "fuzz_bodies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace prevod {
namespace {

TEST(FuzzRegressions, EveryKeptInputRunsCleanly)
{
    namespace fs = std::filesystem;
    const fs::path root = PREVOD_FUZZ_REGRESSIONS;
    int run = 0;
    for (const auto& folder : fs::directory_iterator(root)) {
        if (!folder.is_directory())
            continue;
        const std::string target = folder.path().filename().string();
        fuzz::Body body = fuzz::FindBody(target);
        ASSERT_NE(body, nullptr) << "no fuzz body named " << target;
        for (const auto& file : fs::directory_iterator(folder.path())) {
            SCOPED_TRACE(file.path().string());
            std::ifstream in(file.path(), std::ios::binary);
            const std::vector<unsigned char> bytes(
                (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            body(bytes.data(), bytes.size());
            ++run;
        }
    }
    RecordProperty("inputs", run);
}

} // namespace
} // namespace prevod
