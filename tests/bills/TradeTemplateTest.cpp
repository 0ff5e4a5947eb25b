/*
 * Checks what happens when the operator picks a trade template from a bill's menu. A template
 * writes its formulas and calculation mode to xt_accountset and its columns to aa_stafflvcfg, and
 * the open bill is then rebuilt from them. The tests compare the stored rows with the live grid,
 * and post rows into the bill to see the formulas at work. The confirmation question is answered
 * from a queue, so an answer has to be queued before the menu entry is triggered. A second fixture
 * repeats the choice inside the started program to watch the wait window.
 */
#include "EditorDriver.h"
#include "RunningProgram.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/TradeTemplates.h"
#include "shell/Clt_GridCfg.h"
#include "shell/WaitLoading1.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

using namespace kvxtest;

namespace {

class TradeTemplateTest : public EditorFixture {
protected:
    // Becomes null by itself if the window is destroyed elsewhere, so TearDown cannot delete it
    // twice.
    QPointer<TFrm_AA_ModalAdd1> window;
    // Taken from the window in SetUp and not deleted here; it is usable only while the window
    // lives.
    TFrm_SS_SaleInfo1* frame = nullptr;

    // The staff id is set before the window is built, so the window opens for operator 1, whose
    // column rows the tests count.
    void SetUp() override {
        EditorFixture::SetUp();
        CurrentStaffId = 1;
        window = new TFrm_AA_ModalAdd1(nullptr);
        window->resize(1100, 650);
        window->show();
        // A failure here leaves frame null, but the test body is then not run. TearDown still is,
        // which is why it asks whether the window exists.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        frame = window->BillFrame;
        waitReady(frame);
    }
    void TearDown() override {
        // Background work has to end before the window it may report to is deleted.
        WaitForWorkers();
        if (window) {
            // Queued beforehand, so that a question raised while the window goes away finds an
            // answer instead of blocking the run.
            messages.queueAnswer(ui::MessageAnswer::Yes);
            delete window.data();
        }
        CurrentStaffId = 0;
        EditorFixture::TearDown();
    }
    // Picks the menu entry and answers its question.
    void choose(const char* action, ui::MessageAnswer answer = ui::MessageAnswer::Yes) {
        chooseTemplate(frame, action, answer);
    }
    // Reads the database, not the program's copy in memory, so a test sees what was really
    // written. The global calcflag is compared separately.
    QString setting(int key) {
        return connection.scalar("select cfgvalues from xt_accountset where accountsetid=?", {key})
            .toString();
    }
    // Gives the visible columns in display order, as captions or as field names.
    QStringList shown(bool captions) {
        QStringList out;
        for (const ui::GridColumn& c : frame->cxGDBTV_D1->columnConfig().visibleColumns())
            out << (captions ? c.caption : c.field);
        return out;
    }
    // A row with the values, posted through the note's row computation.
    void postRow(const QList<std::pair<const char*, QVariant>>& values) {
        // Values are set in list order on a new row, and post() then runs the computation. The row
        // is current afterwards, which is what cell() reads.
        db::MemTable& rows = frame->FDM_Detail1;
        rows.append();
        for (const auto& [field, value] : values)
            rows.setValue(field, value);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(rows.post());
    }
    double cell(const char* field) { return frame->FDM_Detail1.number(QLatin1String(field)); }
};

// All templates are chosen one after another in the same window, so each starts from the columns
// its predecessor left. A column that was not hidden again would show up in the next comparison.
TEST_F(TradeTemplateTest, EachTemplateSetsItsModeAndShowsItsColumnsInItsOrder) {
    // An empty fields or captions list means that this side is not compared for the template.
    struct Expected {
        const char* action;
        const char* question;
        int calcflag;
        QStringList fields;
        QStringList captions;
    };
    const Expected cases[] = {
        {"N14",
         "通用行业",
         0,
         {"tablecode", "name", "goodsmodal", "qty", "price", "amt", "d_remark"},
         {"编号", "名称", "规格型号", "数量", "单价", "金额", "说明"}},
        {"N21",
         "医药行业",
         0,
         {"tablecode", "name", "goodsmodal", "parea_name", "packingtype_name", "unit_name", "qty", "price",
          "amt", "batchno", "producdate", "pdays", "approvalno_name", "d_remark"},
         {"产品编号", "产品名称", "规格", "产地", "包装", "单位", "数量", "单价", "金额", "批号", "生产日期",
          "有效期至", "批准文号", "说明"}},
        {"N15",
         "食品行业",
         1,
         {"tablecode", "name", "goodsmodal", "d_weight", "qty", "t_weight", "price", "amt", "d_remark"},
         {"产品编号", "产品名称", "规格型号", "公斤/箱", "箱数", "总重量", "单价", "金额", "说明"}},
        {"N16",
         "钢材行业",
         1,
         {},
         {"产品编号", "产品名称", "规格型号", "吨/支", "支数", "总重量", "单价", "金额", "说明"}},
        {"N24",
         "瓷砖行业",
         3,
         {"tablecode", "name", "goodsmodal", "fuserdef1", "qty", "fuserdef2", "d_t_fuserdef1", "price", "amt",
          "d_remark"},
         {}},
        {"N25",
         "地板行业",
         3,
         {},
         {"产品编号", "产品名称", "规格型号", "长(mm)", "宽(mm)", "片/件", "件数", "散片数", "总片数",
          "总平方(\u33A1)", "单价", "金额", "说明"}},
        {"N18",
         "建筑行业",
         3,
         {},
         {"产品编号", "产品名称", "规格(mm)", "颜色", "片/件", "平方/件", "数量(件)", "数量(片)", "平方",
          "单价", "金额", "说明"}},
        {"N20",
         "纺织行业",
         3,
         {},
         {"产品编号", "产品名称", "颜色", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "数量", "单价",
          "金额", "说明"}},
        {"N19",
         "服装鞋帽行业",
         3,
         {},
         {"产品编号", "产品名称", "颜色", "S", "M", "L", "XL", "2XL", "3XL", "4XL", "数量", "单价", "金额",
          "说明"}},
        {"N17",
         "广告玻璃门窗行业",
         3,
         {"tablecode", "name", "width", "height", "d_marea", "qty", "t_marea", "price", "amt", "d_remark"},
         {"产品编号", "产品名称", "宽(mm)", "高(mm)", "单个面积(\u33A1)", "数量", "总面积(\u33A1)", "单价",
          "金额", "说明"}},
    };
    for (const Expected& e : cases) {
        // Without this, the questions of earlier templates would still be in the list compared
        // below.
        messages.clear();
        choose(e.action);
        const QString question =
            QStringLiteral("是否确定选择【%1】默认模板？").arg(QString::fromUtf8(e.question));
        EXPECT_EQ(messages.texts(), QStringList{question});
        EXPECT_EQ(setting(14), QString::number(e.calcflag)) << e.action;
        // The mode must arrive in the running program as well as in the table.
        EXPECT_EQ(calcflag, e.calcflag) << e.action;
        if (!e.fields.isEmpty())
            EXPECT_EQ(shown(false), e.fields) << e.action;
        if (!e.captions.isEmpty())
            EXPECT_EQ(shown(true), e.captions) << e.action;
        // Positions 0, 1, 2 ... without gaps (the general template keeps its defaults).
        const QVariant gaps = connection.scalar(
            "select count(*) from aa_stafflvcfg where staffid=1 and gridname='单据查询明细1' and "
            "m_showflag=1 "
            "and m_colno>=?",
            {e.calcflag == 0 && QByteArray(e.action) == "N14" ? 10 : int(shown(false).size())});
        // With n columns shown from position 0, no shown row may have position n or higher: N15
        // shows nine, so 8 is the last one allowed. N14 is held to a bound of 10 although it shows
        // seven.
        EXPECT_EQ(gaps.toInt(), 0) << e.action;
    }
    // One row per default column, the earlier template's rows gone.
    EXPECT_EQ(connection.scalar("select count(*) from aa_stafflvcfg where staffid=1").toInt(), 73);
}

TEST_F(TradeTemplateTest, TheTextileQuantitySumsTheTenParametersAndTheAmountFollows) {
    choose("N20");
    EXPECT_EQ(setting(15), "");
    EXPECT_EQ(setting(16), "(参数1+参数2+参数3+参数4+参数5+参数6+参数7+参数8+参数9+参数10)*单价");
    EXPECT_EQ(setting(29), "(参数1+参数2+参数3+参数4+参数5+参数6+参数7+参数8+参数9+参数10)");
    // Parameters 1 and 10 give 1 + 2 = 3, the unset ones adding nothing, and the amount is 3 * 5 =
    // 15. The typed quantity of 1 has no part in either.
    postRow({{"tablecode", "CP0001"}, {"fuserdef1", 1}, {"fuserdef10", 2}, {"qty", 1}, {"price", 5}});
    EXPECT_EQ(cell("d_t_fuserdef1"), 3);
    EXPECT_EQ(cell("amt"), 15);
}

TEST_F(TradeTemplateTest, ALaterTemplateKeepsTheSettingsItDoesNotList) {
    // A value of the test's own, in a setting that none of the five templates chosen below may
    // touch; the last line looks for it again.
    exec("update xt_accountset set cfgvalues='数量*9' where accountsetid=31");
    choose("N18"); // building
    choose("N20"); // textile
    EXPECT_EQ(setting(30), "数量*参数1*参数2");
    // Setting 30 is still in force under the textile template: 1 * 2 * 3 = 6.
    postRow({{"fuserdef1", 2}, {"fuserdef2", 3}, {"qty", 1}, {"price", 1}});
    EXPECT_EQ(cell("d_t_fuserdef2"), 6); // computed, in a hidden column
    EXPECT_FALSE(shown(false).contains("d_t_fuserdef2"));
    choose("N15"); // food
    EXPECT_EQ(setting(32), "数量*单重");
    // The weight is 4 * 2.5 = 10 and the amount 10 * 3 = 30, not quantity times price, which would
    // be 12.
    postRow({{"d_weight", 2.5}, {"qty", 4}, {"price", 3}});
    EXPECT_EQ(cell("t_weight"), 10);
    EXPECT_EQ(cell("amt"), 30); // total weight x price
    choose("N17");              // glass
    EXPECT_EQ(setting(32), "数量*单重");
    EXPECT_EQ(setting(33), "宽*高/1000/1000");
    // The single area is 1000 * 500 / 1000 / 1000 = 0.5, two pieces make 1, and 1 * 10 is the
    // amount.
    postRow({{"width", 1000}, {"height", 500}, {"qty", 2}, {"price", 10}});
    EXPECT_EQ(cell("d_marea"), 0.5);
    EXPECT_EQ(cell("t_marea"), 1);
    EXPECT_EQ(cell("amt"), 10);
    choose("N14");
    EXPECT_EQ(setting(15), "规格尺寸/1000/1000");
    EXPECT_EQ(setting(31), "数量*9");
}

TEST_F(TradeTemplateTest, AnsweringNoWritesNothingButTheChoiceIsKept) {
    // One existing row, so that the count below would reveal a deletion as well as an insertion.
    exec("insert into aa_stafflvcfg(staffid,gridname,s_truecolname,m_showflag,m_colno) "
         "values(1,'单据查询明细1','name',1,0)");
    choose("N25", ui::MessageAnswer::No);
    EXPECT_EQ(setting(14), "0");
    EXPECT_EQ(connection.scalar("select count(*) from aa_stafflvcfg").toInt(), 1);
    // The choice is held by the note itself. Its mode is 3 although the stored mode stays 0.
    EXPECT_EQ(frame->Note().tradeChoice().caption, "地板行业");
    EXPECT_EQ(frame->Note().tradeChoice().calcMode, 3);
    EXPECT_EQ(frame->Note().tradeChoice().number, 35);
}

TEST_F(TradeTemplateTest, OnlyTheOperatorsRowsGridIsRewritten) {
    // Three rows that differ in one respect each: another operator, another grid of the same
    // operator, and the grid to be rewritten.
    exec("insert into aa_stafflvcfg(staffid,gridname,s_truecolname,m_showflag,m_colno) values"
         "(2,'单据查询明细1','name',1,0),(1,'单据查询主项','kh_name',1,0),(1,'单据查询明细1','qy1',1,0)");
    choose("N24");
    EXPECT_EQ(connection.scalar("select count(*) from aa_stafflvcfg where staffid=2").toInt(), 1);
    EXPECT_EQ(connection.scalar("select count(*) from aa_stafflvcfg where gridname='单据查询主项'").toInt(),
              1);
    // N24 does not list qy1, so the operator's own row for it, planted as shown, must end up
    // hidden.
    EXPECT_EQ(
        connection.scalar("select m_showflag from aa_stafflvcfg where staffid=1 and s_truecolname='qy1'")
            .toInt(),
        0);
}

TEST_F(TradeTemplateTest, AFailureLeavesSettingsAndColumnsAsTheyWereAndSaysSoAfterTheRebuild) {
    // The trigger makes every insert of a column row fail. Settings written for the same choice
    // must then not survive either, so mode and amount formula are checked for their earlier
    // values.
    exec("create trigger refuse before insert on aa_stafflvcfg begin select raise(abort,'refused'); end");
    const QStringList before = shown(false);
    choose("N20");
    // The confirmation question is among the messages too, so only the last one is compared.
    EXPECT_EQ(messages.lastText(), "操作失败！");
    EXPECT_EQ(setting(14), "0");
    EXPECT_EQ(setting(16), "");
    EXPECT_EQ(shown(false), before);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(errorLog("A_10002").size(), 1);
}

TEST_F(TradeTemplateTest, RowsTypedButNotSavedStayOnTheNote) {
    // The row is posted to the memory table but not saved, so a rebuild that only read the
    // database again would lose it.
    postRow({{"tablecode", "CP0003"}, {"name", "垫片"}, {"qty", 2}, {"price", 3}});
    choose("N21");
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(frame->FDM_Detail1.text("name"), "垫片");
}

TEST_F(TradeTemplateTest, ARowTypedUnderTheOldFormulasIsComputedAgainAndSavedWithTheTemplatesAmount) {
    pickCustomer(frame, "zswj"); // 90 %
    // Under the general template the amount is quantity x discounted price.
    postRow({{"tablecode", "CP0003"}, {"name", "垫片"}, {"d_weight", 2}, {"qty", 10}, {"price", 1}});
    // 10 * 1 at 90 % gives 9; the unit weight of 2 does not count yet.
    EXPECT_DOUBLE_EQ(cell("amt"), 9);
    choose("N15"); // food: total weight x discounted price
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 1);
    // The rebuild may have moved the current row, and cell() reads only that one.
    frame->FDM_Detail1.first();
    EXPECT_DOUBLE_EQ(cell("t_weight"), 20);
    // The weight is 10 * 2 = 20, and 20 * 1 at 90 % gives 18. The old 9 would mean that the row
    // was not computed again.
    EXPECT_DOUBLE_EQ(cell("amt"), 18);
    save(frame);
    EXPECT_EQ(messages.texts().filter("失败"), QStringList());
    EXPECT_DOUBLE_EQ(connection.scalar("select amt from ss_saledetail where name='垫片'").toDouble(), 18);
    EXPECT_DOUBLE_EQ(connection.scalar("select t_weight from ss_saledetail where name='垫片'").toDouble(),
                     20);
    EXPECT_DOUBLE_EQ(connection.scalar("select totalamt from ss_sale").toDouble(), 18);
}

