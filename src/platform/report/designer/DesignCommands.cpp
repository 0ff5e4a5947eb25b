#include "platform/report/designer/DesignCommands.h"

#include <algorithm>

namespace report::designer {

// --- ObjectStateCommand ---

ObjectStateCommand::ObjectStateCommand(DesignDocument& doc, const QString& label, std::vector<Entry> entries,
                                       int mergeId, QUndoCommand* parent)
    : QUndoCommand(label, parent), m_doc(doc), m_entries(std::move(entries)), m_mergeId(mergeId) {}

void ObjectStateCommand::apply(bool after) {
    QList<const ReportObject*> changed;
    for (Entry& e : m_entries) {
        e.target->assign(after ? *e.after : *e.before);
        changed << e.target;
    }
    m_doc.notifyObjectsChanged(changed);
}

void ObjectStateCommand::redo() {
    apply(true);
}

void ObjectStateCommand::undo() {
    apply(false);
}

bool ObjectStateCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const ObjectStateCommand*>(other);
    if (next->m_mergeId != m_mergeId || next->m_entries.size() != m_entries.size())
        return false;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].target != next->m_entries[i].target)
            return false;
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].after = next->m_entries[i].after->clone();
    return true;
}

// --- ObjectPresenceCommand ---

ObjectPresenceCommand::ObjectPresenceCommand(DesignDocument& doc, const QString& label, Action action,
                                             int page, int band,
                                             std::vector<std::unique_ptr<ReportObject>> objects,
                                             QUndoCommand* parent)
    : QUndoCommand(label, parent), m_doc(doc), m_action(action) {
    for (auto& o : objects) {
        ReportObject* raw = o.get();
        m_entries.push_back({raw, std::move(o), {page, band, -1}});
    }
}

ObjectPresenceCommand::ObjectPresenceCommand(DesignDocument& doc, const QString& label,
                                             const QList<ReportObject*>& objects, QUndoCommand* parent)
    : QUndoCommand(label, parent), m_doc(doc), m_action(Action::Remove) {
    for (ReportObject* o : objects)
        m_entries.push_back({o, nullptr, {}});
}

void ObjectPresenceCommand::putIn() {
    const auto put = [this](Entry& e) {
        auto& objects = m_doc.band(e.place.page, e.place.band).objects;
        if (e.place.index < 0 || e.place.index > int(objects.size()))
            e.place.index = int(objects.size());
        objects.insert(objects.begin() + e.place.index, std::move(e.held));
    };
    // New objects are appended in their order; objects taken out go back in the reverse order of taking,
    // each to the index it had when it was taken.
    if (!m_entries.empty() && m_entries.front().place.index < 0)
        std::for_each(m_entries.begin(), m_entries.end(), put);
    else
        std::for_each(m_entries.rbegin(), m_entries.rend(), put);
    m_doc.notifyStructureChanged();
}

void ObjectPresenceCommand::takeOut() {
    for (Entry& e : m_entries) {
        e.place = m_doc.placeOf(e.object);
        if (!e.place.isValid())
            continue;
        auto& objects = m_doc.band(e.place.page, e.place.band).objects;
        e.held = std::move(objects[size_t(e.place.index)]);
        objects.erase(objects.begin() + e.place.index);
        m_doc.forget(e.object);
    }
    m_doc.notifyStructureChanged();
}

void ObjectPresenceCommand::redo() {
    m_action == Action::Insert ? putIn() : takeOut();
}

void ObjectPresenceCommand::undo() {
    m_action == Action::Insert ? takeOut() : putIn();
}

// --- ReparentCommand ---

ReparentCommand::ReparentCommand(DesignDocument& doc, ReportObject* object, int toBand, QUndoCommand* parent)
    : QUndoCommand(parent), m_doc(doc), m_object(object), m_toBand(toBand) {}

