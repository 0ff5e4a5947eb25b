#include "platform/db/Statement.h"

#include "platform/db/DbError.h"
#include "platform/db/Utf8Text.h"

#include <QDate>
#include <QDateTime>
#include <sqlite3.h>
#include <utility>

namespace db {

namespace {

// True when the text after a statement holds nothing but blanks, comments and semicolons.
bool onlyEmptyStatements(sqlite3* db, const char* tail, const char* end) {
    while (tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* after = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &next, &after);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next || after == tail)
            return rc == SQLITE_OK && !next;
        tail = after;
    }
    return true;
}

} // namespace

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql) {
    const QByteArray utf8 = utf8FromText(sql);
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, &tail) != SQLITE_OK)
        fail();
    // A second statement would not run: the text is refused rather than cut.
    if (!onlyEmptyStatements(m_db, tail, utf8.constData() + utf8.size())) {
        sqlite3_finalize(std::exchange(m_stmt, nullptr));
        throw DbError(QStringLiteral("一次只能执行一条语句：") + sql);
    }
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)), m_sql(std::move(other.m_sql)),
      m_texts(std::move(other.m_texts)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_sql = std::move(other.m_sql);
        m_texts = std::move(other.m_texts);
    }
    return *this;
}

void Statement::fail() const {
    throw DbError::lastOf(m_db);
}

Statement& Statement::bind(int index, const QVariant& v) {
    int rc = SQLITE_OK;
    if (!m_stmt)
        fail();
    if (v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case QMetaType::QDate: {
            const QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString:
            if (static_cast<const QString*>(v.constData())->isEmpty()) {
                rc = sqlite3_bind_text(m_stmt, index, "", 0, SQLITE_STATIC);
                break;
            }
            [[fallthrough]];
        default: {
            // Kept until the bindings are cleared, so that SQLite need not copy the text.
            QByteArray t = utf8FromText(v.toString());
            rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_STATIC);
            m_texts.push_back(std::move(t));
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail();
    return *this;
}

Statement& Statement::bindAll(const QVariantList& values) {
    if (m_stmt && sqlite3_bind_parameter_count(m_stmt) != values.size())
        throw DbError(QStringLiteral("参数个数不符：需要%1个，给出%2个")
                          .arg(sqlite3_bind_parameter_count(m_stmt))
                          .arg(values.size()));
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail();
}

int Statement::execute() {
    while (step()) {
    }
    return sqlite3_changes(m_db);
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_texts.clear();
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

static QString utf8OrEmpty(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

QString Statement::columnName(int i) const {
    return utf8OrEmpty(sqlite3_column_name(m_stmt, i));
}
QString Statement::columnDeclType(int i) const {
    return utf8OrEmpty(sqlite3_column_decltype(m_stmt, i));
}
QString Statement::columnTable(int i) const {
    return utf8OrEmpty(sqlite3_column_table_name(m_stmt, i));
}
QString Statement::columnOrigin(int i) const {
    return utf8OrEmpty(sqlite3_column_origin_name(m_stmt, i));
}
bool Statement::isNull(int i) const {
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}
int Statement::type(int i) const {
    return sqlite3_column_type(m_stmt, i);
}
qint64 Statement::int64(int i) const {
    return sqlite3_column_int64(m_stmt, i);
}
double Statement::number(int i) const {
    return sqlite3_column_double(m_stmt, i);
}

QString Statement::text(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return p ? textFromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}

QVariant Statement::value(int i) const {
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(int64(i)));
    case SQLITE_FLOAT:
        return QVariant(number(i));
    case SQLITE_TEXT:
        return QVariant(text(i));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
        return QVariant(QByteArray(p, sqlite3_column_bytes(m_stmt, i)));
    }
    default:
        return {};
    }
}

} // namespace db
