// Every file of a fuzz target's corpus, seeds and the crash inputs kept after a fix alike, must
// pass that target's checks.
#include "fuzz_checks.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace pwisp::fuzz {

namespace {

using Check = std::string (*)(const std::uint8_t*, std::size_t);

struct Target {
    const char* name;
    Check check;
};

std::ostream& operator<<(std::ostream& out, const Target& target)
{
    return out << target.name;
}

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryInputPassesTheTargetsChecks)
{
    const std::filesystem::path corpus = std::filesystem::path(PWISP_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().name;
    int inputCount = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        EXPECT_EQ(GetParam().check(bytes.data(), bytes.size()), "") << entry.path().filename().string();
        ++inputCount;
    }
    // A moved or emptied corpus would otherwise pass without replaying anything.
    EXPECT_GT(inputCount, 10) << corpus;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay,
                         ::testing::Values(Target{"fuzz_music_string", checkMusicString},
                                           Target{"fuzz_script", checkScript}),
                         [](const ::testing::TestParamInfo<Target>& target) { return std::string(target.param.name); });

} // namespace

} // namespace pwisp::fuzz
