#include "shell/Clt_DM2.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

namespace {

// The text colours the grid styles name, as the system defines them.
TEST(GridStylesTest, NamedTextColoursAreTheSystemColours) {
    kvxtest::TempAppFolder folder;
    TClt_DM1 dm;
    const struct {
        const char* style;
        const ui::CellStyle& cell;
        QColor text;
    } cases[] = {
        {"Style_Content_ReadOnly (grey)", dm.Style_Content_ReadOnly, QColor(128, 128, 128)},
        {"Style_Selection (maroon)", dm.Style_Selection, QColor(128, 0, 0)},
        {"Style_Footer (red)", dm.Style_Footer, QColor(255, 0, 0)},
        {"Style_Group (blue)", dm.Style_Group, QColor(0, 0, 255)},
        {"Style_GroupSummary (fuchsia)", dm.Style_GroupSummary, QColor(255, 0, 255)},
        {"Style_Background_Band3 (red)", dm.Style_Background_Band3, QColor(255, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cell.foreground.rgb(), c.text.rgb()) << c.style;
}

} // namespace
