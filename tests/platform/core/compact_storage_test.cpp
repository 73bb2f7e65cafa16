// The small-footprint storage under objects and components: shared texts, one-pointer lists
// and the cell pools they are carved from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/cell_pool.h"
#include "platform/core/compact_list.h"
#include "platform/core/component.h"
#include "platform/core/resources.h"
#include "platform/core/shared_string.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

TEST(SharedStringTest, HoldersOfOneTextShareACopyThatGoesWithTheLast) {
    // The pool is shared by the whole process, so counts are compared with this start and not with
    // zero.
    const size_t before = SharedString::PooledCount();
    auto a = std::make_unique<SharedString>("Torso of a unit named at length");
    SharedString b{std::string("Torso of a unit named at length")};
    EXPECT_EQ(*a, b);
    EXPECT_EQ(&a->str(), &b.str()) << "one pooled copy";
    EXPECT_EQ(SharedString::PooledCount(), before + 1);

    SharedString c = b;
    SharedString d = std::move(c);
    EXPECT_TRUE(c.empty());
    a.reset();
    b = SharedString("Head");
    // The long name is held by d alone and "Head" by b, which makes two texts above the start.
    EXPECT_EQ(SharedString::PooledCount(), before + 2) << "d still holds the long name";
    EXPECT_EQ(d, "Torso of a unit named at length");
    d = b;
    EXPECT_EQ(SharedString::PooledCount(), before + 1) << "the long name's last holder let go";
    b = SharedString();
    d = "";
    // Both holders are now empty and the count is back at the start, so an empty text takes no
    // place in the pool.
    EXPECT_EQ(SharedString::PooledCount(), before);
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(d.str(), "");
}

class CopiedNamesTest : public test::EngineTest {};

TEST_F(CopiedNamesTest, CopiesOfATemplateShareTheirNamesAndTags) {
    Object* proto = Resources::Load("Units/Archer");
    ASSERT_NE(proto, nullptr);
    Object* first = Instantiate(proto);
    // Counted after the first copy, so the check concerns only what a further copy adds.
    const size_t pooled = SharedString::PooledCount();
    Object* second = Instantiate(proto);
    EXPECT_EQ(SharedString::PooledCount(), pooled) << "a copy adds no texts";
    // Addresses are compared, not texts: equal names in separate storage would fail here.
    EXPECT_EQ(&first->name(), &second->name());
    EXPECT_EQ(&first->tag(), &second->tag());
    EXPECT_EQ(second->templatePath(), proto->templatePath());
    EXPECT_EQ(second->transform().Find("Hood")->gameObject().name(), "Hood");

    second->SetName("Renamed");
    EXPECT_EQ(second->name(), "Renamed");
    EXPECT_EQ(first->name(), proto->name()) << "renaming a copy leaves the others";
}

// Records the order elements are destroyed in.
struct Tracked {
    int id;
    std::vector<int>* log;
    Tracked(int i, std::vector<int>* l) : id(i), log(l) {}
    // The source's log becomes null, so a moved-from element is destroyed without a record and
    // each id is logged once, where its value really ends.
    Tracked(Tracked&& o) noexcept : id(o.id), log(std::exchange(o.log, nullptr)) {}
    Tracked& operator=(Tracked&& o) noexcept {
        // Assigning over an element ends the value it held, so that id is logged first. If erasing
        // shifts 4 onto 2 and 5 onto 3, this records 2 and 3; later slots are already moved from
        // and record nothing.
        if (log) log->push_back(id);
        id = o.id;
        log = std::exchange(o.log, nullptr);
        return *this;
    }
    ~Tracked() {
        if (log) log->push_back(id);
    }
};

TEST(CompactListTest, KeepsOrderThroughGrowthAndErasureAndDestroysFirstToLast) {
    std::vector<int> destroyed;
    {
        CompactList<Tracked> list;
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.begin(), list.end());
        for (int i = 0; i < 9; ++i) list.push_back(Tracked(i, &destroyed));
        EXPECT_TRUE(destroyed.empty()) << "growing moves, it destroys nothing that lives";
        list.erase(list.begin() + 2, list.begin() + 4);  // 2 and 3
        std::vector<int> ids;
        for (const Tracked& t : list) ids.push_back(t.id);
        EXPECT_EQ(ids, (std::vector<int>{0, 1, 4, 5, 6, 7, 8}));
        EXPECT_EQ(destroyed, (std::vector<int>{2, 3}));
        // Nine elements less two leave seven, so 6 is the last valid index and 7 must throw.
        EXPECT_EQ(list.at(6).id, 8);
        EXPECT_THROW(list.at(7), std::out_of_range);

        CompactList<Tracked> moved = std::move(list);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(moved.size(), 7u);
        // Drops the 2 and 3 logged by the erase, so the log then holds only what the end of the
        // scope destroys. The emptied list adds nothing to it.
        destroyed.clear();
    }
    EXPECT_EQ(destroyed, (std::vector<int>{0, 1, 4, 5, 6, 7, 8}));
}

TEST(CellPoolTest, CellsOfEverySizeAreAlignedApartAndReused) {
    std::vector<std::pair<unsigned char*, size_t>> cells;
    // Sizes run 1, 38, 75 and so on up to 1074, three cells each. All 90 stay allocated together,
    // and being fewer than 256 each has its own fill byte.
    for (size_t bytes = 1; bytes <= 1100; bytes += 37) {
        for (int k = 0; k < 3; ++k) {
            auto* p = static_cast<unsigned char*>(CellAllocate(bytes));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % kCellAlignment, 0u) << bytes;
            std::memset(p, static_cast<int>(cells.size() & 0xff), bytes);
            cells.push_back({p, bytes});
        }
    }
    // Checked only after every cell is filled, so an overlap with a cell handed out later shows as
    // a wrong byte.
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t b = 0; b < cells[i].second; ++b)
            ASSERT_EQ(cells[i].first[b], i & 0xff) << "cell " << i << " was overwritten";

    void* small = cells[3].first;  // 38 bytes
    CellFree(small, 38);
    // 33 and 38 bytes are expected to share a cell size, so the freed cell should come back.
    // Without pools the address is not promised, hence the condition.
    void* again = CellAllocate(33);
    if (CellPoolsOn()) {
        EXPECT_EQ(again, small) << "a freed cell serves the next one of its size";
    }
    // This cell is already freed and its address may now belong to again, so the loop must skip
    // it; again is freed on its own below.
    cells[3].first = nullptr;
    for (auto& [p, bytes] : cells)
        if (p) CellFree(p, bytes);
    CellFree(again, 33);
}

}  // namespace
}  // namespace sf
