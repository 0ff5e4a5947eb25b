#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/FunctionRegistry.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace report {

namespace designer {
class DesignerWindow;
}

struct DesignResult {
    bool opened = false; // false: the file could not be read (the reason is in `error` and was shown)
    bool saved = false;  // the template file was written
    QString error;
};

// Opens the report designer on a template file, modal, with the data sets (their columns; rows are used by
// the preview only) and the functions its expressions may call. Saving writes that file. Returns when the
// designer is closed. Elements of the file that cannot be designed are listed to the operator first.
DesignResult designTemplate(QWidget* parent, const QString& templatePath,
                            const QList<const DataSet*>& dataSets, const FunctionRegistry& functions);

// Plays the operator in tests: while set, designTemplate hands the open window to the hook instead of
// showing it modally. Returns the previous hook.
using DesignerHook = std::function<void(designer::DesignerWindow&)>;
DesignerHook setDesignerHook(DesignerHook hook);

} // namespace report
