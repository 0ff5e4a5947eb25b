#pragma once

// The windows that take departments and code-list entries: a one-column picker in a box's pop-up, and
// the new-note window with its defaults.

#include "core/MyAnonymousProcedure.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/SS_SaleInfo1.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_OneQuery.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace kvxtest {

// A box whose pop-up panel holds a one-column picker.
struct OneQueryHost {
    QWidget host;
    ui::PopupEdit* box = new ui::PopupEdit(&host);
    QWidget* panel = new QWidget(&host);
    TFrm_AA_OneQuery* picker = new TFrm_AA_OneQuery(panel);

    OneQueryHost() {
        (new QVBoxLayout(panel))->addWidget(picker);
        box->setPopupPanel(panel);
        host.show();
    }
    // The picker on the table with the text typed into its search box, its list loaded.
    void search(const QString& table, const QString& key, const QString& text) {
        picker->InitPicker(0, nullptr, nullptr, {}, panel, box, table, key, "*", {});
        picker->Edit1->setText(text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return RunningWorkerCount() == 0 && !picker->IsLoading(); }, 5000));
        QApplication::processEvents();
    }
};

// A new-note window, shown, with its loads done.
inline std::unique_ptr<TFrm_AA_ModalAdd1> OpenNewNote() {
    auto note = std::make_unique<TFrm_AA_ModalAdd1>();
    note->resize(1100, 650);
    note->show();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !note->BillFrame->IsBusy() && RunningWorkerCount() == 0; }, 10000));
    QApplication::processEvents();
    return note;
}

} // namespace kvxtest
