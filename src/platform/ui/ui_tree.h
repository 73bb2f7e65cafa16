#pragma once
// The interface's hierarchy as the walks go over it, flattened: for each canvas, every object
// below it (active or not) in walk order, parents before children and siblings in order, with
// the components the walks read sorted out by class. It is rebuilt only when the tree under a
// canvas has moved on (World::SubtreeVersion) or a canvas came or went, so a walk over an
// interface that stands still neither recurses nor searches component lists, whatever the
// rest of the scene does. What can change without moving the tree (active flags, enabled
// flags, fields) the walks still read live.
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

namespace sf {

class Canvas;
class CanvasGroup;
class ClassInfo;
class Component;
class Graphic;
class Image;
class Object;
class RectTransform;
class Selectable;

class UITree {
  public:
    struct Range {
        uint32_t begin = 0, count = 0;
    };
    struct Entry {
        Object* object = nullptr;
        int32_t parent = -1;  // index of the parent's entry; -1 for the canvas's own object
        int32_t end = 0;      // one past the last entry of this object's subtree
        // The object's components of each kind, in component order (some may have been
        // queued for destruction since): places in the lists below.
        Range rects, groups, graphics, selectables, images;
        bool widgetsBelow = false;  // a Selectable at or under this object
    };
    struct Part {
        Canvas* canvas = nullptr;
        Canvas* rootCanvas = nullptr;  // the top-most canvas above it (RootCanvasOf)
        uint64_t version = 0;          // the subtree version it was built at
        uint32_t begin = 0, end = 0;   // its entries
        Range widgets;                 // its widget stops
    };
    // An entry with a widget at or under it, in walk order; a walk that does not go into the
    // entry goes on at stop `next` of its part (the first past its subtree).
    struct WidgetStop {
        int32_t entry = 0;
        uint32_t next = 0;
    };

    // Brings the parts up to date for these canvases (rebuilt if anything moved).
    void Refresh(std::span<Canvas* const> canvases);
    // How many times the parts were rebuilt: their entries and lists stand while it does.
    uint64_t builds() const { return builds_; }
    // The canvas's part (nullptr for one not given to the last Refresh).
    const Part* PartOf(const Canvas* c) const;
    std::span<const Entry> EntriesOf(const Part& p) const {
        return {entries_.data() + p.begin, entries_.data() + p.end};
    }
    // The entries a walk over the widgets needs, without those that have none below them.
    std::span<const WidgetStop> WidgetStops(const Part& p) const {
        return Slice(widgetStops_, p.widgets);
    }
    // The entry of `o` within `p`, or -1: looked up in a list of the entries sorted by
    // object, made once per build when first asked.
    int32_t IndexOf(const Part& p, const Object& o) const;

    // An entry's components of each kind.
    std::span<RectTransform* const> Rects(const Entry& e) const { return Slice(rects_, e.rects); }
    std::span<CanvasGroup* const> Groups(const Entry& e) const { return Slice(groups_, e.groups); }
    std::span<Graphic* const> Graphics(const Entry& e) const {
        return Slice(graphics_, e.graphics);
    }
    std::span<Selectable* const> Selectables(const Entry& e) const {
        return Slice(selectables_, e.selectables);
    }
    std::span<Image* const> Images(const Entry& e) const { return Slice(images_, e.images); }

  private:
    template <class T>
    static std::span<const T> Slice(const std::vector<T>& list, Range r) {
        return {list.data() + r.begin, r.count};
    }
    bool Current(std::span<Canvas* const> canvases) const;
    void Build(Canvas& c);
    int32_t Add(Object& o, int32_t parent, uint32_t partBegin);
    uint8_t KindsOf(const Component& c);

    uint64_t rootsVersion_ = ~uint64_t{0};  // the world's tree version at the last look
    uint64_t builds_ = 0;
    std::unordered_map<const ClassInfo*, uint8_t> kinds_;  // looked up only, never walked
    std::vector<Part> parts_;
    std::vector<Entry> entries_;
    std::vector<RectTransform*> rects_;
    std::vector<CanvasGroup*> groups_;  // of exactly that class, as GroupState reads them
    std::vector<Graphic*> graphics_;
    std::vector<Selectable*> selectables_;
    std::vector<Image*> images_;
    std::vector<WidgetStop> widgetStops_;
    struct Place {
        const Object* object;
        uint32_t at;  // in entries_
        bool operator<(const Place& o) const {
            return std::less<const Object*>()(object, o.object) ||
                   (object == o.object && at < o.at);
        }
    };
    mutable std::vector<Place> sorted_;  // every entry, by object, then place
    mutable uint64_t sortedBuilds_ = 0;  // the build sorted_ is of (0: none)
};

}  // namespace sf
