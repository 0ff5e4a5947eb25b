#pragma once

#include "platform/report/designer/DesignDocument.h"

#include <QUndoCommand>

#include <optional>

// The undo steps of the designer. Objects are kept by address: an object taken out of the template is held
// by the step that took it, so every later step finds the same object again.
namespace report::designer {

// New properties for objects that stay in their bands.
class ObjectStateCommand : public QUndoCommand {
public:
    struct Entry {
        ReportObject* target;
        std::unique_ptr<ReportObject> before;
        std::unique_ptr<ReportObject> after;
    };
    ObjectStateCommand(DesignDocument& doc, const QString& label, std::vector<Entry> entries,
                       int mergeId = -1, QUndoCommand* parent = nullptr);

    void redo() override;
    void undo() override;
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void apply(bool after);

    DesignDocument& m_doc;
    std::vector<Entry> m_entries;
    int m_mergeId;
};

// Objects put into the template or taken out of it.
class ObjectPresenceCommand : public QUndoCommand {
public:
    enum class Action { Insert, Remove };
    // Insert: the objects go to the end of the band. Remove: the objects are taken from wherever they stand.
    ObjectPresenceCommand(DesignDocument& doc, const QString& label, Action action, int page, int band,
                          std::vector<std::unique_ptr<ReportObject>> objects, QUndoCommand* parent = nullptr);
    ObjectPresenceCommand(DesignDocument& doc, const QString& label, const QList<ReportObject*>& objects,
                          QUndoCommand* parent = nullptr);

    void redo() override;
    void undo() override;

private:
    struct Entry {
        ReportObject* object;
        std::unique_ptr<ReportObject> held; // while out of the template
        ObjectPlace place;                  // where it stands while in it
    };
    void putIn();
    void takeOut();

    DesignDocument& m_doc;
    Action m_action;
    std::vector<Entry> m_entries;
};

// An object moved to the end of another band of its page.
class ReparentCommand : public QUndoCommand {
public:
    ReparentCommand(DesignDocument& doc, ReportObject* object, int toBand, QUndoCommand* parent = nullptr);

    void redo() override;
    void undo() override;

private:
    DesignDocument& m_doc;
    ReportObject* m_object;
    int m_toBand;
    ObjectPlace m_from, m_to;
};

// Something put into the template or taken out of it: redo does the one, undo the other.
class PresenceCommand : public QUndoCommand {
public:
    PresenceCommand(const QString& label, bool insert) : QUndoCommand(label), m_insert(insert) {}

    void redo() override { m_insert ? putIn() : takeOut(); }
    void undo() override { m_insert ? takeOut() : putIn(); }

protected:
    virtual void putIn() = 0;
    virtual void takeOut() = 0;

private:
    bool m_insert;
};

// A band put into a page or taken out of it, with its objects.
class BandPresenceCommand : public PresenceCommand {
public:
    // Insert: `band` goes in at `index`. Remove: the band at `index` comes out.
    BandPresenceCommand(DesignDocument& doc, const QString& label, int page, int index,
                        std::optional<Band> band);

private:
    void putIn() override;
    void takeOut() override;

    DesignDocument& m_doc;
    int m_page, m_index;
    std::optional<Band> m_held;
};

// A page put into the template or taken out of it, with its bands.
class PagePresenceCommand : public PresenceCommand {
public:
    // Insert: `page` goes in at `index`. Remove: the page at `index` comes out.
    PagePresenceCommand(DesignDocument& doc, const QString& label, int index, std::optional<ReportPage> page);

private:
    void putIn() override;
    void takeOut() override;

    DesignDocument& m_doc;
    int m_index;
    std::optional<ReportPage> m_held;
};

class BandStateCommand : public QUndoCommand {
public:
    BandStateCommand(DesignDocument& doc, const QString& label, int page, int index, BandProperties before,
                     BandProperties after);

    void redo() override;
    void undo() override;

private:
    DesignDocument& m_doc;
    int m_page, m_index;
    BandProperties m_before, m_after;
};

class PageStateCommand : public QUndoCommand {
public:
    PageStateCommand(DesignDocument& doc, const QString& label, int page, PageProperties before,
                     PageProperties after);

    void redo() override;
    void undo() override;

private:
    DesignDocument& m_doc;
    int m_page;
    PageProperties m_before, m_after;
};

} // namespace report::designer
