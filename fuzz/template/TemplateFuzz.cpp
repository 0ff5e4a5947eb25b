// The template reader on any bytes, with a small budget; a template that reads writes and reads back alike.
#include "platform/report/ReportTemplate.h"
#include "platform/report/TemplateFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    report::ReportTemplate tmpl;
    QStringList dropped;
    if (!report::parseTemplate(xml, tmpl, &dropped, 32 << 20).isEmpty())
        return 0;
    const QByteArray written = report::templateToXml(tmpl);
    if (written.isEmpty())
        return 0;
    report::ReportTemplate reread;
    if (!report::parseTemplate(written, reread).isEmpty())
        abort();
    if (report::templateToXml(reread) != written)
        abort();
    return 0;
}
