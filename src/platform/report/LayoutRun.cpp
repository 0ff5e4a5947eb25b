#include "platform/report/LayoutRun.h"

#include "platform/report/CheckBoxObject.h"
#include "platform/report/TextMetrics.h"
#include "platform/report/Value.h"

#include <QDate>

namespace report {

namespace {

constexpr double Epsilon = 1e-6;

using Object = CompiledReport::Object;

bool growsWithText(const Object& o) {
    return o.object->kind() == ObjectKind::Text &&
           static_cast<const TextObject&>(*o.object).stretch == StretchMode::Actual;
}

} // namespace

LayoutRun::LayoutRun(const CompiledReport& report, const QList<const DataSet*>& dataSets,
                     const FunctionRegistry& functions, int totalPages, PreparedReport& out,
                     TextMeasure& measure, Mode mode)
    : m_report(report), m_dataSets(dataSets), m_functions(functions), m_totalPages(totalPages), m_out(out),
      m_measure(measure), m_counting(mode == Mode::Count), m_firstPage(out.pages.size()) {
    m_state.aggregates.resize(report.aggregates().size());
}

int LayoutRun::run() {
    for (const CompiledReport::Page& page : m_report.pages()) {
        m_page = &page;
        startPage(true);
        for (const Section& section : page.sections)
            printSection(section);
        for (const Band* summary : page.summaries)
            printBand(*summary);
        finishPage();
    }
    return int(m_out.pages.size() - m_firstPage);
}

// --- evaluation ---

const DataSet* LayoutRun::dataSet(const QString& name) const {
    const auto known = m_dataSetCache.constFind(name);
    if (known != m_dataSetCache.constEnd())
        return *known;
    const auto it = std::find_if(m_dataSets.begin(), m_dataSets.end(), [&](const DataSet* d) {
        return d->userName().compare(name, Qt::CaseInsensitive) == 0;
    });
    return *m_dataSetCache.insert(name, it == m_dataSets.end() ? nullptr : *it);
}

QVariant LayoutRun::field(const QString& dataSetName, const QString& fieldName) const {
    auto& fields = m_fieldCache[dataSetName];
    auto it = fields.constFind(fieldName);
    if (it == fields.constEnd()) {
        const DataSet* d = dataSet(dataSetName);
        it = fields.insert(fieldName, {d, d ? d->fieldIndex(fieldName) : -1});
    }
    const auto [d, index] = *it;
    return d ? d->value(m_rows.value(d, 0), index) : QVariant();
}

QVariant LayoutRun::variable(const QString& name) const {
    const auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("Page") || is("Page#"))
        return m_state.pageNumber;
    if (is("TotalPages") || is("TotalPages#"))
        return m_totalPages;
    if (is("Line"))
        return m_state.line;
    if (is("Line#"))
        return m_state.lineTotal;
    if (is("Date"))
        return QDate::currentDate();
    if (is("Time"))
        return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    return {};
}

QVariant LayoutRun::call(const QString& name, const QVariantList& args) const {
    return m_functions.call(name, args);
}

QVariant LayoutRun::aggregate(int index) const {
    if (index < 0 || index >= int(m_state.aggregates.size()))
        return {};
    const AggregateValue& v = m_state.aggregates[index];
    switch (m_report.aggregates()[index].kind) {
    case AggregateKind::Sum:
        return v.sum;
    case AggregateKind::Count:
        return v.count;
    case AggregateKind::Avg:
        return v.count ? v.sum / v.count : 0.0;
    case AggregateKind::Min:
        return v.min;
    case AggregateKind::Max:
        return v.max;
    }
    return {};
}

QString LayoutRun::fillObject(const Object& o) const {
    switch (o.object->kind()) {
    case ObjectKind::Text:
        return o.content.fill(*this, static_cast<const TextObject&>(*o.object).format);
    case ObjectKind::RichText:
        return o.content.fill(*this, {}, [](const QString& v) { return v.toHtmlEscaped(); });
    case ObjectKind::Barcode:
        return value::toText(o.content.value(*this));
    case ObjectKind::CheckBox:
        return value::toBool(o.content.value(*this)) ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return {};
    }
}