TEST_F(TradeTemplateTest, TheTemplateButtonIsRedAndBold) {
    QToolButton* button = frame->SpdSelTradeFlag;
    // Style settings reach the font only once the widget is polished, so this comes before the
    // font is read.
    button->ensurePolished();
    EXPECT_TRUE(button->font().bold());
    const QImage image = button->grab().toImage();
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x) {
            const QColor c = image.pixelColor(x, y);
            // One pixel is enough. The limits leave room for blended text edges, while white, grey
            // and black fail on their green and blue parts.
            red = c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red);
}

TEST_F(TradeTemplateTest, MoreTradesOpensTheColumnConfiguration) {
    int opened = 0;
    QAction* columns = frame->DetailPop1->findChild<QAction*>("N1");
    QObject::connect(columns, &QAction::triggered, [&] { ++opened; });
    // The column configuration opens modally: it is closed as soon as it shows.
    QString gridName;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The cast gives null while no modal window is open or another kind is, and the next tick
        // tries again.
        if (auto* dialog = qobject_cast<TFrm_Clt_GridCfg*>(QApplication::activeModalWidget())) {
            gridName = dialog->GridName;
            dialog->reject();
        }
    });
    // Has to run before the trigger below, which returns only after the dialog is closed; the
    // ticks arrive through the dialog's own event loop.
    poll.start();
    frame->PopSelTradeFlag->findChild<QAction*>("N23")->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(gridName, "单据查询明细1");
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The wait window of the started program, as each showing of it began and ended.
class WaitWindowLog : public QObject {
public:
    explicit WaitWindowLog(TFrm_WaitLoading1* wait) : m_wait(wait) { wait->installEventFilter(this); }
    ~WaitWindowLog() override {
        if (m_wait)
            m_wait->removeEventFilter(this);
    }
    QStringList entries;

protected:
    // The label is read at the moment of showing, so a text set only afterwards would be missed.
    // Returning false lets the window handle the event as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            entries << "shown: " + m_wait->LB_Content->text();
        else if (event->type() == QEvent::Hide)
            entries << "hidden";
        return false;
    }

