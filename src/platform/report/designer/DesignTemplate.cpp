#include "platform/report/designer/DesignTemplate.h"

#include "platform/report/designer/DesignerWindow.h"
#include "platform/ui/MessageBox.h"

namespace report {

namespace {

DesignerHook& currentHook() {
    static DesignerHook hook;
    return hook;
}

void warn(const QString& text, QWidget* parent) {
    ui::showMessage({ui::MessageKind::Warning, QStringLiteral("提示"), text}, parent);
}

} // namespace

DesignerHook setDesignerHook(DesignerHook hook) {
    return std::exchange(currentHook(), std::move(hook));
}

DesignResult designTemplate(QWidget* parent, const QString& templatePath,
                            const QList<const DataSet*>& dataSets, const FunctionRegistry& functions) {
    designer::DesignerWindow window(dataSets, functions, parent);
    DesignResult result;
    result.error = window.open(templatePath);
    if (!result.error.isEmpty()) {
        warn(result.error, parent);
        return result;
    }
    result.opened = true;
    if (!window.loadNotes().isEmpty())
        warn(QStringLiteral("模板中有些内容无法设计，已作如下处理：\n") +
                 window.loadNotes().join(QLatin1Char('\n')),
             parent);
    if (const DesignerHook& hook = currentHook())
        hook(window);
    else
        window.exec();
    result.saved = window.wasSaved();
    return result;
}

} // namespace report
