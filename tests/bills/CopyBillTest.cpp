// Copying a stored note into a new note, through the running program's new-note window.

#include "bills/CopyBill.h"
#include "RunningProgram.h"
#include "core/Rights.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/NoteCommands.h"
#include "platform/db/Connection.h"
#include "shell/KVX91Clt.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "support/LoginDriver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Stores customer 1 and note 7 with deliberately different contact, phone and address, so a check
// can tell whether a copied value came from the note or from the customer.
class CopyBillTest : public kvxtest::RunningProgram {
protected:
    void SetUp() override {
        // A fatal failure in the base only returns from the base's SetUp; the macro stops this one
        // too, before it uses the connection.
        ASSERT_NO_FATAL_FAILURE(RunningProgram::SetUp());
        exec("insert into "
             "aa_company(companyid,tablecode,name,namecode,linkman,phone,adr,disc,useprice,useflag) "
             "values(1,'KH0001','张三五金','ZSWJ','张三','139','东路1号',0.9,2,0)");
        // Discount and price level come from the customer (0.9 and 2). State 1, print count 3 and
        // total 999 belong to the old note and must not reach its copy.
        exec("insert into "
             "ss_sale(saleid,billcode,billdate,billsource,billtype,billstate,op_name,companyid,kh_name,"
             "linkman,"
             "phone,adr,pactno,shph_name,zg_name,department_name,m_remark,totalqty,totalamt,printqty) "
             "values(7,'SH-007','2025-03-01',0,0,1,'老王',1,'张三五金','王五','555','西路2号','HT-1','B01',"
             "'甲','旧部门','加急',5,999,3)");
        // The second row's stored amount is wrong: the copy computes it afresh.
        exec(
            "insert into "
            "ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,qty,price,disc,taxrate,amt,producdate) "
            "values(70,7,0,'CP1','螺丝',2,2.5,1,0,5,'2025-03-05'),(71,7,0,'CP2','螺母',3,10,0.5,0,999,null)");
    }
    // Gives one string for each result row, columns joined by '|', so a whole result can be
    // compared with one list.
    QStringList rows(const QString& sql) {
        db::Statement s = connection->prepare(sql);
        QStringList out;
        while (s.step()) {
            QStringList row;
            for (int c = 0; c < s.columnCount(); ++c)
                row << s.value(c).toString();
            out << row.join(u'|');
        }
        return out;
    }
    // Null unless exactly one note window is open and has its editor. It waits for the load, so
    // callers can read the fields at once.
    TFrm_SS_SaleInfo1* openedFrame() {
        const auto windows = noteWindows();
        if (windows.size() != 1 || !windows.first()->BillFrame)
            return nullptr;
        kvxtest::waitReady(windows.first()->BillFrame);
        return windows.first()->BillFrame;
    }
    static QStringList column(const db::MemTable& t, const char* field) {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.value(r, t.fieldIndex(field)).toString();
        return out;
    }
    // Both copy paths end here: a window opened for the copy and one that was already open.
    void expectCopied(TFrm_SS_SaleInfo1* f) {
        EXPECT_EQ(f->Box_Company->text(), "张三五金");
        EXPECT_EQ(f->Box_Company->tag(), 1);
        EXPECT_EQ(f->Edit5->text(), "王五");
        EXPECT_EQ(f->Edit4->text(), "西路2号");
        EXPECT_EQ(f->Edit8->text(), "HT-1");
        EXPECT_EQ(f->Box_Batchno->text(), "B01");
        EXPECT_EQ(f->Box_ZG->text(), "甲");
        EXPECT_EQ(f->Box_Department->text(), "旧部门");
        EXPECT_EQ(f->Edit2->currentText(), "加急");
        // The customer's current terms, not the note's.
        EXPECT_EQ(f->Pricing.discount, 0.9);
        EXPECT_EQ(f->Pricing.priceLevel, 2);
        // Date, number and operator are the new note's.
        EXPECT_EQ(f->DateTimePicker1->date(), QDate::currentDate());
        EXPECT_EQ(f->EditOP->text(), "管理员");
        EXPECT_NE(f->Edit1->text(), "SH-007");
        EXPECT_FALSE(f->Edit1->text().isEmpty());
        const db::MemTable& lines = f->FDM_Detail1;
        EXPECT_EQ(column(lines, "name"), (QStringList{"螺丝", "螺母"}));
        // Worked out from the row: 2 x 2.5 x 1 = 5 and 3 x 10 x 0.5 = 15, although 999 is stored
        // for the second.
        EXPECT_EQ(column(lines, "amt"), (QStringList{"5", "15"}));
        EXPECT_EQ(lines.value(0, lines.fieldIndex("producdate")).toDate(), QDate(2025, 3, 5));
        EXPECT_TRUE(lines.isNull(1, lines.fieldIndex("producdate")));
        // With the old keys 70 and 7 left out, the row counts as a new one and cannot overwrite
        // the stored row.
        EXPECT_TRUE(lines.isNull(0, lines.fieldIndex("saledetailid")));
        EXPECT_TRUE(lines.isNull(0, lines.fieldIndex("saleid")));
    }
};