private:
    // The window may be destroyed before the log; the destructor then has no filter to remove.
    QPointer<TFrm_WaitLoading1> m_wait;
};

class TradeTemplateInTheProgram : public RunningProgram {};

TEST_F(TradeTemplateInTheProgram, OneWaitWindowSaysLoadingFromTheStartOfATemplateToTheEndOfItsReload) {
    ASSERT_TRUE(RunMainCommand(*main, QStringLiteral("B_Y_NewShd")));
    ASSERT_EQ(noteWindows().size(), 1);
    TFrm_SS_SaleInfo1* frame = noteWindows().first()->BillFrame;
    waitReady(frame);
    ASSERT_TRUE(Frm_WaitLoading1);
    for (const char* action : {"N15", "N14"}) {
        // A new log for each template, so entries of the first choice cannot count for the second.
        WaitWindowLog log(Frm_WaitLoading1);
        messages.queueAnswer(ui::MessageAnswer::Yes);
        frame->PopSelTradeFlag->findChild<QAction*>(QLatin1String(action))->trigger();
        waitReady(frame);
        // Exactly one pair: a window that closed between saving and reloading and came back would
        // add two more entries.
        EXPECT_EQ(log.entries, QStringList({"shown: 正在加载数据，请稍候......", "hidden"})) << action;
        EXPECT_TRUE(frame->isEnabled());
    }
    // N15 had set the mode to 1, so 0 proves that the second choice was stored too.
    EXPECT_EQ(connection->scalar("select cfgvalues from xt_accountset where accountsetid=14").toString(),
              "0");
}

} // namespace
