#include "platform/report/ReportTemplate.h"

namespace report {

void ReportTemplate::clear() {
    pages.clear();
    printerName.clear();
}

ReportPage& ReportTemplate::addPage() {
    pages.emplace_back();
    pages.back().name = QStringLiteral("Page%1").arg(pages.size());
    return pages.back();
}

ReportObject* ReportTemplate::findObject(const QString& name) const {
    for (const ReportPage& page : pages)
        for (const Band& band : page.bands)
            for (const auto& object : band.objects)
                if (object->name.compare(name, Qt::CaseInsensitive) == 0)
                    return object.get();
    return nullptr;
}

} // namespace report
