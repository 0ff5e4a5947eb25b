#include "platform/report/designer/DesignCatalog.h"

#include "platform/report/BarcodeObject.h"
#include "platform/report/CheckBoxObject.h"
#include "platform/report/LineObject.h"
#include "platform/report/PictureObject.h"
#include "platform/report/RichTextObject.h"
#include "platform/report/TemplateSchema.h"
#include "platform/report/TextObject.h"

namespace report::designer {

namespace {

const ObjectKindInfo ObjectKinds[] = {
    {ObjectKind::Text, "文本", "Memo", {30, 6}},        {ObjectKind::Line, "线条", "Line", {40, 0}},
    {ObjectKind::Picture, "图片", "Picture", {20, 20}}, {ObjectKind::Barcode, "条码", "Barcode", {50, 15}},
    {ObjectKind::RichText, "富文本", "Rich", {50, 15}}, {ObjectKind::CheckBox, "复选框", "CheckBox", {5, 5}},
};

const BandKindInfo BandKinds[] = {
    {BandType::ReportTitle, "报表标题", "ReportTitle", 20, 0},
    {BandType::PageHeader, "页眉", "PageHeader", 20, 1},
    {BandType::GroupHeader, "分组页眉", "GroupHeader", 8, 2},
    {BandType::MasterData, "主数据", "MasterData", 8, 3},
    {BandType::GroupFooter, "分组页脚", "GroupFooter", 8, 4},
    {BandType::Summary, "报表合计", "Summary", 15, 5},
    {BandType::PageFooter, "页脚", "PageFooter", 10, 6},
};

} // namespace

std::span<const ObjectKindInfo> objectKinds() {
    return ObjectKinds;
}

std::span<const BandKindInfo> bandKinds() {
    return BandKinds;
}

const ObjectKindInfo& objectKind(ObjectKind kind) {
    for (const auto& k : ObjectKinds)
        if (k.kind == kind)
            return k;
    return ObjectKinds[0];
}

const BandKindInfo& bandKind(BandType type) {
    for (const auto& k : BandKinds)
        if (k.type == type)
            return k;
    return BandKinds[3];
}

std::unique_ptr<ReportObject> newObject(ObjectKind kind) {
    std::unique_ptr<ReportObject> o = schema::createObject(schema::elementName(kind));
    o->rect = QRectF(QPointF(), objectKind(kind).size);
    if (kind == ObjectKind::Text)
        o->setContent(QStringLiteral("文本"));
    else if (kind == ObjectKind::Barcode)
        o->setContent(QStringLiteral("123456"));
    else if (kind == ObjectKind::RichText)
        o->setContent(QStringLiteral("<p>富文本</p>"));
    else if (kind == ObjectKind::CheckBox) {
        o->setContent(QStringLiteral("1"));
        o->frame.sides = Frame::All;
    }
    return o;
}

int bandInsertIndex(const std::vector<Band>& bands, BandType type) {
    // A group footer opens the footers of a new innermost group: it goes right after the data band.
    const int anchor =
        type == BandType::GroupFooter ? bandKind(BandType::MasterData).rank : bandKind(type).rank;
    int index = 0;
    for (size_t i = 0; i < bands.size(); ++i)
        if (bandKind(bands[i].type).rank <= anchor)
            index = int(i) + 1;
    return index;
}

} // namespace report::designer
