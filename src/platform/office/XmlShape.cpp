#include "platform/office/XmlShape.h"

namespace office {

namespace {

// The index just past `end` from `from` on, or -1.
qsizetype after(QByteArrayView xml, qsizetype from, QByteArrayView end) {
    const qsizetype at = xml.indexOf(end, from);
    return at < 0 ? -1 : at + end.size();
}

QString tooDeep() {
    return QStringLiteral("文件已损坏或不是有效的Excel工作簿（XML元素嵌套超过%1层）").arg(MaxXmlDepth);
}

QString tooManyAttributes() {
    return QStringLiteral("文件已损坏或不是有效的Excel工作簿（一个XML元素的属性超过%1个）")
        .arg(MaxXmlAttributes);
}

} // namespace

QString checkXmlShape(QByteArrayView xml) {
    const qsizetype size = xml.size();
    int depth = 0;
    for (qsizetype at = xml.indexOf('<'); at >= 0 && at + 1 < size; at = xml.indexOf('<', at)) {
        const QByteArrayView rest = xml.sliced(at);
        if (rest[1] == '/') {
            --depth;
            at = after(xml, at, ">");
        } else if (rest[1] == '?') {
            at = after(xml, at + 2, "?>");
        } else if (rest.startsWith("<!--")) {
            at = after(xml, at + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            at = after(xml, at + 9, "]]>");
        } else if (rest[1] == '!') {
            at = after(xml, at, ">"); // a declaration: the reader refuses a document type
        } else {
            // A start tag: each attribute has one quoted value, and a '>' inside one ends nothing.
            int attributes = 0;
            char quote = 0;
            qsizetype end = at + 1;
            for (; end < size; ++end) {
                const char c = xml[end];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                    if (++attributes > MaxXmlAttributes)
                        return tooManyAttributes();
                } else if (c == '>') {
                    break;
                }
            }
            if (end >= size)
                break;
            if (xml[end - 1] != '/' && ++depth > MaxXmlDepth)
                return tooDeep();
            at = end + 1;
        }
        if (at < 0)
            break;
    }
    return {};
}

} // namespace office
