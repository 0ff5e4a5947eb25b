#include "platform/report/Band.h"

namespace report {

Band::Band(BandType type_, const QString& name_, double height_)
    : type(type_), name(name_), height(height_) {}

Band::Band(const Band& other) {
    *this = other;
}

Band& Band::operator=(const Band& other) {
    if (this == &other)
        return *this;
    type = other.type;
    name = other.name;
    height = other.height;
    stretch = other.stretch;
    keepTogether = other.keepTogether;
    startNewPage = other.startNewPage;
    dataSet = other.dataSet;
    condition = other.condition;
    objects.clear();
    for (const auto& o : other.objects)
        objects.push_back(o->clone());
    return *this;
}

ReportObject* Band::add(std::unique_ptr<ReportObject> object) {
    objects.push_back(std::move(object));
    return objects.back().get();
}

} // namespace report
