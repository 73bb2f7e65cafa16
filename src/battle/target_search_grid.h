#pragma once
// A uniform grid over one side's unit list, so that a target search looks at the units near
// the searcher instead of the whole list. It answers exactly what the list scans answer (same
// distances, same tie to the earlier list entry): it keeps each unit's list position, and it
// is rebuilt whenever the list changes or one of its units moves, which the game model's edit
// count and the watched transforms tell it.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "model/game_model.h"

namespace sf {

class UnitGrid {
  public:
    // Lists shorter than this are scanned: the grid would not pay for itself.
    static constexpr size_t kMinUnits = 48;

    // The up-to-date grid over `list` for a search from `from`, or nullptr when the list must
    // be scanned: it is not one of the game model's side lists, it is short, or a unit on it
    // (or `from`) is somewhere a grid cannot order exactly (not finite, absurdly far, parented).
    static const UnitGrid* For(const UnitList& list, const glm::vec3& from);

    // Builds the grid over `list` now.
    void Build(const UnitList& list);
    bool usable() const { return usable_; }

    // The list entry the attack search takes: the first live one within `sticky` of `from`
    // in list order, else the nearest (ties to the earlier entry); -1 when none is live.
    int FirstWithinOrNearest(const glm::vec3& from, float sticky) const;
    // The distance of the nearest live entry and its list index (-1 and infinity for none).
    struct Nearest {
        int index = -1;
        float distance;
    };
    Nearest FindNearest(const glm::vec3& from) const;

  private:
    struct Item {
        glm::vec3 position;
        int index;  // in the list
    };
    bool Live(int index) const { return (*list_)[static_cast<size_t>(index)].get() != nullptr; }
    int CellX(double x) const;
    int CellZ(double z) const;
    bool StillTrue(const UnitList& list) const;
    class NearestSearch;
    int BlockOf(int x, int z) const { return (z >> kBlockShift) * bx_ + (x >> kBlockShift); }

    // Cells are grouped in blocks of 2^kBlockShift by 2^kBlockShift, and each block counts the
    // units in it, so a search steps over empty stretches of the field a block at a time.
    static constexpr int kBlockShift = 2;

    const UnitList* list_ = nullptr;
    const void* data_ = nullptr;
    size_t size_ = 0;
    uint64_t edits_ = 0, moves_ = 0;
    bool built_ = false, usable_ = false;

    double originX_ = 0, originZ_ = 0, cell_ = 1, inv_ = 1;
    int nx_ = 1, nz_ = 1;
    std::vector<int> start_;    // per cell its first item, one extra at the end
    std::vector<Item> items_;   // by cell, in list order within a cell
    std::vector<int> cellOf_;   // per list entry, its cell (-1: empty entry)
    int bx_ = 1;                // blocks across
    std::vector<int> blockUnits_;
};

}  // namespace sf
