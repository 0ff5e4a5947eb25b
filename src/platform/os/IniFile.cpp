#include "platform/os/IniFile.h"

#include "platform/os/WholeFile.h"

#include <QFile>
#include <QStringDecoder>
#include <iconv.h>

namespace os {

namespace {

bool sectionName(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool keyValue(const QString& line, QString* key, QString* value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

// Surrounding quotes are not part of the value, as with the Windows readers.
QString unquote(const QString& v) {
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// Files that are not UTF-8 are in the Chinese ANSI code page GBK, read and written as GB18030 (which holds
// GBK with the same bytes) by the C library's converter.
const char* const AnsiCodePage = "GB18030";

bool convert(const char* from, const char* to, const QByteArray& in, QByteArray* out) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    out->resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out->data();
    size_t dstLeft = size_t(out->size());
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0 &&
                    iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    iconv_close(cd);
    out->resize(out->size() - qsizetype(dstLeft));
    return ok;
}

bool isUtf8(const QByteArray& data) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    return !decoder.hasError();
}

QString decoded(const QByteArray& bytes, bool utf8) {
    QByteArray converted;
    if (utf8 || !convert(AnsiCodePage, "UTF-8", bytes, &converted))
        return QString::fromUtf8(bytes);
    return QString::fromUtf8(converted);
}

// False for a text the file's encoding cannot hold.
bool encoded(const QString& text, bool utf8, QByteArray* out) {
    if (!QStringView(text).isValidUtf16())
        return false;
    *out = text.toUtf8();
    return utf8 || convert("UTF-8", AnsiCodePage, QByteArray(*out), out);
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path) {
    load();
}

void IniFile::load() {
    m_lines.clear();
    m_bom.clear();
    m_utf8 = true;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF")) {
        m_bom = data.left(3);
        data.remove(0, 3);
    }
    m_utf8 = isUtf8(data);
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype next = data.indexOf('\n', start);
        Line line;
        if (next < 0) {
            next = data.size();
        } else {
            line.end = QByteArrayLiteral("\n");
            if (next > start && data.at(next - 1) == '\r') {
                line.end = QByteArrayLiteral("\r\n");
                --next;
            }
        }
        line.bytes = data.mid(start, next - start);
        line.text = decoded(line.bytes, m_utf8);
        start = next + line.end.size();
        m_lines << line;
    }
}

IniFile::Found IniFile::find(const QString& section, const QString& key) const {
    Found found;
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (sectionName(m_lines.at(i).text, &name)) {
            if (found.sectionLine >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                found.sectionLine = i;
                found.sectionEnd = i + 1;
            }
            continue;
        }
        if (found.sectionLine < 0)
            continue;
        QString k;
        if (keyValue(m_lines.at(i).text, &k, nullptr)) {
            found.sectionEnd = i + 1;
            if (found.keyLine < 0 && k.compare(key, Qt::CaseInsensitive) == 0)
                found.keyLine = i;
        }
    }
    return found;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return find(section, key).keyLine >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Found f = find(section, key);
    if (f.keyLine < 0)
        return defaultValue;
    QString k, v;
    keyValue(m_lines.at(f.keyLine).text, &k, &v);
    return unquote(v);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : defaultValue;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) {
        m_error = QStringLiteral("设置的节、键和值不能包含换行符");
        return false;
    }
    load();
    const QByteArray end =
        m_lines.isEmpty() || m_lines.first().end.isEmpty() ? QByteArrayLiteral("\r\n") : m_lines.first().end;
    Line line{{}, end, key + QLatin1Char('=') + value};
    Line header{{}, end, QLatin1Char('[') + section + QLatin1Char(']')};
    if (!encoded(line.text, m_utf8, &line.bytes) || !encoded(header.text, m_utf8, &header.bytes)) {
        m_error = QStringLiteral("设置含有无法写入配置文件的字符");
        return false;
    }
    const Found f = find(section, key);
    if (f.keyLine >= 0) {
        m_lines[f.keyLine].bytes = line.bytes;
        m_lines[f.keyLine].text = line.text;
    } else {
        if (!m_lines.isEmpty() && m_lines.last().end.isEmpty())
            m_lines.last().end = line.end;
        if (f.sectionLine >= 0)
            m_lines.insert(f.sectionEnd, line);
        else
            m_lines << header << line;
    }
    return save();
}

bool IniFile::removeKey(const QString& section, const QString& key) {
    load();
    bool inSection = false;
    bool removed = false;
    for (qsizetype i = 0; i < m_lines.size();) {
        QString name, k;
        if (sectionName(m_lines.at(i).text, &name))
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
        else if (inSection && keyValue(m_lines.at(i).text, &k, nullptr) &&
                 k.compare(key, Qt::CaseInsensitive) == 0) {
            m_lines.removeAt(i);
            removed = true;
            continue;
        }
        ++i;
    }
    if (!removed) {
        m_error.clear();
        return true;
    }
    return save();
}

bool IniFile::save() {
    QByteArray data = m_bom;
    for (const Line& l : std::as_const(m_lines))
        data += l.bytes + l.end;
    m_error = writeWholeFile(m_path, data);
    return m_error.isEmpty();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

} // namespace os
