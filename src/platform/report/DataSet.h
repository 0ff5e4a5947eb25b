#pragma once

#include "platform/report/DataSource.h"

#include <QHash>

namespace report {

// A report data set: the name templates use for it (its user name, "frxDBDataset1"), the rows it reads
// and the aliases under which templates may name its fields. Fields are found by alias, then by name,
// without regard to case. The data set does not own its source.
class DataSet {
public:
    explicit DataSet(const QString& userName = {}, const DataSource* source = nullptr);

    const QString& userName() const { return m_userName; }
    void setUserName(const QString& name) { m_userName = name; }
    const DataSource* source() const { return m_source; }
    void setSource(const DataSource* source);

    void setFieldAlias(const QString& field, const QString& alias);
    void clearFieldAliases();

    // The names under which templates find the fields, in field order: each field's alias (the first one
    // given, as it was written), else its name.
    QStringList templateFieldNames() const;

    int rowCount() const { return m_source ? m_source->rowCount() : 0; }
    // The field's index, or -1.
    int fieldIndex(const QString& nameOrAlias) const;
    QVariant value(int row, int field) const;

private:
    QString m_userName;
    const DataSource* m_source = nullptr;
    QHash<QString, QString> m_aliases; // lower-cased alias -> field name
    QHash<QString, QString> m_aliasOf; // lower-cased field name -> its first alias as written
};

} // namespace report
