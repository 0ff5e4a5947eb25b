// The look at a window finds each kind of fault a person would meet, and nothing in a sound window.
#include "WindowFit.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QRect Screen(0, 0, 1366, 768);

QTableWidget* tableOf(QWidget* parent, const QString& text, int columnWidth) {
    auto* table = new QTableWidget(3, 2, parent);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            table->setItem(r, c, new QTableWidgetItem(text));
    table->horizontalHeader()->setDefaultSectionSize(columnWidth);
    return table;
}

struct FaultCase {
    const char* name;
    std::function<QWidget*()> make; // a window, not yet shown
    const char* found;              // a part of the finding, or nullptr for a sound window
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowFitCheck : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WindowFitCheck, findsTheFaultOfTheWindow) {
    std::unique_ptr<QWidget> window(GetParam().make());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QStringList problems = kvxtest::WindowFitProblems(window.get(), Screen);
    if (!GetParam().found) {
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        return;
    }
    const QString found = QString::fromUtf8(GetParam().found);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const QString& p) {
        return p.contains(found);
    })) << problems.join(u'\n').toStdString();
}

const FaultCase Cases[] = {
    {"soundWindow",
     [] {
         auto* w = new QWidget;
         auto* form = new QFormLayout(w);
         form->addRow(QStringLiteral("客户名称："), new QLineEdit);
         form->addRow(tableOf(w, QStringLiteral("螺丝"), 80));
         form->addRow(new QPushButton(QStringLiteral("保存(&S)")));
         return w;
     },
     nullptr},
    {"labelCut",
     [] {
         auto* w = new QWidget;
         w->resize(300, 100);
         auto* label = new QLabel(QStringLiteral("金额计算方式的说明："), w);
         label->setGeometry(10, 10, 40, 20);
         return w;
     },
     "the label \"金额计算方式的说明：\" is cut"},
    {"buttonCut",
     [] {
         auto* w = new QWidget;
         w->resize(300, 100);
         (new QPushButton(QStringLiteral("恢复默认样式"), w))->setGeometry(10, 10, 30, 30);
         return w;
     },
     "the button \"恢复默认样式\" is cut"},
    {"outsideItsWindow",
     [] {
         auto* w = new QWidget;
         w->resize(200, 100);
         (new QPushButton(QStringLiteral("统计"), w))->setGeometry(150, 80, 60, 30);
         return w;
     },
     "lies outside"},
    {"squeezedPanel",
     [] {
         auto* w = new QWidget;
         w->resize(300, 200);
         auto* panel = new QWidget(w);
         panel->setObjectName(QStringLiteral("Panel5"));
         auto* column = new QVBoxLayout(panel);
         for (int i = 0; i < 12; ++i)
             column->addWidget(new QLineEdit);
         panel->setGeometry(0, 0, 300, 200);
         return w;
     },
     "Panel5: squeezed"},
    {"largerThanTheScreen",
     [] {
         auto* w = new QWidget;
         w->setFixedSize(1280, 800);
         return w;
     },
     "does not fit the screen"},
    {"cellTextCut",
     [] {
         auto* w = new QWidget;
         (new QVBoxLayout(w))->addWidget(tableOf(w, QStringLiteral("SH202612160001"), 60));
         return w;
     },
     "\"SH202612160001\" is cut"},
    {"columnsOutOfReach",
     [] {
         auto* w = new QWidget;
         w->resize(200, 200);
         QTableWidget* table = tableOf(w, QStringLiteral("甲"), 150);
         table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
         table->setGeometry(0, 0, 200, 200);
         return w;
     },
     "columns lie beside the list and it does not scroll"},
    {"tabWindowTallerThanItsArea",
     [] {
         auto* w = new QWidget;
         w->resize(600, 300);
         auto* area = new QMdiArea(w);
         area->setGeometry(0, 0, 600, 300);
         area->setViewMode(QMdiArea::TabbedView);
         auto* child = new QWidget;
         child->setMinimumHeight(500);
         area->addSubWindow(child)->showMaximized();
         return w;
     },
     "QMdiSubWindow: lies outside"},
};

INSTANTIATE_TEST_SUITE_P(, WindowFitCheck, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
