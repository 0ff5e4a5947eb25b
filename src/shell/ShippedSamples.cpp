#include "shell/ShippedSamples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

QByteArray resource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

SampleForms ShippedSampleForms(const QString& folder, const QString& file) {
    SampleForms forms;
    forms.current = resource(folder + u'/' + file);
    if (forms.current.isEmpty())
        return {};
    const QFileInfo name(file);
    const QString prefix = name.completeBaseName() + u'.', suffix = u'.' + name.suffix();
    std::map<int, QString> numbered;
    for (const QString& entry : QDir(folder + QStringLiteral("/earlier")).entryList(QDir::Files)) {
        if (!entry.startsWith(prefix) || !entry.endsWith(suffix))
            continue;
        bool ok = false;
        const int n = entry.mid(prefix.size(), entry.size() - prefix.size() - suffix.size()).toInt(&ok);
        if (ok && n > 0)
            numbered[n] = entry;
    }
    for (const auto& [n, entry] : numbered)
        forms.shipped << resource(folder + QStringLiteral("/earlier/") + entry);
    return forms;
}

bool IsEarlierForm(const QByteArray& copyContent, const SampleForms& forms,
                   const std::function<QByteArray(const QByteArray&)>& content) {
    if (forms.current.isEmpty() || copyContent == content(forms.current))
        return false;
    for (const QByteArray& form : forms.shipped)
        if (copyContent == content(form))
            return true;
    return false;
}
