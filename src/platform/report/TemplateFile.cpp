#include "platform/report/TemplateFile.h"

#include "platform/office/MemoryBudget.h"
#include "platform/office/XmlProlog.h"
#include "platform/os/WholeFile.h"
#include "platform/report/TemplateSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace report {

namespace {

const QString RootElement = QStringLiteral("Report");

class TemplateReader {
public:
    TemplateReader(const QByteArray& xml, ReportTemplate& tmpl, QStringList* dropped, qint64 budget)
        : m_xml(xml), m_tmpl(tmpl), m_dropped(dropped), m_budget(budget), m_size(xml.size()) {}

    QString read() {
        // The file's bytes are held while it is read.
        if (!m_budget.charge(m_size)) {
            overBudget();
            return failure();
        }
        if (!office::readToRootElement(m_xml))
            return failure();
        const QString marker = m_xml.attributes().value(QStringLiteral("format")).toString();
        if (m_xml.name() != RootElement || marker != TemplateFormatMarker)
            return QStringLiteral("不是本程序的报表模板格式");
        const int version = m_xml.attributes().value(QStringLiteral("version")).toInt();
        if (version < 1 || version > TemplateFormatVersion)
            return QStringLiteral("模板版本 %1 不受支持").arg(version);
        m_tmpl.printerName = m_xml.attributes().value(QStringLiteral("printer")).toString();
        while (m_xml.readNextStartElement())
            m_xml.name() == QLatin1String("Page") && chargeElement() ? readPage(m_tmpl.addPage()) : drop();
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
            m_xml.name() == QLatin1String("Band") && chargeElement() ? readBand(page) : drop();
    }
    void readBand(ReportPage& page) {
        Band& band = page.addBand(BandType::MasterData, {}, 0);
        schema::readAttributes(m_xml.attributes(), band);
        while (m_xml.readNextStartElement()) {
            std::unique_ptr<ReportObject> object = schema::createObject(m_xml.name());
            if (!object || !chargeElement()) {
                drop();
                continue;
            }
            schema::readAttributes(m_xml.attributes(), *object);
            if (!schema::setObjectText(*object, m_xml.readElementText(), m_budget)) {
                overBudget();
                return;
            }
            band.add(std::move(object));
        }
    }

    // Charges the element the reader is on and its attributes; false (with the reader stopped) past the
    // budget.
    bool chargeElement() {
        qint64 bytes = 512;
        for (const QXmlStreamAttribute& a : m_xml.attributes())
            bytes += 64 + 2 * a.value().size();
        if (m_budget.charge(bytes))
            return true;
        overBudget();
        return false;
    }
    void overBudget() {
        m_xml.raiseError(QStringLiteral("模板的文字和图片超出上限（%1MB）").arg(m_budget.cap() >> 20));
    }

    // Skips an element this program does not know, noting it; nothing past an error.
    void drop() {
        if (m_xml.hasError())
            return;
        if (m_dropped)
            *m_dropped << QStringLiteral("<%1>（第 %2 行）").arg(m_xml.name()).arg(m_xml.lineNumber());
        m_xml.skipCurrentElement();
    }

    QXmlStreamReader m_xml;
    ReportTemplate& m_tmpl;
    QStringList* m_dropped;
    office::MemoryBudget m_budget;
    qint64 m_size;
};

QString fileError(const QString& path, const QString& reason) {
    return QStringLiteral("报表模板“%1”无法读取：%2").arg(QFileInfo(path).fileName(), reason);
}

// The first character that an XML file cannot hold (a control character other than tab and line breaks, a
// lone surrogate, U+FFFE or U+FFFF), as "U+000B"; "" when there is none.
QString unwritableCharacter(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair) {
            ++i;
            continue;
        }
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || QChar::isSurrogate(c) || c >= 0xFFFE)
            return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    return {};
}

// Whether the element writes into XML without an error of the writer.
template <typename Write> bool writesCleanly(Write write) {
    QByteArray scratch;
    QXmlStreamWriter xml(&scratch);
    write(xml);
    return !xml.hasError();
}

void writeObject(QXmlStreamWriter& xml, const ReportObject& object) {
    xml.writeStartElement(schema::elementName(object.kind()));
    schema::writeAttributes(xml, object);
    xml.writeCharacters(schema::objectText(object));
    xml.writeEndElement();
}

// What of the template the writer could not write, for the message of a failed save.
QString unwritablePart(const ReportTemplate& tmpl) {
    const auto withCharacter = [](const QString& what, const QString& text) {
        const QString character = unwritableCharacter(text);
        return character.isEmpty() ? what + QStringLiteral("含有不能写入模板的字符")
                                   : what + QStringLiteral("含有不能写入模板的字符 ") + character;
    };
    if (!writesCleanly([&](QXmlStreamWriter& xml) {
            xml.writeStartElement(RootElement);
            xml.writeAttribute(QStringLiteral("printer"), tmpl.printerName);
        }))
        return withCharacter(QStringLiteral("打印机名称"), tmpl.printerName);
    for (const ReportPage& page : tmpl.pages) {
        if (!writesCleanly([&](QXmlStreamWriter& xml) { schema::writeAttributes(xml, page); }))
            return withCharacter(QStringLiteral("页面“%1”的设置").arg(page.name), page.name);
        for (const Band& band : page.bands) {
            if (!writesCleanly([&](QXmlStreamWriter& xml) { schema::writeAttributes(xml, band); }))
                return withCharacter(QStringLiteral("带区“%1”的设置").arg(band.name),
                                     band.name + band.condition);
            for (const auto& object : band.objects)
                if (!writesCleanly([&](QXmlStreamWriter& xml) { writeObject(xml, *object); }))
                    return withCharacter(QStringLiteral("对象“%1”的文字").arg(object->name),
                                         object->name + object->content());
        }
    }
    return QStringLiteral("模板含有不能写入的字符");
}

} // namespace

QString parseTemplate(const QByteArray& xml, ReportTemplate& tmpl, QStringList* dropped, qint64 budget) {
    tmpl.clear();
    const QString error = TemplateReader(xml, tmpl, dropped, budget).read();
    if (!error.isEmpty())
        tmpl.clear();
    return error;
}

QString loadTemplate(const QString& path, ReportTemplate& tmpl, QStringList* dropped, qint64 budget) {
    tmpl.clear();
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fileError(path, file.errorString());
    const QString error = parseTemplate(file.readAll(), tmpl, dropped, budget);
    return error.isEmpty() ? QString() : fileError(path, error);
}

QByteArray templateToXml(const ReportTemplate& tmpl, QString* error) {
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
            for (const auto& object : band.objects)
                writeObject(xml, *object);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer drops what XML cannot hold and only says so in its error state.
    if (!xml.hasError())
        return out;
    if (error)
        *error = unwritablePart(tmpl);
    return {};
}

QString saveTemplate(const QString& path, const ReportTemplate& tmpl) {
    const QString name = QFileInfo(path).fileName();
    QString error;
    const QByteArray xml = templateToXml(tmpl, &error);
    if (xml.isEmpty())
        return QStringLiteral("报表模板“%1”无法保存：%2").arg(name, error);
    if (const QString failure = os::writeWholeFile(path, xml); !failure.isEmpty())
        return QStringLiteral("报表模板“%1”无法保存：%2").arg(name, failure);
    return {};
}

} // namespace report
