#pragma once

#include "platform/report/ReportPage.h"

namespace report {

// A report template: its pages and the printer it asks for.
class ReportTemplate {
public:
    std::vector<ReportPage> pages;
    QString printerName; // empty: the default printer

    void clear();
    bool isEmpty() const { return pages.empty(); }
    ReportPage& addPage();

    // The first object with this name (names compare without regard to case), or null.
    ReportObject* findObject(const QString& name) const;
    template <typename T> T* find(const QString& name) const {
        ReportObject* o = findObject(name);
        return o && o->kind() == T::StaticKind ? static_cast<T*>(o) : nullptr;
    }
};

} // namespace report
