#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

namespace report {

// A function that templates may call, as it is offered to template authors.
struct FunctionInfo {
    QString name;        // taken from the declaration
    QString declaration; // "function AmtToCN(dAmt: Double): String;"
    QString category;
    QString description;
};

// The functions added by the program. Names compare without regard to case. A registered function is
// evaluated by the handler, which gets the name as written in the template and the argument values.
class FunctionRegistry {
public:
    using Handler = std::function<QVariant(const QString& name, const QVariantList& args)>;

    // Adds a function; a later declaration of the same name replaces the earlier one.
    void add(const QString& declaration, const QString& category, const QString& description);
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const FunctionInfo* find(const QString& name) const;
    const std::vector<FunctionInfo>& functions() const { return m_functions; }
    // The handler's value for a registered name; an empty value for an unknown name or without a handler.
    QVariant call(const QString& name, const QVariantList& args) const;

    // The name in a declaration such as "function NumToCN(sTmp: String): String;".
    static QString nameOfDeclaration(const QString& declaration);

private:
    std::vector<FunctionInfo> m_functions;
    Handler m_handler;
};

} // namespace report
