#include "platform/report/TemplateExpressions.h"

#include "platform/report/TextTemplate.h"

namespace report {

QString templateExpressionFault(const ReportTemplate& tmpl) {
    for (const ReportPage& page : tmpl.pages)
        for (const Band& band : page.bands) {
            ExpressionError error;
            if (!band.condition.isEmpty() && !parseExpression(band.condition, nullptr, &error) &&
                error.tooDeep)
                return QStringLiteral("带区“%1”的条件：%2").arg(band.name, error.message);
            for (const auto& object : band.objects)
                if (const TextTemplate text(object->content()); !text.fault().isEmpty())
                    return QStringLiteral("对象“%1”：%2").arg(object->name, text.fault());
        }
    return {};
}

} // namespace report