TEST_F(CopyBillTest, ACopiedNoteBecomesANewNoteThatSavesUnderItsOwnNumber) {
    CopyBillIntoNewNote(7);
    TFrm_SS_SaleInfo1* f = openedFrame();
    ASSERT_TRUE(f);
    expectCopied(f);
    const QString number = f->Edit1->text();

    f->BitBtn1->click();
    kvxtest::waitReady(f);
    EXPECT_EQ(messages.texts(), QStringList{});
    // The copy starts with state 0 and no prints, and its total is 5 + 15 = 20. The source keeps
    // even its wrong 999.
    EXPECT_EQ(
        rows("select billcode,kh_name,linkman,billstate,printqty,totalamt from ss_sale order by billcode"),
        (QStringList{"SH-007|张三五金|王五|1|3|999", number + "|张三五金|王五|0|0|20"}));
    // Four rows with four keys: the save added two rows and did not move the old ones.
    EXPECT_EQ(rows("select count(*),count(distinct saledetailid) from ss_saledetail"), QStringList{"4|4"});
    // The copy was taken once: the next note starts empty.
    EXPECT_TRUE(f->FDM_Detail1.isEmpty());
    EXPECT_EQ(f->Box_Company->text(), "");
}

TEST_F(CopyBillTest, AnOpenNewNoteAsksBeforeWhatWasTypedIsDropped) {
    ASSERT_TRUE(RunMainCommand(*main, QStringLiteral("B_Y_NewShd")));
    TFrm_SS_SaleInfo1* f = openedFrame();
    ASSERT_TRUE(f);
    // One blank row and a typed contact are what the copy would throw away.
    f->SpBtAddClick();
    f->Edit5->setText("新联系人");

    // The answer has to be queued before the call that asks the question.
    messages.queueAnswer(ui::MessageAnswer::No);
    CopyBillIntoNewNote(7);
    kvxtest::waitReady(f);
    EXPECT_EQ(messages.texts(), QStringList{"当前单据尚未保存，是否确定放弃并复制单据？"});
    EXPECT_EQ(f->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(f->Edit5->text(), "新联系人");

    messages.queueAnswer(ui::MessageAnswer::Yes);
    CopyBillIntoNewNote(7);
    kvxtest::waitReady(f);
    // The copy goes into the window already open instead of opening a second one.
    EXPECT_EQ(noteWindows().size(), 1);
    expectCopied(f);
}

TEST_F(CopyBillTest, WithoutTheNewNoteRightNothingOpens) {
    CurrentRoleText = QStringLiteral("其他权限");
    // The list holds 0101202 but not 0101002, the right whose refusal is expected below.
    CurrentRightCodes = QStringLiteral("0101202");
    CopyBillIntoNewNote(7);
    EXPECT_EQ(messages.lastText(), RefusalTextForCode(QStringLiteral("0101002")));
    EXPECT_TRUE(noteWindows().isEmpty());
}

} // namespace
