#pragma once

#include "platform/report/ReportTemplate.h"

#include <QXmlStreamAttributes>

class QXmlStreamWriter;

namespace office {
class MemoryBudget;
}

// The attributes of each element of the template file, listed once for reading and writing.
namespace report::schema {

void writeAttributes(QXmlStreamWriter& xml, const ReportPage& page);
void writeAttributes(QXmlStreamWriter& xml, const Band& band);
void writeAttributes(QXmlStreamWriter& xml, const ReportObject& object);

void readAttributes(const QXmlStreamAttributes& attrs, ReportPage& page);
void readAttributes(const QXmlStreamAttributes& attrs, Band& band);
void readAttributes(const QXmlStreamAttributes& attrs, ReportObject& object);

// The element name of an object kind, and a new object for an element name (null for an unknown one).
QString elementName(ObjectKind kind);
std::unique_ptr<ReportObject> createObject(QStringView element);

// A picture's content is its PNG data in base64; the other objects keep their content text.
QString objectText(const ReportObject& object);
// Sets the content from its text, charging the text and a picture's decoded pixels to the budget before
// they are held; false (and nothing decoded) when the budget cannot take them.
bool setObjectText(ReportObject& object, const QString& text, office::MemoryBudget& budget);

} // namespace report::schema
