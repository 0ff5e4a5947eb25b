#pragma once

#include "platform/report/ReportObject.h"

#include <memory>
#include <vector>

namespace report {

enum class BandType { ReportTitle, PageHeader, GroupHeader, MasterData, GroupFooter, PageFooter, Summary };

// A horizontal strip of a page. Group headers that stand before a master data band and group footers that
// follow it belong to it, the outer groups farthest from it.
class Band {
public:
    Band() = default;
    Band(BandType type, const QString& name, double height);
    Band(const Band& other);
    Band& operator=(const Band& other);
    Band(Band&&) noexcept = default;
    Band& operator=(Band&&) noexcept = default;

    ReportObject* add(std::unique_ptr<ReportObject> object);
    template <typename T> T* add() { return static_cast<T*>(add(std::make_unique<T>())); }

    BandType type = BandType::MasterData;
    QString name;
    double height = 10;        // millimetres
    bool stretch = false;      // grows to hold its stretched objects
    bool keepTogether = false; // a group (or a data band with its rows) moves to a fresh page when it
                               // would be cut by a page break
    bool startNewPage = false; // starts a fresh page unless the page is still empty
    QString dataSet;           // master data: the data set whose rows it prints; none: printed once
    QString condition;         // group header: the expression whose change starts a new group
    std::vector<std::unique_ptr<ReportObject>> objects;
};

} // namespace report
