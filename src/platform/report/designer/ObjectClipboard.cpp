#include "platform/report/designer/ObjectClipboard.h"

#include "platform/report/TemplateFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace report::designer::clipboard {

void put(const QList<ReportObject*>& objects) {
    ReportTemplate holder;
    Band& band = holder.addPage().addBand(BandType::MasterData, {}, 0);
    for (const ReportObject* o : objects)
        band.add(o->clone());
    auto* mime = new QMimeData;
    mime->setData(MimeType, templateToXml(holder));
    QGuiApplication::clipboard()->setMimeData(mime);
}

std::vector<std::unique_ptr<ReportObject>> take() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ReportTemplate holder;
    if (!mime || !mime->hasFormat(MimeType) || !parseTemplate(mime->data(MimeType), holder).isEmpty() ||
        holder.isEmpty() || holder.pages.front().bands.empty())
        return {};
    return std::move(holder.pages.front().bands.front().objects);
}

bool hasObjects() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(MimeType);
}

} // namespace report::designer::clipboard
