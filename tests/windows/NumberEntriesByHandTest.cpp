// A number typed by a person's hand under a window manager, with the pointer and the keys of the window
// system (xdotool), is the number stored: read back from the data file after the window saved it.
#include "RunningProgram.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/db/Connection.h"
#include "platform/os/IniFile.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/NumberEntryRule.h"
#include "support/CaretPoint.h"
#include "support/WindowManagerChild.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

namespace {

// Clicks the left button at a point of the widget through the window system, once or twice in a row.
bool systemClick(QWidget* widget, const QPoint& at, int clicks = 1) {
    const QRect place = kvxtest::WindowSystemPlace(widget->window());
    if (place.isNull())
        return false;
    const QPoint screen = place.topLeft() + widget->mapTo(widget->window(), at);
    const bool sent =
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screen.x()),
                           QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                           QString::number(clicks), QStringLiteral("--delay"), QStringLiteral("60"),
                           QStringLiteral("1")}) == 0;
    QTest::qWait(150); // the server's events reach the program
    return sent;
}

QPoint rightEnd(QLineEdit* edit) {
    return QPoint(edit->width() - 3, edit->height() / 2);
}

class NumberEntriesByHand : public kvxtest::RunningProgram {
protected:
    void SetUp() override {
        RunningProgram::SetUp();
        if (!HasFatalFailure())
            storeShopData();
    }
    QVariant stored(const char* sql, const QVariantList& values = {}) {
        WaitForWorkers();
        db::Connection data(folder.dataFile());
        return data.scalar(QString::fromLatin1(sql), values);
    }
    static void activated(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window->window(); }, 5000));
    }
    static void press(QWidget* window, const char* button) {
        auto* b = window->findChild<QAbstractButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
};

// 我的设置: the box the window focused, a click where the caret would follow the number, "15".
TEST_F(NumberEntriesByHand, theFirstClickIntoTheBoxTheWindowFocusedSelectsItsNumber) {
    KVX_UNDER_WINDOW_MANAGER();
    ASSERT_TRUE(reach({QStringLiteral("B_T_Wdsz")}, [&](QWidget* window) {
        activated(window);
        auto* box = window->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        ASSERT_TRUE(box && box->hasFocus());
        box->setText(QStringLiteral("5"));
        ASSERT_TRUE(systemClick(box, rightEnd(box)));
        ASSERT_TRUE(kvxtest::typeSystemText(QStringLiteral("15")));
        press(window, "BitBtn1");
    }));
    EXPECT_EQ(stored("select idlemin from aa_staff where staffid=?", {CurrentStaffId}).toInt(), 15);
}

// The goods editor: a double click into 单价1 12.5 takes the whole number, a paste of "1,2,3" into 单价2 is
// refused, and a click into 单价3 after Tab brought the focus replaces its number.
TEST_F(NumberEntriesByHand, aDoubleClickAndAPasteTakeTheWholeNumberOrNothing) {
    KVX_UNDER_WINDOW_MANAGER();
    ASSERT_TRUE(reach({QStringLiteral("B_B_GoodsList"), QStringLiteral("SpBtEdit")}, [&](QWidget* window) {
        activated(window);
        auto* price1 = window->findChild<ui::NumberBox*>(QStringLiteral("Edit10"));
        auto* price2 = window->findChild<ui::NumberBox*>(QStringLiteral("Edit8"));
        auto* price3 = window->findChild<ui::NumberBox*>(QStringLiteral("Edit9"));
        ASSERT_TRUE(price1 && price2 && price3);
        price1->changeValue(12.5);
        price2->changeValue(7);
        price3->changeValue(3);
        QLineEdit* edit1 = ui::numberLineEdit(price1);
        ASSERT_TRUE(systemClick(edit1, rightEnd(edit1)));
        ASSERT_TRUE(price1->hasFocus());
        // Where Qt's word would be the digits before the point.
        ASSERT_TRUE(systemClick(edit1, kvxtest::caretPointBefore(edit1, 1), 2));
        EXPECT_EQ(edit1->selectedText(), edit1->text());
        ASSERT_TRUE(kvxtest::typeSystemText(QStringLiteral("15")));

        QLineEdit* edit2 = ui::numberLineEdit(price2);
        ASSERT_TRUE(systemClick(edit2, rightEnd(edit2)));
        QGuiApplication::clipboard()->setText(QStringLiteral("1,2,3"));
        ASSERT_TRUE(kvxtest::pressSystemKeys(QStringLiteral("ctrl+v")));

        price3->setFocus(Qt::TabFocusReason);
        QLineEdit* edit3 = ui::numberLineEdit(price3);
        ASSERT_TRUE(systemClick(edit3, rightEnd(edit3)));
        ASSERT_TRUE(kvxtest::typeSystemText(QStringLiteral("4")));
        press(window, "BitBtn2");
    }));
    EXPECT_DOUBLE_EQ(stored("select price from aa_goods where goodsid=1").toDouble(), 15);
    EXPECT_DOUBLE_EQ(stored("select price2 from aa_goods where goodsid=1").toDouble(), 7);
    EXPECT_DOUBLE_EQ(stored("select price3 from aa_goods where goodsid=1").toDouble(), 4);
}

