/*
 * Turns an edited note into a request for the save engine and runs it. A new note sends a full
 * header row, while a stored one is compared with its loaded header and sends just the
 * differences; row changes are appended in both cases. The caller builds first and runs the result
 * only if there is one. Building throws when a stored note's loaded header is missing, whereas
 * running catches what is thrown and reports it in the result.
 */
#include "note/NoteSaveRequest.h"

#include "core/AmountDigits.h"
#include "core/AppGlobals.h"
#include "core/CapitalAmount.h"
#include "core/ChangeSet.h"
#include "core/NumberText.h"
#include "core/SaveEngine.h"
#include "note/LearnMasterData.h"
#include "note/NoteState.h"
#include "platform/db/MemTable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// A total as the general number text holds it.
double totalValue(double value) {
    // Totals are both sent and compared in this form; one that yields no number becomes 0.
    return ThroughNumberText(value).value_or(0);
}

// The callback lets the insert list of a new note and the JSON object of an update share this, so
// both write the same set of columns.
void addAmountTexts(double totalAmount, const QString& unit,
                    const std::function<void(const QString&, const QJsonValue&)>& add) {
    add(QStringLiteral("cnamt"), AmountToCapital(totalAmount));
    const std::array<QString, 14> digits = AmountDigitsWithUnit(totalAmount, unit);
    for (std::size_t i = 0; i < digits.size(); ++i)
        add(AmountDigitColumns[i].toString(), digits[i]);
}

MasterInsert newBillColumns(const NoteSaveInput& in) {
    MasterInsert l;
    l.add(QStringLiteral("billsource"), 0);
    l.add(QStringLiteral("billdate"), in.header.billdate.toString(DateFormat));
    l.add(QStringLiteral("op_name"), in.header.opName.isEmpty() ? CurrentOperatorName : in.header.opName);
    l.add(QStringLiteral("billtype"), 0);
    l.add(QStringLiteral("companyid"), double(in.header.companyid));
    for (int i = 0; i < HeaderTextCount; ++i)
        if (!in.header.textAt(i).isNull())
            l.add(QLatin1String(HeaderTextColumns[size_t(i)]), in.header.textAt(i));
    for (int i = 0; i < TotalCount; ++i)
        l.add(QLatin1String(TotalColumns[size_t(i)].noteColumn), totalValue(in.totals[size_t(i)]));
    addAmountTexts(in.totals[TotalAmountIndex], in.amountUnit,
                   [&](const QString& c, const QJsonValue& v) { l.add(c, v); });
    return l;
}

// Needs in.stored to be filled; BuildNoteSaveRequest checks that before the call.
QJsonObject changedColumns(const NoteSaveInput& in) {
    const StoredNote& s = *in.stored;
    QJsonObject set;
    const QString date = in.header.billdate.toString(DateFormat);
    // Dates are compared as the text that would be sent, so a difference the format does not show
    // is no change.
    if (date != s.header.billdate.toString(DateFormat))
        set.insert(QStringLiteral("billdate"), date);
    if (in.header.billcode != s.header.billcode)
        set.insert(QStringLiteral("billcode"), in.header.billcode);
    if (in.header.companyid != s.header.companyid)
        set.insert(QStringLiteral("companyid"), double(in.header.companyid));
    // Qt compares a null and an empty string as equal, so going from one to the other sends
    // nothing.
    for (int i = 0; i < HeaderTextCount; ++i)
        if (in.header.textAt(i) != s.header.textAt(i))
            set.insert(QLatin1String(HeaderTextColumns[size_t(i)]), in.header.textAt(i));
    for (int i = 0; i < TotalCount; ++i) {
        const double total = totalValue(in.totals[size_t(i)]);
        // An unchanged total amount also skips its capital text and digit columns, even when
        // amountUnit differs from the one they were written with.
        if (total == s.totals[size_t(i)])
            continue;
        set.insert(QLatin1String(TotalColumns[size_t(i)].noteColumn), total);
        if (i == TotalAmountIndex)
            addAmountTexts(in.totals[size_t(i)], in.amountUnit,
                           [&](const QString& c, const QJsonValue& v) { set.insert(c, v); });
    }
    return set;
}