double LayoutRun::objectHeight(const Object& o, const QString& content, double bandHeight) const {
    const double height = o.object->rect.height();
    if (o.object->kind() != ObjectKind::Text)
        return height;
    const auto& text = static_cast<const TextObject&>(*o.object);
    if (text.stretch == StretchMode::Actual)
        return std::max(height, m_measure.height(text, content));
    if (text.stretch == StretchMode::Max)
        return std::max(height, bandHeight - text.rect.top());
    return height;
}

LayoutRun::FilledBand LayoutRun::fill(const Band& band) const {
    FilledBand f;
    f.height = band.properties.height;
    const size_t count = band.objects.size();
    f.contents.resize(count);
    f.heights.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Object& o = band.objects[i];
        const bool stretchesBand = band.properties.stretch && o.object->visible;
        if (m_counting && !(stretchesBand && growsWithText(o)))
            continue;
        if (o.object->visible)
            f.contents[i] = fillObject(o);
        f.heights[i] = objectHeight(o, f.contents[i], 0);
        if (stretchesBand)
            f.height = std::max(f.height, o.object->rect.top() + f.heights[i]);
    }
    if (m_counting)
        return f;
    for (size_t i = 0; i < count; ++i)
        f.heights[i] = std::max(f.heights[i], objectHeight(band.objects[i], f.contents[i], f.height));
    return f;
}

void LayoutRun::place(const Band& band, const FilledBand& filled, double top) {
    if (m_counting)
        return;
    PreparedPage& page = m_out.pages.back();
    for (size_t i = 0; i < band.objects.size(); ++i) {
        const Object& o = band.objects[i];
        if (!o.object->visible)
            continue;
        QRectF r = o.object->rect.translated(m_page->margins.left(), top);
        r.setHeight(filled.heights[i]);
        std::shared_ptr<const ReportObject> drawn = o.object;
        if (o.object->kind() == ObjectKind::Text)
            if (auto fitted =
                    m_measure.fittedNumber(static_cast<const TextObject&>(*o.object), filled.contents[i]))
                drawn = std::move(fitted);
        page.items.push_back({std::move(drawn), r, filled.contents[i]});
    }
}

// --- pages ---

void LayoutRun::startPage(bool withTitles) {
    m_out.pages.push_back({m_page->paperSize, m_page->orientation, {}});
    ++m_state.pageNumber;
    resetAggregates(CompiledReport::Reset::EachPage);
    m_state.y = m_page->margins.top();
    double footers = 0;
    for (const Band* f : m_page->pageFooters)
        footers += f->properties.height;
    const double paperHeight = m_out.pages.back().size().height();
    m_state.bottom = paperHeight - m_page->margins.bottom() - footers;
    if (withTitles)
        for (const Band* t : m_page->titles)
            printStacked(*t);
    for (const Band* h : m_page->pageHeaders)
        printStacked(*h);
    m_state.contentTop = m_state.y;
}

void LayoutRun::finishPage() {
    double y = m_state.bottom;
    for (const Band* f : m_page->pageFooters) {
        FilledBand filled = fill(*f);
        filled.height = f->properties.height;
        place(*f, filled, y);
        y += filled.height;
    }
}

void LayoutRun::newPage() {
    finishPage();
    startPage(false);
}

// A band placed where the last one ended, without a page break.
void LayoutRun::printStacked(const Band& band) {
    const FilledBand filled = fill(band);
    place(band, filled, m_state.y);
    m_state.y += filled.height;
}

void LayoutRun::printBand(const Band& band) {
    const bool pageUsed = m_state.y > m_state.contentTop + Epsilon;
    if (band.properties.startNewPage && pageUsed)
        newPage();
    FilledBand filled = fill(band);
    if (m_state.y + filled.height > m_state.bottom + Epsilon && m_state.y > m_state.contentTop + Epsilon) {
        newPage();
        filled = fill(band);
    }
    place(band, filled, m_state.y);
    m_state.y += filled.height;
}

// --- data ---

