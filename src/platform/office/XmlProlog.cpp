#include "platform/office/XmlProlog.h"

#include <QXmlStreamReader>

namespace office {

bool readToRootElement(QXmlStreamReader& xml) {
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            xml.raiseError(QStringLiteral("文件含有文档类型声明（DOCTYPE），不予读取"));
            return false;
        }
        if (token == QXmlStreamReader::StartElement)
            return true;
    }
    return false;
}

} // namespace office