void ReparentCommand::redo() {
    m_from = m_doc.placeOf(m_object);
    if (!m_from.isValid())
        return;
    auto& source = m_doc.band(m_from.page, m_from.band).objects;
    std::unique_ptr<ReportObject> held = std::move(source[size_t(m_from.index)]);
    source.erase(source.begin() + m_from.index);
    auto& target = m_doc.band(m_from.page, m_toBand).objects;
    target.push_back(std::move(held));
    m_to = {m_from.page, m_toBand, int(target.size()) - 1};
    m_doc.notifyStructureChanged();
}

void ReparentCommand::undo() {
    if (!m_from.isValid())
        return;
    auto& target = m_doc.band(m_to.page, m_to.band).objects;
    std::unique_ptr<ReportObject> held = std::move(target[size_t(m_to.index)]);
    target.erase(target.begin() + m_to.index);
    auto& source = m_doc.band(m_from.page, m_from.band).objects;
    source.insert(source.begin() + m_from.index, std::move(held));
    m_doc.notifyStructureChanged();
}

// --- BandPresenceCommand ---

BandPresenceCommand::BandPresenceCommand(DesignDocument& doc, const QString& label, int page, int index,
                                         std::optional<Band> band)
    : PresenceCommand(label, band.has_value()), m_doc(doc), m_page(page), m_index(index),
      m_held(std::move(band)) {}

void BandPresenceCommand::putIn() {
    auto& bands = m_doc.reportTemplate().pages[size_t(m_page)].bands;
    bands.insert(bands.begin() + m_index, std::move(*m_held));
    m_held.reset();
    m_doc.selectBand(-1);
    m_doc.notifyStructureChanged();
}

void BandPresenceCommand::takeOut() {
    auto& bands = m_doc.reportTemplate().pages[size_t(m_page)].bands;
    for (const auto& o : bands[size_t(m_index)].objects)
        m_doc.forget(o.get());
    m_held = std::move(bands[size_t(m_index)]);
    bands.erase(bands.begin() + m_index);
    m_doc.selectBand(-1);
    m_doc.notifyStructureChanged();
}

// --- PagePresenceCommand ---

PagePresenceCommand::PagePresenceCommand(DesignDocument& doc, const QString& label, int index,
                                         std::optional<ReportPage> page)
    : PresenceCommand(label, page.has_value()), m_doc(doc), m_index(index), m_held(std::move(page)) {}

void PagePresenceCommand::putIn() {
    auto& pages = m_doc.reportTemplate().pages;
    pages.insert(pages.begin() + m_index, std::move(*m_held));
    m_held.reset();
    m_doc.showPage(m_index);
}

void PagePresenceCommand::takeOut() {
    auto& pages = m_doc.reportTemplate().pages;
    m_held = std::move(pages[size_t(m_index)]);
    pages.erase(pages.begin() + m_index);
    m_doc.showPage(std::min(m_index, int(pages.size()) - 1));
}

// --- BandStateCommand, PageStateCommand ---

BandStateCommand::BandStateCommand(DesignDocument& doc, const QString& label, int page, int index,
                                   BandProperties before, BandProperties after)
    : QUndoCommand(label), m_doc(doc), m_page(page), m_index(index), m_before(std::move(before)),
      m_after(std::move(after)) {}

void BandStateCommand::redo() {
    m_after.applyTo(m_doc.band(m_page, m_index));
    m_doc.notifyStructureChanged();
}

void BandStateCommand::undo() {
    m_before.applyTo(m_doc.band(m_page, m_index));
    m_doc.notifyStructureChanged();
}

PageStateCommand::PageStateCommand(DesignDocument& doc, const QString& label, int page, PageProperties before,
                                   PageProperties after)
    : QUndoCommand(label), m_doc(doc), m_page(page), m_before(std::move(before)), m_after(std::move(after)) {}

void PageStateCommand::redo() {
    m_after.applyTo(m_doc.reportTemplate().pages[size_t(m_page)]);
    m_doc.notifyStructureChanged();
}

void PageStateCommand::undo() {
    m_before.applyTo(m_doc.reportTemplate().pages[size_t(m_page)]);
    m_doc.notifyStructureChanged();
}

} // namespace report::designer
