// `stickfield bench-render`: one JSON line of timings, and a clear refusal of a bad size.
#include <nlohmann/json.hpp>

#include "support/program_runner.h"

namespace sf {
namespace {

using test::Lines;
using test::Outcome;
using BenchRenderTest = test::ProgramTest;

TEST_F(BenchRenderTest, PrintsOneLineOfTimingsForTheUnitsDrawn) {
    const Outcome o = Run({"bench-render", "--units", "12", "--size", "320x180", "--frames", "3"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const auto lines = Lines(o.out);
    // An ASSERT, because lines[0] below needs a line to be there.
    ASSERT_EQ(lines.size(), 1u) << o.out;
    const auto j = nlohmann::json::parse(lines[0]);
    // The report counts twice the number asked for: 12 gives 24.
    EXPECT_EQ(j.at("units").get<int>(), 24);
    EXPECT_EQ(j.at("size").get<std::string>(), "320x180");
    // The timings differ from run to run, so only their sign is checked.
    for (const char* key : {"fps", "sim_ms", "draw_ms"})
        EXPECT_GT(j.at(key).get<double>(), 0.0) << key;
}

TEST_F(BenchRenderTest, BadSizeExitsTwoSayingWhy) {
    // A word, a single number, a well-formed size that is refused for its values, and one number
    // too many.
    for (const char* size : {"big", "1280", "10x10", "1280x720x3"}) {
        SCOPED_TRACE(size);
        const Outcome o = Run({"bench-render", "--size", size, "--frames", "1"});
        EXPECT_EQ(o.exitCode, 2);
        // The refusal is a single line that names the option, and standard output stays empty, so
        // a reader of the JSON gets nothing to misread.
        EXPECT_EQ(Lines(o.err).size(), 1u) << o.err;
        EXPECT_NE(o.err.find("--size"), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
}

}  // namespace
}  // namespace sf
