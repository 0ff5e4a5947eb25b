#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace os {

// An INI settings file read and written the way Windows profile files behave: sections and keys
// compare without regard to case, values are kept as written (commas included), and a write changes
// only its own line, leaving every other line byte for byte as it was. A file that is not UTF-8 is read
// and written as GBK (GB18030), the code page such files were saved in.
class IniFile {
public:
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A value that is not a whole number reads as the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;

    // Writes at once (the whole file is replaced only when complete). False when the file cannot be written
    // or when the section, key or value holds a line break (it would add lines of its own).
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    // Removes every line of the key from every section of that name (true when none is left). The other
    // lines stay byte for byte as they were.
    bool removeKey(const QString& section, const QString& key);
    QString errorString() const { return m_error; }

private:
    struct Line {
        QByteArray bytes; // without the line end
        QByteArray end;   // "\r\n", "\n" or "" for a last line without one
        QString text;
    };
    struct Found {
        int sectionLine = -1;
        int keyLine = -1;
        int sectionEnd = -1; // first line after the section's last key line
    };
    void load();
    bool save();
    Found find(const QString& section, const QString& key) const;

    QString m_path;
    QList<Line> m_lines;
    QByteArray m_bom;
    bool m_utf8 = true;
    QString m_error;
};

} // namespace os
