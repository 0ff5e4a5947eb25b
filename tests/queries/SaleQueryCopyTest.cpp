// "复制单据" of the note query: the focused note becomes a new note in the running program's new-note window.

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/NoteCommands.h"
#include "bills/RunningProgram.h"
#include "platform/db/Connection.h"
#include "queries/SS_SaleQuery1.h"
#include "shell/KVX91Clt.h"
#include "shell/Main.h"
#include "support/LoginDriver.h"
#include "support/MessageRecorder.h"
#include "support/TempAppFolder.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Adds two notes of today to the running program, each with one row. Customer, contact and product
// end in the note's id, so a copied text tells which note it came from.
class SaleQueryCopyTest : public kvxtest::RunningProgram {
protected:
    void SetUp() override {
        // A fatal failure in the base only leaves the base's function; the macro stops this one
        // too, before it uses a connection that may not be there.
        ASSERT_NO_FATAL_FAILURE(RunningProgram::SetUp());
        for (int id : {1, 2}) {
            connection->execute(
                "insert into "
                "ss_sale(saleid,billcode,billdate,billsource,billtype,billstate,op_name,companyid,"
                "kh_name,linkman,adr,totalqty,totalamt,printqty) values(?,?,date('now','localtime'),0,0,0,"
                "'老王',0,?,?,'东路1号',2,5,1)",
                {id, QStringLiteral("SH-00%1").arg(id), QStringLiteral("客户%1").arg(id),
                 QStringLiteral("联系人%1").arg(id)});
            connection->execute(
                "insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,qty,price,"
                "disc,taxrate,amt) values(?,?,0,'CP1',?,2,2.5,1,0,5)",
                {id * 10, id, QStringLiteral("货品%1").arg(id)});
        }
    }
};

TEST_F(SaleQueryCopyTest, copiesTheFocusedNoteIntoANewNoteWithANewNumber) {
    TFrm_SS_SaleQuery1 q;
    q.show();
    WaitForWorkers();
    QApplication::processEvents();
    ASSERT_EQ(q.FDM_Master1.rowCount(), 2);
    // Newest first: the second row is note 1.
    q.cxGDBTV_M->setCurrentIndex(q.cxGDBTV_M->model()->index(1, 0));
    // The rows of the newly chosen note must be in before the copy, which takes the focused note;
    // the assert below proves the focus moved from note 2 to note 1.
    WaitForWorkers();
    QApplication::processEvents();
    ASSERT_EQ(q.FocusedBillId(), 1);

    q.N7->trigger();
    // The trigger returns with the new window still open, so the window is looked up among the
    // open note windows rather than caught as a modal dialog.
    const QList<TFrm_AA_ModalAdd1*> windows = noteWindows();
    ASSERT_EQ(windows.size(), 1);
    TFrm_SS_SaleInfo1* f = windows.first()->BillFrame;
    ASSERT_TRUE(f);
    kvxtest::waitReady(f);
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(f->Box_Company->text(), "客户1");
    EXPECT_EQ(f->Edit5->text(), "联系人1");
    // The new number itself is not pinned: it must exist and differ from both stored ones.
    EXPECT_FALSE(f->Edit1->text().isEmpty());
    EXPECT_NE(f->Edit1->text(), "SH-001");
    EXPECT_NE(f->Edit1->text(), "SH-002");
    ASSERT_EQ(f->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(f->FDM_Detail1.value(0, f->FDM_Detail1.fieldIndex("name")).toString(), "货品1");
    // Nothing stored is touched by copying.
    EXPECT_EQ(connection->scalar("select count(*) from ss_sale", {}).toInt(), 2);
}

} // namespace
