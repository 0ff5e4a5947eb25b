#include "platform/report/designer/DesignDocument.h"

#include "platform/report/TemplateFile.h"
#include "platform/report/designer/DesignCatalog.h"
#include "platform/report/designer/DesignCommands.h"
#include "platform/report/designer/TemplateRepair.h"

namespace report::designer {

BandProperties BandProperties::of(const Band& b) {
    return {b.type, b.name, b.height, b.stretch, b.keepTogether, b.startNewPage, b.dataSet, b.condition};
}

void BandProperties::applyTo(Band& b) const {
    b.type = type;
    b.name = name;
    b.height = height;
    b.stretch = stretch;
    b.keepTogether = keepTogether;
    b.startNewPage = startNewPage;
    b.dataSet = dataSet;
    b.condition = condition;
}

PageProperties PageProperties::of(const ReportPage& p) {
    return {p.name, p.paperSize, p.orientation, p.margins};
}

void PageProperties::applyTo(ReportPage& p) const {
    p.name = name;
    p.paperSize = paperSize;
    p.orientation = orientation;
    p.margins = margins;
}

DesignDocument::DesignDocument(QObject* parent) : QObject(parent) {
    ensurePage();
}

void DesignDocument::ensurePage() {
    if (m_template.isEmpty())
        m_template.addPage();
}

QString DesignDocument::load(const QString& path, QStringList* notes) {
    m_path = path;
    m_selection.clear();
    m_selectedBand = -1;
    m_page = 0;
    m_undo.clear();
    QStringList dropped;
    const QString error = loadTemplate(path, m_template, &dropped);
    if (error.isEmpty() && notes) {
        for (const QString& d : dropped)
            *notes << QStringLiteral("未知的元素 %1 已略去").arg(d);
        *notes << repairTemplate(m_template);
    } else if (error.isEmpty()) {
        repairTemplate(m_template);
    }
    ensurePage();
    emit pageChanged();
    emit structureChanged();
    emit selectionChanged();
    return error;
}

QString DesignDocument::save() {
    const QString error = saveTemplate(m_path, m_template);
    if (error.isEmpty())
        m_undo.setClean();
    return error;
}

void DesignDocument::setCurrentPage(int index) {
    if (index < 0 || index >= int(m_template.pages.size()) || index == m_page)
        return;
    showPage(index);
}

QSizeF DesignDocument::printableSize() const {
    const ReportPage& p = page();
    const QSizeF paper = p.orientedSize();
    return {paper.width() - p.margins.left() - p.margins.right(),
            paper.height() - p.margins.top() - p.margins.bottom()};
}

ObjectPlace DesignDocument::placeOf(const ReportObject* object) const {
    for (size_t p = 0; p < m_template.pages.size(); ++p) {
        const auto& bands = m_template.pages[p].bands;
        for (size_t b = 0; b < bands.size(); ++b)
            for (size_t i = 0; i < bands[b].objects.size(); ++i)
                if (bands[b].objects[i].get() == object)
                    return {int(p), int(b), int(i)};
    }
    return {};
}

void DesignDocument::setSelection(const QList<ReportObject*>& objects) {
    if (objects == m_selection && m_selectedBand < 0)
        return;
    m_selection = objects;
    m_selectedBand = -1;
    emit selectionChanged();
}

void DesignDocument::selectBand(int index) {
    if (index == m_selectedBand && m_selection.isEmpty())
        return;
    m_selection.clear();
    m_selectedBand = index;
    emit selectionChanged();
}

void DesignDocument::changeObjects(const QString& label, const QList<ReportObject*>& objects,
                                   const std::function<void(ReportObject&)>& change, int mergeId) {
    std::vector<ObjectStateCommand::Entry> entries;
    for (ReportObject* o : objects) {
        std::unique_ptr<ReportObject> after = o->clone();
        change(*after);
        entries.push_back({o, o->clone(), std::move(after)});
    }
    if (!entries.empty())
        m_undo.push(new ObjectStateCommand(*this, label, std::move(entries), mergeId));
}

void DesignDocument::commitDrag(const QString& label, std::vector<DraggedObject> objects) {
    auto* macro = new QUndoCommand(label);
    std::vector<ObjectStateCommand::Entry> entries;
    for (DraggedObject& d : objects)
        entries.push_back({d.object, std::move(d.before), d.object->clone()});
    new ObjectStateCommand(*this, label, std::move(entries), -1, macro);
    for (const DraggedObject& d : objects)
        if (d.toBand >= 0)
            new ReparentCommand(*this, d.object, d.toBand, macro);
    m_undo.push(macro);
}

void DesignDocument::insertObjects(const QString& label, int bandIndex,
                                   std::vector<std::unique_ptr<ReportObject>> objects) {
    QList<ReportObject*> added;
    for (const auto& o : objects)
        added << o.get();
    m_undo.push(new ObjectPresenceCommand(*this, label, ObjectPresenceCommand::Action::Insert, m_page,
                                          bandIndex, std::move(objects)));
    setSelection(added);
}

void DesignDocument::removeObjects(const QString& label, const QList<ReportObject*>& objects) {
    if (!objects.isEmpty())
        m_undo.push(new ObjectPresenceCommand(*this, label, objects));
}

void DesignDocument::insertBand(BandType type) {
    const BandKindInfo& kind = bandKind(type);
    Band band(type, freeBandName(QLatin1String(kind.namePrefix)), kind.height);
    const int index = bandInsertIndex(page().bands, type);
    m_undo.push(new BandPresenceCommand(*this, QStringLiteral("插入%1").arg(QString::fromUtf8(kind.caption)),
                                        m_page, index, std::move(band)));
    selectBand(index);
}

void DesignDocument::removeBand(int index) {
    if (index < 0 || index >= int(page().bands.size()))
        return;
    m_undo.push(new BandPresenceCommand(*this, QStringLiteral("删除栏"), m_page, index, std::nullopt));
}

void DesignDocument::changeBand(const QString& label, int index,
                                const std::function<void(BandProperties&)>& change) {
    if (index < 0 || index >= int(page().bands.size()))
        return;
    const BandProperties before = BandProperties::of(page().bands[size_t(index)]);
    BandProperties after = before;
    change(after);
    if (!(after == before))
        m_undo.push(new BandStateCommand(*this, label, m_page, index, before, after));
}

void DesignDocument::changePage(const QString& label, const std::function<void(PageProperties&)>& change) {
    const PageProperties before = PageProperties::of(page());
    PageProperties after = before;
    change(after);
    if (!(after == before))
        m_undo.push(new PageStateCommand(*this, label, m_page, before, after));
}

void DesignDocument::insertPage() {
    ReportPage next;
    PageProperties::of(page()).applyTo(next);
    next.name = freePageName();
    m_undo.push(new PagePresenceCommand(*this, QStringLiteral("添加页"), m_page + 1, std::move(next)));
}

void DesignDocument::removePage(int index) {
    if (index < 0 || index >= int(m_template.pages.size()) || m_template.pages.size() < 2)
        return;
    m_undo.push(new PagePresenceCommand(*this, QStringLiteral("删除页"), index, std::nullopt));
}

QString DesignDocument::freeObjectName(const QString& prefix) const {
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!m_template.findObject(name))
            return name;
    }
}

QString DesignDocument::freeBandName(const QString& prefix) const {
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        bool used = false;
        for (const ReportPage& p : m_template.pages)
            for (const Band& b : p.bands)
                used = used || b.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

QString DesignDocument::freePageName() const {
    for (int n = int(m_template.pages.size()) + 1;; ++n) {
        const QString name = QStringLiteral("Page%1").arg(n);
        bool used = false;
        for (const ReportPage& p : m_template.pages)
            used = used || p.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

void DesignDocument::showPage(int index) {
    m_page = std::clamp(index, 0, int(m_template.pages.size()) - 1);
    m_selection.clear();
    m_selectedBand = -1;
    emit pageChanged();
    emit structureChanged();
    emit selectionChanged();
}

void DesignDocument::notifyObjectsChanged(const QList<const ReportObject*>& objects) {
    emit objectsChanged(objects);
}

void DesignDocument::notifyStructureChanged() {
    emit structureChanged();
}

void DesignDocument::forget(const ReportObject* object) {
    if (m_selection.removeAll(object) > 0)
        emit selectionChanged();
}

} // namespace report::designer