// A typed number must be no other note's that is not voided; the note itself keeps its own.
QJsonValue numberCheck(const NoteSaveInput& in, bool numberWritten) {
    if (in.numberOrigin != NoteNumberOrigin::Typed || !numberWritten || in.header.billcode.isEmpty())
        return QString();
    // The terms describe a clashing note: for stored note 57 with the typed number A12 they ask
    // for billcode equal to A12, billstate other than 2 and saleid other than 57. A new note has
    // no saleid to exclude yet.
    QJsonArray terms{CheckTerm(QStringLiteral("billcode"), QStringLiteral("="), in.header.billcode),
                     CheckTerm(QStringLiteral("billstate"), QStringLiteral("<>"), int(NoteState::Voided))};
    if (in.billMode != 0)
        terms << CheckTerm(QStringLiteral("saleid"), QStringLiteral("<>"), double(in.saleId));
    return terms;
}

} // namespace

std::optional<SaveRequest> BuildNoteSaveRequest(const NoteSaveInput& input, const db::MemTable& rows) {
    const bool newBill = input.billMode == 0;
    MasterRowWrite write = MasterRowWrite::Insert;
    QString columns;
    QJsonValue content;
    // For a stored note this ends up true only if the number differs from the loaded one, so
    // retyping the same number causes no check.
    bool numberWritten = newBill;
    if (newBill) {
        const MasterInsert l = newBillColumns(input);
        columns = l.columns.join(u',');
        content = l.values;
    } else {
        if (!input.stored)
            throw std::runtime_error("the stored header is not loaded");
        const QJsonObject set = changedColumns(input);
        if (set.isEmpty() && !rows.hasChanges())
            return std::nullopt;
        // With only row changes the header is left alone: Keep goes with an empty content string
        // instead of an object.
        write = set.isEmpty() ? MasterRowWrite::Keep : MasterRowWrite::Update;
        numberWritten = set.contains(QStringLiteral("billcode"));
        content = set.isEmpty() ? QJsonValue(QString()) : QJsonValue(set);
    }
    SaveRequest request;
    AddSaveFlags(request, RecordClass::Document, RecordKind::DeliveryNote, write);
    AddTextPair(request, QStringLiteral("m_tbname"), QStringLiteral("ss_sale"));
    AddTextPair(request, QStringLiteral("m_fldname"), columns);
    request.insert(QStringLiteral("m_content"), content);
    AddTextPair(request, QStringLiteral("m_pkname"), QStringLiteral("saleid"));
    request.insert(QStringLiteral("m_pkid"), double(newBill ? 0 : input.saleId));
    AddTextPair(request, QStringLiteral("m_billcodde"), input.header.billcode);
    AddTextPair(request, QStringLiteral("m_billid"), QStringLiteral("4"));
    // One detail table, the one appended below under index 0.
    AddTextPair(request, QStringLiteral("d_tbcnt"), QStringLiteral("1"));
    request.insert(QStringLiteral("m_checkfld"), numberCheck(input, numberWritten));
    if (newBill && input.numberOrigin == NoteNumberOrigin::Proposed)
        AddTextPair(request, QStringLiteral("m_proposedcode"), QStringLiteral("1"));
    AppendDetailChangeSet(rows, request, 0, QStringLiteral("ss_saledetail"), QStringLiteral("saledetailid"),
                          QStringLiteral("rowno"));
    return request;
}

NoteSaveResult RunNoteSaveRequest(const SaveRequest& request) {
    // Begins as a failure, so an exception from the engine leaves this message in place; a reply
    // replaces it, with an empty message meaning success.
    NoteSaveResult result{QStringLiteral("保存失败！"), 0, {}};
    try {
        const SaveReply reply = ExecuteSaveRequest(request, StartNoteLearning);
        result.message = reply.msg;
        result.key = reply.pkid;
        result.billCode = reply.billCode;
    } catch (...) {
        result.key = 0;
    }
    return result;
}