// 系统设置: a second click on the current cell opens its editor; the click into the editor selects the rate,
// so that "0.09" typed is the rate stored, not "0.130.09".
TEST_F(NumberEntriesByHand, theClickIntoTheEditorTheGridOpenedSelectsItsNumber) {
    KVX_UNDER_WINDOW_MANAGER();
    {
        db::Connection data(folder.dataFile());
        data.execute(QStringLiteral("update xt_accountset set cfgvalues='0.13' where cfgkey='taxrate'"));
    }
    ASSERT_TRUE(reach({QStringLiteral("B_S_SysSet")}, [&](QWidget* window) {
        activated(window);
        auto* view = window->findChild<ui::GridView*>(QStringLiteral("cxGrid1DBTableView1"));
        ASSERT_NE(view, nullptr);
        int row = -1;
        for (int r = 0; r < view->model()->rowCount() && row < 0; ++r)
            if (view->model()->index(r, 0).data().toString() == QStringLiteral("默认税率"))
                row = r;
        ASSERT_GE(row, 0);
        const QModelIndex at =
            view->model()->index(row, view->shownColumnOfField(QStringLiteral("cfgvalues")));
        view->scrollTo(at);
        const QPoint cell = view->visualRect(at).center();
        ASSERT_TRUE(systemClick(view->viewport(), cell));
        QTest::qWait(500); // apart from the first click: a second click, not a double click
        ASSERT_TRUE(systemClick(view->viewport(), cell));
        // The grid opens the editor once no double click can follow.
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<ui::NumberBox*>(QApplication::focusWidget()) != nullptr; }, 3000));
        auto* editor = qobject_cast<ui::NumberBox*>(QApplication::focusWidget());
        QLineEdit* edit = ui::numberLineEdit(editor);
        ASSERT_TRUE(systemClick(edit, rightEnd(edit)));
        ASSERT_TRUE(kvxtest::typeSystemText(QStringLiteral("0.09")));
        // 保存 pressed with the pointer: the editor gives its number to the row as the focus leaves it.
        auto* save = window->findChild<QAbstractButton*>(QStringLiteral("BitBtn4"));
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(systemClick(save, save->rect().center()));
    }));
    EXPECT_EQ(stored("select cfgvalues from xt_accountset where cfgkey='taxrate'").toString(),
              QStringLiteral("0.09"));
}

// 备份配置: a double click between the digits of 保留天数 and a click into 端口号 after Tab brought the focus
// take the whole number; config.ini keeps the numbers typed.
TEST_F(NumberEntriesByHand, theBackupSettingsKeepTheNumbersTypedInConfigIni) {
    KVX_UNDER_WINDOW_MANAGER();
    ASSERT_TRUE(reach({QStringLiteral("B_T_Bfpz")}, [&](QWidget* window) {
        activated(window);
        auto* keep = window->findChild<QLineEdit*>(QStringLiteral("Edit6"));
        auto* port = window->findChild<QLineEdit*>(QStringLiteral("Edit7"));
        ASSERT_TRUE(keep && port);
        keep->setText(QStringLiteral("30"));
        port->setText(QStringLiteral("25"));
        ASSERT_TRUE(systemClick(keep, kvxtest::caretPointBefore(keep, 1), 2));
        EXPECT_EQ(keep->selectedText(), QStringLiteral("30"));
        ASSERT_TRUE(kvxtest::typeSystemText(QStringLiteral("7")));
        port->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(systemClick(port, rightEnd(port)));
        ASSERT_TRUE(kvxtest::typeSystemText(QStringLiteral("587")));
        press(window, "BitBtn1");
    }));
    WaitForWorkers();
    os::IniFile ini(folder.file(QStringLiteral("config.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_retentiondays")),
              QStringLiteral("7"));
    EXPECT_EQ(ini.readString(QStringLiteral("Email_Cfg"), QStringLiteral("E_port")), QStringLiteral("587"));
}

} // namespace