int LayoutRun::rowCount(const Band& master) const {
    if (master.properties.dataSet.isEmpty())
        return 1;
    const DataSet* d = dataSet(master.properties.dataSet);
    return d ? d->rowCount() : 0;
}

void LayoutRun::setRow(const Band& master, int row) {
    if (const DataSet* d = dataSet(master.properties.dataSet))
        m_rows[d] = row;
}

void LayoutRun::printSection(const Section& section) {
    const int rows = rowCount(*section.master);
    if (rows == 0)
        return;
    std::vector<QStringList> keys(section.groups.size());
    for (int r = 0; r < rows; ++r) {
        setRow(*section.master, r);
        for (size_t g = 0; g < section.groups.size(); ++g) {
            const auto& condition = section.groups[g].condition;
            keys[g].append(condition ? value::toText(condition->evaluate(*this)) : QString());
        }
    }
    m_state.line = 0;
    m_state.lineTotal = 0;
    keepTogether(section.master->properties.keepTogether, [&] { printLevel(section, 0, 0, rows, keys); });
}

void LayoutRun::printLevel(const Section& section, size_t level, int begin, int end,
                           const std::vector<QStringList>& keys) {
    if (level == section.groups.size()) {
        for (int r = begin; r < end; ++r)
            printRow(section, r);
        return;
    }
    const CompiledReport::Group& group = section.groups[level];
    for (int r = begin; r < end;) {
        int e = r + 1;
        while (e < end && keys[level][e] == keys[level][r])
            ++e;
        keepTogether(group.header->properties.keepTogether, [&] {
            setRow(*section.master, r);
            resetAggregates(CompiledReport::Reset::EachGroup, group.header);
            if (level + 1 == section.groups.size())
                m_state.line = 0;
            printBand(*group.header);
            printLevel(section, level + 1, r, e, keys);
            setRow(*section.master, e - 1);
            if (group.footer)
                printBand(*group.footer);
        });
        r = e;
    }
}

void LayoutRun::printRow(const Section& section, int row) {
    setRow(*section.master, row);
    ++m_state.line;
    ++m_state.lineTotal;
    accumulate(section.master, false);
    printBand(*section.master);
    accumulate(section.master, true);
}

// Lays the body out; when that cut it by a page break although it began below the top of a page, the body
// is taken back and laid out again from the top of a fresh page.
template <typename Body> void LayoutRun::keepTogether(bool on, Body&& body) {
    if (!on) {
        body();
        return;
    }
    const Checkpoint cp{m_state, m_out.pages.size(), m_out.pages.back().items.size()};
    body();
    if (m_out.pages.size() == cp.pages || cp.state.y <= cp.state.contentTop + Epsilon)
        return;
    m_out.pages.resize(cp.pages);
    m_out.pages.back().items.resize(cp.items);
    m_state = cp.state;
    newPage();
    body();
}

// --- aggregates ---

void LayoutRun::accumulate(const Band* master, bool pageScope) {
    const auto& all = m_report.aggregates();
    for (size_t i = 0; i < all.size(); ++i) {
        const CompiledReport::Aggregate& a = all[i];
        if (a.source != master || (a.reset == CompiledReport::Reset::EachPage) != pageScope)
            continue;
        const QVariant v = a.argument->evaluate(*this);
        AggregateValue& acc = m_state.aggregates[i];
        ++acc.count;
        // Each kind keeps what it gives.
        if (a.kind == AggregateKind::Sum || a.kind == AggregateKind::Avg)
            acc.sum += value::toNumber(v);
        if (v.isNull())
            continue;
        if (a.kind == AggregateKind::Min && (acc.min.isNull() || value::compare(v, acc.min) < 0))
            acc.min = v;
        if (a.kind == AggregateKind::Max && (acc.max.isNull() || value::compare(v, acc.max) > 0))
            acc.max = v;
    }
}

void LayoutRun::resetAggregates(CompiledReport::Reset reset, const Band* group) {
    const auto& all = m_report.aggregates();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].reset == reset && all[i].group == group)
            m_state.aggregates[i] = {};
}

} // namespace report
