#include "platform/os/IniFile.h"

#include <QFile>
#include <QSaveFile>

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

} // namespace

IniFile::IniFile(const QString& path) : m_path(path) {
    load();
}

void IniFile::load() {
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QString text = QString::fromUtf8(data);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = text.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.back().isEmpty())
        m_lines.removeLast();
}

IniFile::Found IniFile::find(const QString& section, const QString& key) const {
    Found found;
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (sectionName(m_lines.at(i), &name)) {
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
        if (keyValue(m_lines.at(i), &k, nullptr)) {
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
    keyValue(m_lines.at(f.keyLine), &k, &v);
    return unquote(v);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : defaultValue;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    load();
    const QString line = key + QLatin1Char('=') + value;
    const Found f = find(section, key);
    if (f.keyLine >= 0) {
        m_lines[f.keyLine] = line;
    } else if (f.sectionLine >= 0) {
        m_lines.insert(f.sectionEnd, line);
    } else {
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
    }
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) {
        m_error = out.errorString();
        return false;
    }
    out.write((m_lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
    if (!out.commit()) {
        m_error = out.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

} // namespace os
