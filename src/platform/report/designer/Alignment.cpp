#include "platform/report/designer/Alignment.h"

namespace report::designer {

namespace {

const ArrangementInfo Arrangements[] = {
    {Arrangement::Left, "左对齐"},          {Arrangement::Right, "右对齐"},
    {Arrangement::Top, "顶端对齐"},         {Arrangement::Bottom, "底端对齐"},
    {Arrangement::CenterH, "水平居中对齐"}, {Arrangement::CenterV, "垂直居中对齐"},
    {Arrangement::SameWidth, "同宽"},       {Arrangement::SameHeight, "同高"},
    {Arrangement::SameSize, "同大小"},
};

} // namespace

std::span<const ArrangementInfo> arrangements() {
    return Arrangements;
}

QRectF arranged(Arrangement how, const QRectF& r, const QRectF& ref) {
    QRectF out = r;
    switch (how) {
    case Arrangement::Left:
        out.moveLeft(ref.left());
        break;
    case Arrangement::Right:
        out.moveRight(ref.right());
        break;
    case Arrangement::Top:
        out.moveTop(ref.top());
        break;
    case Arrangement::Bottom:
        out.moveBottom(ref.bottom());
        break;
    case Arrangement::CenterH:
        out.moveLeft(ref.center().x() - r.width() / 2);
        break;
    case Arrangement::CenterV:
        out.moveTop(ref.center().y() - r.height() / 2);
        break;
    case Arrangement::SameWidth:
        out.setWidth(ref.width());
        break;
    case Arrangement::SameHeight:
        out.setHeight(ref.height());
        break;
    case Arrangement::SameSize:
        out.setSize(ref.size());
        break;
    }
    return out;
}

} // namespace report::designer
