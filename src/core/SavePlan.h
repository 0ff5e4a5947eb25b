#pragma once

#include "core/SaveRequest.h"

#include <QJsonObject>
#include <stdexcept>

// A column = integer condition, the form of the key conditions of change-set entries ("saledetailid=57").
struct KeyCondition {
    QString column;
    qint64 key = 0;
};

struct RowUpdate {
    QJsonObject set;
    KeyCondition where;
};

struct DetailChanges {
    QString table;
    QList<KeyCondition> deletes;
    QList<RowInsert> inserts;
    QList<RowUpdate> updates;
};

// One term of a duplicate condition: column operator value, the terms joined by "and".
struct ConditionTerm {
    QString column;
    QString op;
    QJsonValue value;
};

// A save request read into typed values. Master: Insert writes columns/values, Update the set; any other
// value leaves the master row alone. The flags keep whatever number the request carried.
struct SavePlan {
    RecordClass modalFlag = RecordClass::MasterData;
    RecordKind billFlag = RecordKind::DeliveryNote;
    MasterRowWrite updateFlag = MasterRowWrite::Keep;
    QString table;
    QString columns; // a comma list naming the values
    QVariantList values;
    QJsonObject set;
    QString pkName;
    qint64 pkId = 0;
    QString billCode;
    // The number was proposed by the program before the save ("m_proposedcode" "1"): when another record
    // holds it by now, the next free number of the rule takes its place.
    bool codeProposed = false;
    int billId = 0;
    QList<ConditionTerm> checkCondition;
    QList<DetailChanges> details;

    bool isMasterData() const { return modalFlag == RecordClass::MasterData; }
    bool isDocument() const { return modalFlag == RecordClass::Document; }
    // Delivery notes: the learning step follows their header and rows.
    bool learns() const { return isDocument() && billFlag == RecordKind::DeliveryNote; }
    QString codeColumn() const {
        return isMasterData() ? QStringLiteral("tablecode") : QStringLiteral("billcode");
    }
};

// A request that cannot be read: a missing key, a value of the wrong type, a count that does not match.
class SaveRequestError : public std::runtime_error {
public:
    explicit SaveRequestError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Reads the whole request, its change-set entries included, before anything is written; the values to
// insert are read into their bound form. Throws SaveRequestError.
SavePlan ReadSaveRequest(const SaveRequest& request);

// A JSON value of a request as a bound value: texts as text, whole numbers as integers, other numbers as
// floating point, booleans as 1/0, null as NULL. Throws SaveRequestError for an array or an object.
QVariant BoundValue(const QJsonValue& value);
QVariantList BoundValues(const QJsonArray& values);
// A number as a bound value: a whole number (up to 9e15) as an integer, any other as floating point.
QVariant BoundNumber(double value);

// The number of names in a comma list ("" has none).
int ColumnCount(const QString& columnList);

// "column=integer"; throws SaveRequestError for any other form.
KeyCondition ParseKeyCondition(const QString& text);
