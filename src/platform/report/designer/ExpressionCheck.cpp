#include "platform/report/designer/ExpressionCheck.h"

#include "platform/report/Expression.h"

namespace report::designer {

namespace {

const NamedHelp Variables[] = {
    {"Page", "Page", "当前页码"},
    {"TotalPages", "TotalPages", "总页数"},
    {"Line", "Line", "数据栏内的行号，从 1 起"},
    {"Line#", "Line#", "全部数据行的行号"},
    {"Date", "Date", "打印日期"},
    {"Time", "Time", "打印时间"},
};

const NamedHelp Builtins[] = {
    {"IIF", "IIF(条件, 是, 否)", "条件成立时取第二个值，否则取第三个值"},
    {"SUM", "SUM(表达式, MasterData1)", "数据栏各行的合计"},
    {"COUNT", "COUNT(MasterData1)", "数据栏的行数"},
    {"AVG", "AVG(表达式, MasterData1)", "数据栏各行的平均值"},
    {"MIN", "MIN(表达式, MasterData1)", "数据栏各行的最小值"},
    {"MAX", "MAX(表达式, MasterData1)", "数据栏各行的最大值"},
};

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Collects the aggregates' arguments and bands while the expression is parsed.
class AggregateCollector : public AggregateSink {
public:
    struct Item {
        std::shared_ptr<const Expression> argument;
        QString band;
    };
    int addAggregate(AggregateKind, std::shared_ptr<const Expression> argument,
                     const QString& band) override {
        items.push_back({std::move(argument), band});
        return int(items.size()) - 1;
    }
    std::vector<Item> items;
};

class Checker {
public:
    Checker(const QString& text, const ExpressionScope& scope) : m_text(text), m_scope(scope) {}

    ExpressionProblem check(const Expression& e) {
        for (const Expression::Reference& r : e.references())
            if (ExpressionProblem p = checkReference(r); !p.isNone())
                return p;
        return {};
    }
    ExpressionProblem checkBand(const QString& band) const {
        if (band.isEmpty() || std::any_of(m_scope.dataBands.begin(), m_scope.dataBands.end(),
                                          [&](const QString& b) { return sameName(b, band); }))
            return {};
        return problem(QStringLiteral("没有名为“%1”的数据栏").arg(band), band);
    }

private:
    ExpressionProblem problem(const QString& message, const QString& name) const {
        return {message, int(m_text.indexOf(name, 0, Qt::CaseInsensitive))};
    }
    const DataSet* dataSet(const QString& name) const {
        for (const DataSet* d : m_scope.dataSets)
            if (sameName(d->userName(), name))
                return d;
        return nullptr;
    }
    ExpressionProblem checkReference(const Expression::Reference& r) const {
        using Kind = Expression::Reference::Kind;
        switch (r.kind) {
        case Kind::Field: {
            const DataSet* d = dataSet(r.name);
            if (!d)
                return problem(QStringLiteral("没有名为“%1”的数据集").arg(r.name), r.name);
            if (d->source() && !d->source()->fieldNames().isEmpty() && d->fieldIndex(r.field) < 0)
                return problem(QStringLiteral("数据集“%1”中没有字段“%2”").arg(r.name, r.field), r.field);
            return {};
        }
        case Kind::Variable: {
            QString bare = r.name;
            for (const NamedHelp& v : Variables)
                if (sameName(QLatin1String(v.name), bare))
                    return {};
            return problem(QStringLiteral("未知的变量“%1”").arg(r.name), r.name);
        }
        case Kind::Function:
            if (m_scope.functions && m_scope.functions->find(r.name))
                return {};
            return problem(QStringLiteral("未知的函数“%1”").arg(r.name), r.name);
        }
        return {};
    }

    const QString& m_text;
    const ExpressionScope& m_scope;
};

} // namespace

std::span<const NamedHelp> reportVariables() {
    return Variables;
}

std::span<const NamedHelp> builtinFunctions() {
    return Builtins;
}

QString ExpressionProblem::text() const {
    if (isNone())
        return {};
    return position >= 0 ? QStringLiteral("表达式有误（第 %1 个字符）：%2").arg(position + 1).arg(message)
                         : QStringLiteral("表达式有误：%1").arg(message);
}

ExpressionProblem checkExpression(const QString& text, const ExpressionScope& scope) {
    if (text.trimmed().isEmpty())
        return {QStringLiteral("请输入表达式"), 0};
    AggregateCollector aggregates;
    ExpressionError error;
    const std::unique_ptr<Expression> e = parseExpression(text, &aggregates, &error);
    if (!e)
        return {error.message, error.position};
    Checker checker(text, scope);
    if (ExpressionProblem p = checker.check(*e); !p.isNone())
        return p;
    for (const auto& a : aggregates.items) {
        if (ExpressionProblem p = checker.checkBand(a.band); !p.isNone())
            return p;
        if (ExpressionProblem p = checker.check(*a.argument); !p.isNone())
            return p;
    }
    return {};
}

} // namespace report::designer
