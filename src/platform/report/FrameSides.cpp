#include "platform/report/FrameSides.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace report {

namespace {

constexpr double Steps = 1e6;
constexpr double Touch = 1 / Steps;

std::int64_t step(double v) {
    const double steps = v * Steps;
    return static_cast<std::int64_t>(steps + (steps < 0 ? -0.5 : 0.5));
}

// Joins `extent` to the last of `extents` when it starts within it or where it ends.
bool joinLast(std::vector<FrameSides::Extent>& extents, const FrameSides::Extent& extent) {
    if (extents.empty())
        return false;
    FrameSides::Extent& last = extents.back();
    if (extent.start < last.start || extent.start > last.end + Touch)
        return false;
    last.end = std::max(last.end, extent.end);
    last.sides += extent.sides;
    last.box = -1;
    return true;
}

} // namespace

void FrameSides::addBox(const QRectF& frame, double width) {
    const double h = width / 2;
    const QRectF outline = frame.adjusted(-h, -h, h, h);
    const int box = int(m_boxes.size() / 2);
    m_boxes.push_back(outline);
    // The inside runs the other way round, so that a fill winding round the outline leaves it out.
    m_boxes.push_back(
        QRectF(frame.right() - h, frame.top() + h, -(frame.width() - width), frame.height() - width));
    add(true, frame.top() - h, width, outline.left(), outline.right(), box);
    add(true, frame.bottom() - h, width, outline.left(), outline.right(), box);
    add(false, frame.left() - h, width, outline.top(), outline.bottom(), box);
    add(false, frame.right() - h, width, outline.top(), outline.bottom(), box);
}

size_t FrameSides::slotOf(const Key& key) const {
    const size_t mask = m_slots.size() - 1;
    const auto mixed =
        std::uint64_t(key.at) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(key.thickness) * 0xC2B2AE3D27D4EB4Full;
    size_t slot = (mixed ^ (mixed >> 29) ^ std::uint64_t(key.across)) & mask;
    while (m_slots[slot].second >= 0 && !(m_slots[slot].first == key))
        slot = (slot + 1) & mask;
    return slot;
}

int FrameSides::lineOf(const Key& key, double at, double thickness) {
    if (m_slots.size() < 2 * (m_lines.size() + 1)) {
        // Grown to keep at least half the slots free, the lines placed again.
        m_slots.assign(std::bit_ceil(std::max<size_t>(64, 4 * (m_lines.size() + 1))), {Key{}, -1});
        for (size_t i = 0; i < m_lines.size(); ++i)
            m_slots[slotOf(m_lines[i].key)] = {m_lines[i].key, int(i)};
    }
    auto& [k, line] = m_slots[slotOf(key)];
    if (line < 0) {
        k = key;
        line = int(m_lines.size());
        m_lines.push_back({key, at, thickness, {}});
    }
    return line;
}

void FrameSides::add(bool across, double at, double thickness, double start, double end, int box) {
    Line& line = m_lines[size_t(lineOf({across, step(at), step(thickness)}, at, thickness))];
    const Extent extent{start, end, 1, box};
    if (joinLast(line.extents, extent))
        return;
    if (!line.extents.empty() && start < line.extents.back().start)
        line.ordered = false;
    line.extents.push_back(extent);
}

std::vector<QRectF> FrameSides::take() {
    for (Line& line : m_lines) {
        if (line.ordered)
            continue;
        std::vector<Extent> sorted = std::move(line.extents);
        std::sort(sorted.begin(), sorted.end(),
                  [](const Extent& a, const Extent& b) { return a.start < b.start; });
        line.extents.clear();
        for (const Extent& e : sorted)
            if (!joinLast(line.extents, e))
                line.extents.push_back(e);
    }
    // A box whose four sides met no other side is drawn as its outline less its inside.
    std::vector<int> alone(m_boxes.size() / 2, 0);
    for (const Line& line : m_lines)
        for (const Extent& e : line.extents)
            if (e.box >= 0)
                ++alone[size_t(e.box)];
    std::vector<QRectF> out;
    for (const Line& line : m_lines)
        for (const Extent& e : line.extents)
            if (e.box < 0 || alone[size_t(e.box)] < 4)
                out.push_back(line.key.across ? QRectF(e.start, line.at, e.end - e.start, line.thickness)
                                              : QRectF(line.at, e.start, line.thickness, e.end - e.start));
    for (size_t b = 0; b < alone.size(); ++b)
        if (alone[b] == 4)
            out.insert(out.end(), {m_boxes[2 * b], m_boxes[2 * b + 1]});
    m_lines.clear();
    m_slots.clear();
    m_boxes.clear();
    return out;
}

} // namespace report
