#include "core/ui/GridCellDelegate.h"

#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// The rights grid of the staff editor: captions in row 0 and column 0, names in column 1.
class RightsGrid : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setRowCount(3);
        grid.setColumnCount(4);
        grid.horizontalHeader()->hide();
        grid.verticalHeader()->hide();
        grid.setShowGrid(false);
        const QStringList rows[] = {
            {"", "功能", "浏览", "新增"}, {"1", "送货开单", "√", "√"}, {"2", "单据查询", "√", ""}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                grid.setItem(r, c, new QTableWidgetItem(rows[r][c]));
        grid.setItemDelegate(new GridCellDelegate(&grid));
        grid.resize(420, 200);
        grid.show();
    }

    QImage cell(int row, int column) {
        const QImage all = grid.viewport()->grab().toImage();
        return all.copy(grid.visualRect(grid.model()->index(row, column)));
    }

    static bool hasRed(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        return false;
    }

    QColor corner(int row, int column) { return cell(row, column).pixelColor(1, 1); }

    QTableWidget grid;
};

TEST_F(RightsGrid, NameColumnHasTheButtonFaceAndTheMarksAreRed) {
    const QPalette palette = grid.palette();
    EXPECT_EQ(corner(1, 1), palette.color(QPalette::Button));
    EXPECT_FALSE(hasRed(cell(1, 1)));
    EXPECT_EQ(corner(1, 2), palette.color(QPalette::Base));
    EXPECT_TRUE(hasRed(cell(1, 2)));
    EXPECT_EQ(corner(0, 2), palette.color(QPalette::Button));
    EXPECT_FALSE(hasRed(cell(0, 2)));
}

TEST_F(RightsGrid, SelectedMarkKeepsItsLookAndSelectedNameShowsTheSelection) {
    grid.setSelectionMode(QAbstractItemView::MultiSelection);
    grid.selectionModel()->select(grid.model()->index(1, 2), QItemSelectionModel::Select);
    grid.selectionModel()->select(grid.model()->index(2, 1), QItemSelectionModel::Select);
    const QPalette palette = grid.palette();
    EXPECT_EQ(corner(1, 2), palette.color(QPalette::Base));
    EXPECT_TRUE(hasRed(cell(1, 2)));
    EXPECT_NE(corner(2, 1), palette.color(QPalette::Button));
}

} // namespace
