/*
 * Pins the text form of a formation: comma-separated kind@column:row entries become placements in
 * the order written, while text that breaks the form yields no value and a message in err.
 */
#include "app/simulator/formation_spec.h"

#include <gtest/gtest.h>

namespace sf {
namespace {

TEST(FormationSpec, ParsesPlacementsInOrder) {
    std::string err;
    auto p = ParseFormationSpec("Archer@0:1,Giant@5:5", err);
    ASSERT_TRUE(p) << err;
    ASSERT_EQ(p->size(), 2u);
    EXPECT_EQ((*p)[0].kind, UnitTypes::Archer);
    EXPECT_EQ((*p)[0].col, 0);
    EXPECT_EQ((*p)[0].row, 1);
    EXPECT_EQ((*p)[1].kind, UnitTypes::Giant);
    EXPECT_EQ((*p)[1].col, 5);
}

// One bad entry fails the whole text: "Archer@0:0," is refused for its trailing comma.
TEST(FormationSpec, RejectsMalformedText) {
    for (const char* bad : {"", "Archer", "Archer@1", "Archer@1:", "Archer@:1", "Archer@-1:0",
                            "Archer@a:b", "Dragon@0:0", "Random@0:0", "Skeleton@1:1", "Archer@0:0,",
                            "Archer@1:2:3", "Archer@99999:0"}) {
        std::string err;
        EXPECT_FALSE(ParseFormationSpec(bad, err)) << bad;
        EXPECT_FALSE(err.empty()) << bad;
    }
}

}  // namespace
}  // namespace sf
