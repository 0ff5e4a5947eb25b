#include "platform/report/PageGrid.h"

#include "platform/report/ShownNumber.h"
#include "platform/report/TextObject.h"

#include <QTextDocumentFragment>

#include <algorithm>

namespace report {

namespace {

// Edges closer than this are one grid line.
constexpr double EdgeTolerance = 0.5; // millimetres
constexpr double PixelsPerMm = 96 / 25.4;

std::vector<double> gridLines(std::vector<double> edges) {
    std::sort(edges.begin(), edges.end());
    std::vector<double> lines;
    for (double e : edges)
        if (lines.empty() || e - lines.back() > EdgeTolerance)
            lines.push_back(e);
    return lines;
}

// The grid line nearest to the edge.
int lineIndex(const std::vector<double>& lines, double edge) {
    const auto it = std::lower_bound(lines.begin(), lines.end(), edge - EdgeTolerance);
    const int i = int(it - lines.begin());
    return std::min(i, int(lines.size()) - 1);
}

std::optional<DisplayFormat> textFormat(const PreparedItem& item) {
    if (item.object->kind() != ObjectKind::Text)
        return {};
    return static_cast<const TextObject&>(*item.object).format;
}

QString itemText(const PreparedItem& item) {
    switch (item.object->kind()) {
    case ObjectKind::Text:
        return item.content;
    case ObjectKind::RichText:
        return QTextDocumentFragment::fromHtml(item.content).toPlainText();
    default:
        return {};
    }
}

} // namespace

PageGrid::PageGrid(const PreparedReport& report) {
    collect(report);
    place();
}

void PageGrid::collect(const PreparedReport& report) {
    double top = 0;
    std::vector<double> columns, rows;
    for (const PreparedPage& page : report.pages) {
        for (const PreparedItem& item : page.items) {
            const QString text = itemText(item);
            if (text.trimmed().isEmpty() || item.rect.width() <= 0 || item.rect.height() <= 0)
                continue;
            const QRectF r = item.rect.translated(0, top);
            m_placed.push_back({r, text, textFormat(item)});
            columns.insert(columns.end(), {r.left(), r.right()});
            rows.insert(rows.end(), {r.top(), r.bottom()});
        }
        top += page.size().height();
    }
    m_columnEdges = gridLines(columns);
    m_rowEdges = gridLines(rows);
    if (m_columnEdges.size() < 2)
        m_columnEdges.clear();
    if (m_rowEdges.size() < 2)
        m_rowEdges.clear();
}

void PageGrid::place() {
    const int rows = std::max(0, rowCount()), columns = std::max(0, columnCount());
    m_cells.assign(size_t(rows) * columns, office::Cell::empty());
    m_taken.assign(m_cells.size(), false);
    if (!rows || !columns)
        return;
    std::stable_sort(m_placed.begin(), m_placed.end(), [](const Placed& a, const Placed& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    const auto at = [&](int r, int c) { return size_t(r) * columns + c; };
    for (const Placed& p : m_placed) {
        const int r0 = std::min(lineIndex(m_rowEdges, p.rect.top()), rows - 1);
        const int c0 = std::min(lineIndex(m_columnEdges, p.rect.left()), columns - 1);
        const int r1 = std::max(r0, lineIndex(m_rowEdges, p.rect.bottom()) - 1);
        const int c1 = std::max(c0, lineIndex(m_columnEdges, p.rect.right()) - 1);
        if (m_taken[at(r0, c0)]) {
            office::Cell& held = m_cells[at(r0, c0)];
            held = office::Cell::fromText(held.text +
                                          (held.text.isEmpty() ? QString() : QStringLiteral(" ")) + p.text);
            continue;
        }
        bool free = true;
        for (int r = r0; r <= r1 && free; ++r)
            for (int c = c0; c <= c1 && free; ++c)
                free = !m_taken[at(r, c)];
        const int lastRow = free ? r1 : r0, lastColumn = free ? c1 : c0;
        for (int r = r0; r <= lastRow; ++r)
            for (int c = c0; c <= lastColumn; ++c)
                m_taken[at(r, c)] = true;
        const std::optional<office::Cell> number = p.format ? shownNumber(p.text, *p.format) : std::nullopt;
        m_cells[at(r0, c0)] = number ? *number : office::Cell::fromText(p.text);
        if (lastRow > r0 || lastColumn > c0)
            m_merges.append({r0, lastRow, c0, lastColumn});
    }
}

int PageGrid::columnWidth(int column) const {
    return std::max(
        1, qRound((m_columnEdges[size_t(column) + 1] - m_columnEdges[size_t(column)]) * PixelsPerMm));
}

int PageGrid::rowHeight(int row) const {
    return std::max(1, qRound((m_rowEdges[size_t(row) + 1] - m_rowEdges[size_t(row)]) * PixelsPerMm));
}

office::Cell PageGrid::cell(int row, int column) const {
    return m_cells[size_t(row) * columnCount() + column];
}

} // namespace report
