#include "platform/report/DataSet.h"

namespace report {

DataSet::DataSet(const QString& userName, const DataSource* source)
    : m_userName(userName), m_source(source) {}

void DataSet::setSource(const DataSource* source) {
    m_source = source;
}

void DataSet::setFieldAlias(const QString& field, const QString& alias) {
    m_aliases.insert(alias.toLower(), field);
    if (!m_aliasOf.contains(field.toLower()))
        m_aliasOf.insert(field.toLower(), alias);
}

void DataSet::clearFieldAliases() {
    m_aliases.clear();
    m_aliasOf.clear();
}

QStringList DataSet::templateFieldNames() const {
    QStringList out;
    if (!m_source)
        return out;
    for (const QString& name : m_source->fieldNames())
        out << m_aliasOf.value(name.toLower(), name);
    return out;
}

int DataSet::fieldIndex(const QString& nameOrAlias) const {
    if (!m_source)
        return -1;
    const QString field = m_aliases.value(nameOrAlias.toLower(), nameOrAlias);
    const QStringList names = m_source->fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DataSet::value(int row, int field) const {
    return m_source && field >= 0 ? m_source->value(row, field) : QVariant();
}

} // namespace report
