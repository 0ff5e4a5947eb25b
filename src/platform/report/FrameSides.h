#pragma once

#include <QRectF>

#include <cstdint>
#include <vector>

namespace report {

// The sides of frames waiting to be filled together in one colour, as the fewest rectangles covering the same
// area. Filled as one area, a side that two neighbouring frames share is the same picture whether it is there
// once or twice, and so are sides that continue one another; a frame of four sides that meets no other is its
// outline less its inside, turned the other way.
class FrameSides {
public:
    // The four sides of `frame`, lines `width` wide centred on its edges.
    void addBox(const QRectF& frame, double width);
    // A top or bottom side: a rectangle as wide as its frame and as high as the line.
    void addAcross(const QRectF& side) {
        add(true, side.top(), side.height(), side.left(), side.right(), -1);
    }
    // A left or right side: a rectangle as high as its frame and as wide as the line.
    void addDown(const QRectF& side) { add(false, side.left(), side.width(), side.top(), side.bottom(), -1); }

    bool isEmpty() const { return m_lines.empty(); }

    // The area of the sides added, in rectangles for one fill that fills where any of them winds round;
    // afterwards there are none.
    std::vector<QRectF> take();

    // Where sides lie across their direction: a position and a thickness, both in steps of a millionth of a
    // device pixel, as positions from the same millimetres that went through different sums differ in their
    // last bits only.
    struct Key {
        bool across;
        std::int64_t at;
        std::int64_t thickness;
        bool operator==(const Key&) const = default;
    };

    // A stretch of a line covered by sides: how many sides, and the box of the one side (-1 for none).
    struct Extent {
        double start;
        double end;
        int sides;
        int box;
    };

private:
    struct Line {
        Key key; // its direction, and where it lies in steps
        double at;
        double thickness;
        std::vector<Extent> extents; // in the order added, each joined to the last where they meet
        bool ordered = true;         // whether each extent starts after the one before it
    };
    void add(bool across, double at, double thickness, double start, double end, int box);

    int lineOf(const Key& key, double at, double thickness);
    size_t slotOf(const Key& key) const; // its slot, or the free one where it would go

    std::vector<Line> m_lines;
    // The lines by their keys: open addressing over a power of two of slots, -1 for a free one. A page looks
    // a line up for every side it draws, and this costs measurably less than a QHash.
    std::vector<std::pair<Key, int>> m_slots;
    std::vector<QRectF> m_boxes; // as outline and inside
};

} // namespace report
