#pragma once

// Drives the note editor from the keyboard, as an operator does.

#include "NotesFixture.h"
#include "bills/SS_SaleInfo1.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Pinyin.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_OneQuery.h"
#include "shell/AA_TwoQuery.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace kvxtest {

// Waits until the editor's loads and workers have ended and their steps ran.
inline void waitReady(TFrm_SS_SaleInfo1* frame) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsBusy() && RunningWorkerCount() == 0; }, 10000));
    QApplication::processEvents();
}

inline void waitForPicker(PickerFrame* picker) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return RunningWorkerCount() == 0 && !picker->IsLoading(); }, 5000));
    QApplication::processEvents();
}

// The open in-place editor of the rows grid, or null.
inline QWidget* cellEditor(ui::GridView* grid) {
    QApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    return focused && grid->viewport()->isAncestorOf(focused) && focused->isVisible() ? focused : nullptr;
}

class EditorFixture : public NotesFixture {
protected:
    void SetUp() override {
        NotesFixture::SetUp();
        exec("insert into "
             "aa_company(companyid,tablecode,name,namecode,linkman,phone,adr,disc,useprice,useflag) "
             "values(1,'KH0001','张三五金','ZSWJ','张三','13900000001','东路1号',0.9,0,0)");
        for (int i = 1; i <= 12; ++i)
            exec("insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,unit_name,price,useflag) "
                 "values(?,?,?,?,?,?,?,0)",
                 {i, QStringLiteral("CP%1").arg(i, 4, 10, QLatin1Char('0')), goodsName(i),
                  PinyinInitials(goodsName(i)), QStringLiteral("M%1").arg(i), QStringLiteral("个"),
                  10.0 * i});
        exec("insert or replace into xt_tablekey(tablename,maxkey) values('aa_goods',12),('aa_company',1)");
    }

    static QString goodsName(int i) {
        static const QStringList names = {"螺丝", "螺母", "垫片", "角码", "铰链", "拉手",
                                          "滑轨", "门吸", "插销", "合页", "挂钩", "锁芯"};
        return names.value(i - 1);
    }

    // "保存(&S)" from the keyboard; returns when the save and what follows it have run.
    void save(TFrm_SS_SaleInfo1* f) {
        f->BitBtn1->setFocus();
        QTest::keyClick(f->BitBtn1, Qt::Key_Space);
        waitReady(f);
    }

    // Customer box: Down, the initials, Enter.
    void pickCustomer(TFrm_SS_SaleInfo1* f, const QString& search) {
        f->Box_Company->setFocus();
        QTest::keyClick(f->Box_Company, Qt::Key_Down);
        waitForPicker(f->Frm_AA_TwoQuery1);
        QTest::keyClicks(f->Frm_AA_TwoQuery1->Edit1, search);
        waitForPicker(f->Frm_AA_TwoQuery1);
        QTest::keyClick(f->Frm_AA_TwoQuery1->Edit1, Qt::Key_Return);
    }

    // The industry template of the editor's template menu entry, its question answered.
    void chooseTemplate(TFrm_SS_SaleInfo1* f, const char* action,
                        ui::MessageAnswer answer = ui::MessageAnswer::Yes) {
        messages.queueAnswer(answer);
        QAction* a = f->PopSelTradeFlag->findChild<QAction*>(QLatin1String(action));
        ASSERT_TRUE(a) << action;
        a->trigger();
        waitReady(f);
    }

    // Leaves any open cell, then Down on the last row gives a new row; the cell of the field is current.
    void newRow(TFrm_SS_SaleInfo1* f, const QString& field) {
        ui::GridView* grid = f->cxGDBTV_D1;
        if (QWidget* editor = cellEditor(grid))
            QTest::keyClick(editor, Qt::Key_Escape);
        grid->setFocus();
        if (f->FDM_Detail1.rowCount() > 0)
            grid->setCurrentIndex(grid->model()->index(f->FDM_Detail1.rowCount() - 1, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        grid->setCurrentIndex(
            grid->model()->index(f->FDM_Detail1.rowCount() - 1, grid->shownColumnOfField(field)));
    }

    // A new row whose product is picked: the code cell's pop-up (Down), the search, Enter.
    void pickGoodsRow(TFrm_SS_SaleInfo1* f, const QString& search) {
        newRow(f, "tablecode");
        ui::GridView* grid = f->cxGDBTV_D1;
        grid->edit(grid->currentIndex());
        QWidget* editor = cellEditor(grid);
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_Down);
        waitForPicker(f->Frm_AA_TwoQuery1);
        QTest::keyClicks(f->Frm_AA_TwoQuery1->Edit1, search);
        waitForPicker(f->Frm_AA_TwoQuery1);
        QTest::keyClick(f->Frm_AA_TwoQuery1->Edit1, Qt::Key_Return);
    }

    // Types the values into the cells of the current row from the field on, each confirmed with Enter.
    void typeCells(TFrm_SS_SaleInfo1* f, const QString& field, const QStringList& values) {
        ui::GridView* grid = f->cxGDBTV_D1;
        grid->setCurrentIndex(
            grid->model()->index(grid->currentIndex().row(), grid->shownColumnOfField(field)));
        for (const QString& v : values) {
            QWidget* editor = cellEditor(grid);
            if (!editor) {
                grid->edit(grid->currentIndex());
                editor = cellEditor(grid);
            }
            ASSERT_TRUE(editor) << v.toStdString();
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                line->selectAll();
            else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
                spin->selectAll();
            // Test key events carry ASCII only: other text arrives as an input method would give it.
            bool ascii = true;
            for (QChar c : v)
                ascii = ascii && c.unicode() < 128;
            if (ascii)
                QTest::keyClicks(editor, v);
            else if (auto* line = qobject_cast<QLineEdit*>(editor))
                line->insert(v);
            QTest::keyClick(editor, Qt::Key_Return);
        }
    }

    // A new row whose code and name are typed, with its quantity and price.
    void typedRow(TFrm_SS_SaleInfo1* f, const QString& name, const QString& qty, const QString& price) {
        newRow(f, "name");
        typeCells(f, "name", {name});
        typeCells(f, "qty", {qty, price});
    }

    QStringList column(const db::MemTable& t, const char* field) {
        QStringList out;
        const int c = t.fieldIndex(field);
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.value(r, c).toString();
        return out;
    }
};

} // namespace kvxtest
