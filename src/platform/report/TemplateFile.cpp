#include "platform/report/TemplateFile.h"

#include "platform/report/TemplateSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace report {

namespace {

const QString RootElement = QStringLiteral("Report");

class TemplateReader {
public:
    TemplateReader(const QByteArray& xml, ReportTemplate& tmpl, QStringList* dropped)
        : m_xml(xml), m_tmpl(tmpl), m_dropped(dropped) {}

    QString read() {
        if (!m_xml.readNextStartElement())
            return failure();
        const QString marker = m_xml.attributes().value(QStringLiteral("format")).toString();
        if (m_xml.name() != RootElement || marker != TemplateFormatMarker)
            return QStringLiteral("不是本程序的报表模板格式");
        const int version = m_xml.attributes().value(QStringLiteral("version")).toInt();
        if (version < 1 || version > TemplateFormatVersion)
            return QStringLiteral("模板版本 %1 不受支持").arg(version);
        m_tmpl.printerName = m_xml.attributes().value(QStringLiteral("printer")).toString();
        while (m_xml.readNextStartElement())
            m_xml.name() == QLatin1String("Page") ? readPage(m_tmpl.addPage()) : drop();
        return failure();
    }

private:
    QString failure() const {
        if (!m_xml.hasError())
            return {};
        return QStringLiteral("第 %1 行：%2").arg(m_xml.lineNumber()).arg(m_xml.errorString());
    }
    void readPage(ReportPage& page) {
        schema::readAttributes(m_xml.attributes(), page);
        while (m_xml.readNextStartElement())
            m_xml.name() == QLatin1String("Band") ? readBand(page) : drop();
    }
    void readBand(ReportPage& page) {
        Band& band = page.addBand(BandType::MasterData, {}, 0);
        schema::readAttributes(m_xml.attributes(), band);
        while (m_xml.readNextStartElement()) {
            std::unique_ptr<ReportObject> object = schema::createObject(m_xml.name());
            if (!object) {
                drop();
                continue;
            }
            schema::readAttributes(m_xml.attributes(), *object);
            schema::setObjectText(*object, m_xml.readElementText());
            band.add(std::move(object));
        }
    }

    // Skips an element this program does not know, noting it.
    void drop() {
        if (m_dropped)
            *m_dropped << QStringLiteral("<%1>（第 %2 行）").arg(m_xml.name()).arg(m_xml.lineNumber());
        m_xml.skipCurrentElement();
    }

    QXmlStreamReader m_xml;
    ReportTemplate& m_tmpl;
    QStringList* m_dropped;
};

QString fileError(const QString& path, const QString& reason) {
    return QStringLiteral("报表模板“%1”无法读取：%2").arg(QFileInfo(path).fileName(), reason);
}

} // namespace

QString parseTemplate(const QByteArray& xml, ReportTemplate& tmpl, QStringList* dropped) {
    tmpl.clear();
    const QString error = TemplateReader(xml, tmpl, dropped).read();
    if (!error.isEmpty())
        tmpl.clear();
    return error;
}

QString loadTemplate(const QString& path, ReportTemplate& tmpl, QStringList* dropped) {
    tmpl.clear();
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fileError(path, file.errorString());
    const QString error = parseTemplate(file.readAll(), tmpl, dropped);
    return error.isEmpty() ? QString() : fileError(path, error);
}

QByteArray templateToXml(const ReportTemplate& tmpl) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(RootElement);
    xml.writeAttribute(QStringLiteral("format"), TemplateFormatMarker);
    xml.writeAttribute(QStringLiteral("version"), QString::number(TemplateFormatVersion));
    xml.writeAttribute(QStringLiteral("printer"), tmpl.printerName);
    for (const ReportPage& page : tmpl.pages) {
        xml.writeStartElement(QStringLiteral("Page"));
        schema::writeAttributes(xml, page);
        for (const Band& band : page.bands) {
            xml.writeStartElement(QStringLiteral("Band"));
            schema::writeAttributes(xml, band);
            for (const auto& object : band.objects) {
                xml.writeStartElement(schema::elementName(object->kind()));
                schema::writeAttributes(xml, *object);
                xml.writeCharacters(schema::objectText(*object));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QString saveTemplate(const QString& path, const ReportTemplate& tmpl) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(templateToXml(tmpl)) < 0 || !file.commit())
        return QStringLiteral("报表模板“%1”无法保存：%2").arg(QFileInfo(path).fileName(), file.errorString());
    return {};
}

} // namespace report
