#pragma once

#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QObject>
#include <QUndoStack>

#include <functional>

namespace report::designer {

// Where an object stands: its page, its band and its index in the band (-1: not in the template).
struct ObjectPlace {
    int page = -1;
    int band = -1;
    int index = -1;
    bool isValid() const { return index >= 0; }
};

// The band properties other than its objects.
struct BandProperties {
    BandType type = BandType::MasterData;
    QString name;
    double height = 0;
    bool stretch = false;
    bool keepTogether = false;
    bool startNewPage = false;
    QString dataSet;
    QString condition;

    static BandProperties of(const Band& band);
    void applyTo(Band& band) const;
    bool operator==(const BandProperties&) const = default;
};

// The page properties other than its bands.
struct PageProperties {
    QString name;
    QSizeF paperSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins;

    static PageProperties of(const ReportPage& page);
    void applyTo(ReportPage& page) const;
    bool operator==(const PageProperties&) const = default;
};

// The template being designed, its file, the undo stack of its changes and the selection. Every change goes
// through an undo command; views follow the signals.
class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(QObject* parent = nullptr);

    // Reads the file (a missing file gives a blank page). "" on success, else the reason and the document
    // stays blank. `notes` receives what was dropped or moved while reading.
    QString load(const QString& path, QStringList* notes = nullptr);
    // Writes the template to the file it was loaded from; "" on success, else the reason.
    QString save();
    const QString& path() const { return m_path; }
    bool isModified() const { return !m_undo.isClean(); }

    ReportTemplate& reportTemplate() { return m_template; }
    const ReportTemplate& reportTemplate() const { return m_template; }
    QUndoStack& undoStack() { return m_undo; }

    int currentPageIndex() const { return m_page; }
    void setCurrentPage(int index);
    ReportPage& page() { return m_template.pages[size_t(m_page)]; }
    const ReportPage& page() const { return m_template.pages[size_t(m_page)]; }
    // The printable width and height of the current page in millimetres.
    QSizeF printableSize() const;

    ObjectPlace placeOf(const ReportObject* object) const;
    Band& band(int page, int index) { return m_template.pages[size_t(page)].bands[size_t(index)]; }

    // --- selection (objects of the current page, or one band of it) ---
    const QList<ReportObject*>& selection() const { return m_selection; }
    void setSelection(const QList<ReportObject*>& objects);
    bool isSelected(const ReportObject* object) const { return m_selection.contains(object); }
    int selectedBand() const { return m_selectedBand; }
    void selectBand(int index);

    // --- changes, each one undo step ---
    // Applies `change` to each of the objects; `mergeId` >= 0 merges with the step before when that changed
    // the same objects under the same id.
    void changeObjects(const QString& label, const QList<ReportObject*>& objects,
                       const std::function<void(ReportObject&)>& change, int mergeId = -1);
    // Records objects already changed in place (a drag), from the copies taken before; objects whose band
    // changes move to it at the end of its list.
    struct DraggedObject {
        ReportObject* object;
        std::unique_ptr<ReportObject> before;
        int toBand = -1; // -1: stays in its band
    };
    void commitDrag(const QString& label, std::vector<DraggedObject> objects);
    void insertObjects(const QString& label, int band, std::vector<std::unique_ptr<ReportObject>> objects);
    void removeObjects(const QString& label, const QList<ReportObject*>& objects);
    void insertBand(BandType type);
    void removeBand(int index);
    void changeBand(const QString& label, int index, const std::function<void(BandProperties&)>& change);
    void changePage(const QString& label, const std::function<void(PageProperties&)>& change);
    // A new empty page after the current one, with its paper and margins, becomes the current page.
    void insertPage();
    // Takes the page out of the template; the last page stays.
    void removePage(int index);

    // Names not yet used in the template: prefix + the first free number.
    QString freeObjectName(const QString& prefix) const;
    QString freeBandName(const QString& prefix) const;
    QString freePageName() const;

    // --- called by the undo commands ---
    void notifyObjectsChanged(const QList<const ReportObject*>& objects);
    void notifyStructureChanged();
    void forget(const ReportObject* object);
    // The pages changed: shows this one, with nothing selected.
    void showPage(int index);

signals:
    // Properties (position, size, look) of these objects changed.
    void objectsChanged(const QList<const ReportObject*>& objects);
    // Objects or bands were added or removed, a band's size or the page set-up changed.
    void structureChanged();
    void selectionChanged();
    void pageChanged();

private:
    void ensurePage();

    ReportTemplate m_template;
    QString m_path;
    QUndoStack m_undo;
    int m_page = 0;
    QList<ReportObject*> m_selection;
    int m_selectedBand = -1;
};

} // namespace report::designer
