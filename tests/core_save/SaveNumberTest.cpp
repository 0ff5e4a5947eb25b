/*
 * Checks which number a new note ends up with. A proposed number gives way when it is taken, a
 * given number is stored even as a duplicate, and a given number sent with a check is refused
 * while another note matches that check. The tests compare the reply with what the database holds
 * afterwards.
 */
#include "SaveFixture.h"
#include "core/SaveEngine.h"

#include <QDate>

using namespace kvxtest;

namespace {

// Pads the serial to four digits: 3 on 1 March 2025 gives SH202503010003.
QString serialToday(int serial) {
    return "SH" + QDate::currentDate().toString("yyyyMMdd") + QString::number(serial).rightJustified(4, '0');
}

class SaveNumberTest : public SaveFixture {
protected:
    // Replaces the empty m_checkfld that the request builder has already set. The m_proposedcode
    // pair is present for a proposal and absent otherwise.
    SaveReply save(const QString& number, bool proposed, const QJsonValue& check = QString()) {
        SaveRequest r = NewNoteRequest(NoteHeader("客户甲"), {NoteRow("a")}, number);
        r.insert("m_checkfld", check);
        if (proposed)
            AddTextPair(r, "m_proposedcode", "1");
        return ExecuteSaveRequest(r);
    }
    QString storedNumber(qint64 saleId) {
        return value("select billcode from ss_sale where saleid=" + QString::number(saleId));
    }
};

TEST_F(SaveNumberTest, AProposedNumberStoredMeanwhileGivesWayToTheNextFreeOne) {
    ASSERT_EQ(save({}, false).billCode, serialToday(1));
    ASSERT_EQ(save({}, false).billCode, serialToday(2));

    // Serials 1 and 2 are stored by now, so the proposal of 1 must become 3, in the reply, the
    // note and its log row alike.
    const SaveReply taken = save(serialToday(1), true);
    EXPECT_EQ(taken.msg, "");
    EXPECT_EQ(taken.billCode, serialToday(3));
    EXPECT_EQ(storedNumber(taken.pkid), serialToday(3));
    EXPECT_EQ(value("select billcode from xt_log where billid=" + QString::number(taken.pkid)),
              serialToday(3));

    // A proposal still free is stored as it is.
    const SaveReply free = save(serialToday(7), true);
    EXPECT_EQ(free.billCode, serialToday(7));
    EXPECT_EQ(storedNumber(free.pkid), serialToday(7));
}

TEST_F(SaveNumberTest, AGivenNumberIsStoredEvenWhereAnotherNoteHasIt) {
    save("N-1", false);
    const SaveReply again = save("N-1", false);
    EXPECT_EQ(again.msg, "");
    EXPECT_EQ(again.billCode, "N-1");
    EXPECT_EQ(value("select count(*) from ss_sale where billcode='N-1'"), "2");
}

TEST_F(SaveNumberTest, ANumberThatMustBeItsOwnIsRefusedWhenAnotherNoteHasItAndNothingIsWritten) {
    save("N-1", false);
    const QStringList before = dump();
    // The stored number is N-1 and the check asks for n-1, so the refusal also shows that case is
    // ignored. The second term leaves out notes in state 2, which is why the same save passes
    // after the update below.
    const QJsonArray check{CheckTerm("billcode", "=", "n-1"), CheckTerm("billstate", "<>", 2)};
    const SaveReply r = save("n-1", false, check);
    EXPECT_EQ(r.msg, "单据编号重复！另一张未作废的送货单已使用此编号，请换一个编号。");
    EXPECT_EQ(r.pkid, 0);
    EXPECT_EQ(dump(), before);

    exec("update ss_sale set billstate=2");
    EXPECT_EQ(save("n-1", false, check).msg, "");
}

} // namespace
