// Where a point of the window system stands for Qt on screens of their own ratios: scaled on its own screen
// from that screen's corner, so that a window on a second monitor at 150 % stands where the window system has
// it, not across the bezel.
#include "platform/ui/WindowPlaceSync.h"

#include <gtest/gtest.h>

namespace {

struct PlaceCase {
    const char* name;
    QPoint native;
    QPoint expected;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

// A laptop of 1920 x 1080 pixels at 150 % (1280 x 720 for Qt) and beside it a monitor of 2560 x 1440 at
// 150 %, its corner where the laptop's pixels end; and a third at 100 % below the laptop.
const QList<ui::ScreenLayout> Screens = {
    {QRect(0, 0, 1280, 720), 1.5}, {QRect(1920, 0, 1707, 960), 1.5}, {QRect(0, 1080, 1024, 768), 1.0}};

class WindowPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlace, isScaledOnItsOwnScreenFromItsCorner) {
    EXPECT_EQ(ui::DeviceIndependentPoint(GetParam().native, Screens), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, WindowPlace,
                         ::testing::Values(PlaceCase{"laptop", {300, 150}, {200, 100}},
                                           PlaceCase{"secondMonitor", {2220, 300}, {2120, 200}},
                                           PlaceCase{"secondMonitorsCorner", {1920, 0}, {1920, 0}},
                                           PlaceCase{"thirdAtFullSize", {100, 1180}, {100, 1180}},
                                           PlaceCase{"offEveryScreen", {-300, -150}, {-200, -100}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
