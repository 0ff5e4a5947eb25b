#include "platform/report/FrameSides.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <vector>

using namespace report;

namespace {

// A frame as the page painter hands it over: all four sides as a box, or some sides one by one.
struct FrameCase {
    QRectF rect;
    bool box;
    bool top, bottom, left, right;
};

constexpr double Line = 4;

void add(FrameSides& sides, const FrameCase& f) {
    const double h = Line / 2;
    const QRectF& r = f.rect;
    if (f.box) {
        sides.addBox(r, Line);
        return;
    }
    if (f.top)
        sides.addAcross(QRectF(r.left() - h, r.top() - h, r.width() + Line, Line));
    if (f.bottom)
        sides.addAcross(QRectF(r.left() - h, r.bottom() - h, r.width() + Line, Line));
    if (f.left)
        sides.addDown(QRectF(r.left() - h, r.top() - h, Line, r.height() + Line));
    if (f.right)
        sides.addDown(QRectF(r.right() - h, r.top() - h, Line, r.height() + Line));
}

// Where the sides are, drawn one by one.
QImage drawnOneByOne(const std::vector<FrameCase>& frames) {
    QImage image(200, 200, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    for (const FrameCase& f : frames) {
        const QRectF& r = f.rect;
        const QRectF outline = r.adjusted(-Line / 2, -Line / 2, Line / 2, Line / 2);
        const QRectF inside = r.adjusted(Line / 2, Line / 2, -Line / 2, -Line / 2);
        QPainterPath area;
        if (f.box || f.top)
            area.addRect(outline.left(), outline.top(), outline.width(), Line);
        if (f.box || f.bottom)
            area.addRect(outline.left(), inside.bottom(), outline.width(), Line);
        if (f.box || f.left)
            area.addRect(outline.left(), outline.top(), Line, outline.height());
        if (f.box || f.right)
            area.addRect(inside.right(), outline.top(), Line, outline.height());
        area.setFillRule(Qt::WindingFill);
        p.fillPath(area, Qt::black);
    }
    return image;
}

// Where the merged rectangles are, filled as one area wherever they wind round.
QImage filledTogether(const std::vector<QRectF>& rects) {
    QImage image(200, 200, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    for (const QRectF& r : rects) {
        // As a PDF "re": from the corner at (x, y), along the width first, whatever its sign.
        area.moveTo(r.topLeft());
        area.lineTo(r.topRight());
        area.lineTo(r.bottomRight());
        area.lineTo(r.bottomLeft());
        area.closeSubpath();
    }
    p.fillPath(area, Qt::black);
    return image;
}

struct MergeCase {
    const char* name;
    std::vector<FrameCase> frames;
    size_t rects; // the fewest that cover them
};

class FrameSidesMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(FrameSidesMerge, coversTheSameAreaInTheFewestRectangles) {
    FrameSides sides;
    for (const FrameCase& f : GetParam().frames)
        add(sides, f);
    const std::vector<QRectF> merged = sides.take();
    EXPECT_TRUE(sides.isEmpty());
    EXPECT_EQ(merged.size(), GetParam().rects);
    EXPECT_EQ(filledTogether(merged), drawnOneByOne(GetParam().frames));
}

std::vector<FrameCase> grid(int rows, int columns, double x0 = 20, double y0 = 20) {
    std::vector<FrameCase> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells.push_back({QRectF(x0 + c * 40, y0 + r * 30, 40, 30), true, {}, {}, {}, {}});
    return cells;
}

// Boxes apart from one another, each on lines of its own: more lines than a page usually has.
std::vector<FrameCase> scattered(int count) {
    std::vector<FrameCase> boxes;
    for (int i = 0; i < count; ++i)
        boxes.push_back({QRectF(10 + (i % 8) * 24 + i * 0.25, 10 + (i / 8) * 24 + i * 0.125, 12, 12),
                         true,
                         {},
                         {},
                         {},
                         {}});
    return boxes;
}

std::vector<FrameCase> reversed(std::vector<FrameCase> cells) {
    return {cells.rbegin(), cells.rend()};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameSidesMerge,
    testing::Values(MergeCase{"oneBoxIsARing", {{QRectF(20, 20, 50, 40), true, {}, {}, {}, {}}}, 2},
                    MergeCase{"boxesApartAreRings",
                              {{QRectF(20, 20, 30, 30), true, {}, {}, {}, {}},
                               {QRectF(20, 80, 30, 30), true, {}, {}, {}, {}}},
                              4},
                    // Three rows of four: each row line and each column line once, from end to end.
                    MergeCase{"aTableIsItsLines", grid(3, 4), 4 + 5},
                    MergeCase{"aTableAddedFromTheEndIsTheSame", reversed(grid(3, 4)), 4 + 5},
                    MergeCase{"manyBoxesApart", scattered(56), 2 * 56},
                    MergeCase{
                        "sidesOnlyJoinWhereTheyMeet",
                        {{QRectF(20, 20, 40, 30), false, true, false, true, false},
                         {QRectF(60, 20, 40, 30), false, true, true, false, true},
                         {QRectF(140, 20, 30, 30), false, true, false, false, false}},
                        // the first two tops as one, the third apart; the second's bottom; a left and a right
                        3 + 2},
                    MergeCase{"aBoxBesideASideIsNoRing",
                              {{QRectF(20, 20, 40, 30), true, {}, {}, {}, {}},
                               {QRectF(60, 20, 40, 30), false, false, false, true, false}},
                              4},
                    // The same edge reached through different sums of millimetres.
                    MergeCase{"positionsAlikeToTheLastBitsJoin",
                              {{QRectF(20, 20, 40.1 * 3 / 3, 30), true, {}, {}, {}, {}},
                               {QRectF(20 + 40.1 * 3 / 3 + 1e-12, 20, 40, 30), true, {}, {}, {}, {}}},
                              2 + 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
