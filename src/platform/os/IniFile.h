#pragma once

#include <QString>
#include <QStringList>

namespace os {

// An INI settings file read and written the way Windows profile files behave: sections and keys
// compare without regard to case, values are kept as written (commas included), and a write changes
// only its own line, leaving the rest of the file as it was.
class IniFile {
public:
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A value that is not a whole number reads as the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;

    // Writes at once (the whole file is replaced only when complete). False when the file cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    QString errorString() const { return m_error; }

private:
    struct Found {
        int sectionLine = -1;
        int keyLine = -1;
        int sectionEnd = -1; // first line after the section's last key line
    };
    void load();
    Found find(const QString& section, const QString& key) const;

    QString m_path;
    QStringList m_lines;
    QString m_error;
};

} // namespace os
