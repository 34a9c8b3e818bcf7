#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTargets.h"
#include "tests/support/TempFolder.h"

namespace longbar::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each input in a child process, so that a crash or a broken promise fails
// the test under the input's name instead of ending the suite.
void ExpectRunsCleanly(const Target& target, const fs::path& file) {
    const std::vector<uint8_t> bytes = ReadBytes(file);
    EXPECT_EXIT(
        {
            target.run(bytes.data(), bytes.size());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << target.name << ": " << file;
}

class FuzzSeeds : public ::testing::TestWithParam<std::string_view> {
  protected:
    const Target& Run() const { return *FindTarget(GetParam()); }
};

// Every seed a fuzz run starts from passes: the shipped data keeps the
// promises the targets check (a scene's dump loads again, a prefab places
// with its own values as overrides, ...), and every input a fuzz run found
// breaking a loader, kept under tests/fixtures/fuzz/<target>/ once its
// fault was fixed, stays fixed.
TEST_P(FuzzSeeds, RunCleanly) {
    eng::test::TempFolder seeds;
    ASSERT_GT(WriteSeeds(GetParam(), seeds.Path()), 0u);
    for (const fs::directory_entry& entry : fs::directory_iterator(seeds.Path())) {
        ExpectRunsCleanly(Run(), entry.path());
    }
}

std::vector<std::string_view> TargetNames() {
    std::vector<std::string_view> names;
    for (const Target& t : Targets()) names.push_back(t.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzSeeds, ::testing::ValuesIn(TargetNames()),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
}  // namespace longbar::fuzz
