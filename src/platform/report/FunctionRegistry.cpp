#include "platform/report/FunctionRegistry.h"

#include <QRegularExpression>

namespace report {

QString FunctionRegistry::nameOfDeclaration(const QString& declaration) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:function|procedure)?\\s*([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(declaration);
    return m.hasMatch() ? m.captured(1) : QString();
}

void FunctionRegistry::add(const QString& declaration, const QString& category, const QString& description) {
    FunctionInfo info{nameOfDeclaration(declaration), declaration, category, description};
    if (info.name.isEmpty())
        return;
    for (FunctionInfo& f : m_functions)
        if (f.name.compare(info.name, Qt::CaseInsensitive) == 0) {
            f = info;
            return;
        }
    m_functions.push_back(info);
}

const FunctionInfo* FunctionRegistry::find(const QString& name) const {
    for (const FunctionInfo& f : m_functions)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QVariant FunctionRegistry::call(const QString& name, const QVariantList& args) const {
    if (!m_handler || !find(name))
        return {};
    return m_handler(name, args);
}

} // namespace report
