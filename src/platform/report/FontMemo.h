#pragma once

#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <optional>

namespace report {

// What laying a text out with a font gave, kept for every report the program prepares and exports: reports
// lay out the same names, units and headings again and again. Any thread may use it. It is forgotten when the
// fonts change, and all at once when it grows too large.
template <typename Value> class FontMemo {
public:
    FontMemo() {
        if (!qGuiApp)
            return;
        m_watch.moveToThread(qGuiApp->thread());
        QObject::connect(
            qGuiApp, &QGuiApplication::fontDatabaseChanged, &m_watch, [this] { clear(); },
            Qt::DirectConnection);
    }

    // `font` names the font and whatever else the layout depended on.
    std::optional<Value> find(const QString& font, const QString& text) const {
        const QMutexLocker lock(&m_mutex);
        const auto texts = m_texts.constFind(font);
        if (texts == m_texts.cend())
            return std::nullopt;
        const auto it = texts->constFind(text);
        return it == texts->cend() ? std::nullopt : std::optional<Value>(*it);
    }

    void insert(const QString& font, const QString& text, Value value) {
        const QMutexLocker lock(&m_mutex);
        if (++m_count > MaxTexts) {
            m_texts.clear();
            m_count = 1;
        }
        m_texts[font].insert(text, std::move(value));
    }

    void clear() {
        const QMutexLocker lock(&m_mutex);
        m_texts.clear();
        m_count = 0;
    }

private:
    static constexpr qsizetype MaxTexts = 50000;
    mutable QMutex m_mutex;
    QHash<QString, QHash<QString, Value>> m_texts;
    qsizetype m_count = 0;
    QObject m_watch; // ends the watch on the fonts with the memo
};

} // namespace report
