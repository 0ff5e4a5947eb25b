#include "platform/report/designer/DesignerWindow.h"

#include "platform/report/PreviewDialog.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/designer/Alignment.h"
#include "platform/report/designer/DataTree.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignCatalog.h"
#include "platform/report/designer/DesignView.h"
#include "platform/report/designer/ObjectClipboard.h"
#include "platform/report/designer/PageSetupDialog.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/ui/MessageBox.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report::designer {

namespace {

constexpr double FitWidthZoom = -1;
const struct {
    const char* caption;
    double zoom;
} ZoomChoices[] = {{"25%", 0.25}, {"50%", 0.5},  {"75%", 0.75}, {"100%", 1.0},         {"150%", 1.5},
                   {"200%", 2.0}, {"300%", 3.0}, {"400%", 4.0}, {"页宽", FitWidthZoom}};
const double GridSteps[] = {0.5, 1, 2, 2.5, 5};
constexpr double PasteOffset = 2; // millimetres between pasted copies
constexpr double LeastReadableZoom = 0.75;

// The style's icons read several image files each; the designer takes them once per program run.
QIcon styleIcon(QStyle::StandardPixmap which) {
    static QHash<int, QIcon> icons;
    auto it = icons.find(which);
    if (it == icons.end())
        it = icons.insert(which, QApplication::style()->standardIcon(which));
    return *it;
}

} // namespace

DesignerWindow::DesignerWindow(const QList<const DataSet*>& dataSets, const FunctionRegistry& functions,
                               QWidget* parent)
    : QDialog(parent), m_scope{dataSets, &functions, {}} {
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Its own size where the screen has room for it and a frame around it, else most of the screen.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        resize(QSize(1280, 800).boundedTo(screen->availableSize() * 0.9));
    else
        resize(1280, 800);
    m_canvas = new DesignCanvas(m_doc);
    m_view = new DesignView(m_canvas, this);
    m_panel = new PropertyPanel(m_doc, m_scope, this);
    m_tree = new DataTree(dataSets, this);
    m_view->setAccessibleName(QStringLiteral("设计区"));
    m_canvas->setAccessibleName(QStringLiteral("设计区"));
    m_panel->setAccessibleName(QStringLiteral("属性"));
    m_tree->setAccessibleName(QStringLiteral("数据"));
    m_pages = new QTabBar(this);
    m_pages->setShape(QTabBar::RoundedSouth);
    m_status = new QLabel(QStringLiteral("就绪"), this);
    m_status->setMinimumHeight(
        m_status->sizeHint().height()); // a text coming or going does not move the canvas
    m_insertGroup = new QActionGroup(this);
    m_insertGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    buildActions();
    m_toolBar = new QToolBar(this);
    buildToolBar();
    m_menuBar = new QMenuBar(this);

    auto* centre = new QWidget(this);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->setSpacing(0);
    centreLayout->addWidget(m_view, 1);
    centreLayout->addWidget(m_pages);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tree);
    split->addWidget(centre);
    split->addWidget(m_panel);
    split->setStretchFactor(1, 1);
    split->setSizes({170, 790, 320});
    split->setChildrenCollapsible(false);
    auto* statusBar = new QStatusBar(this);
    statusBar->addWidget(m_status, 1);
    buildZoomBox(statusBar);
    statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(split, 1);
    layout->addWidget(statusBar);
    buildMenus();
    m_pages->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_pages->addActions({action(QStringLiteral("添加页")), action(QStringLiteral("删除页"))});

    connect(m_canvas, &DesignCanvas::statusText, m_status, &QLabel::setText);
    connect(m_canvas, &DesignCanvas::insertDone, this, [this] {
        if (QAction* checked = m_insertGroup->checkedAction())
            checked->setChecked(false);
    });
    connect(m_panel, &PropertyPanel::pageSetupRequested, this, &DesignerWindow::pageSetup);
    connect(&m_doc.undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(&m_doc, &DesignDocument::selectionChanged, this, &DesignerWindow::updateActions);
    connect(&m_doc, &DesignDocument::structureChanged, this, &DesignerWindow::refreshScope);
    connect(&m_doc, &DesignDocument::pageChanged, this, &DesignerWindow::updatePages);
    connect(m_pages, &QTabBar::currentChanged, &m_doc, &DesignDocument::setCurrentPage);
    updatePages();
    updateTitle();
    updateActions();
    refreshScope();
}

QString DesignerWindow::open(const QString& path) {
    m_loadNotes.clear();
    const QString error = m_doc.load(path, &m_loadNotes);
    updateTitle();
    return error;
}

void DesignerWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (std::exchange(m_shownOnce, true))
        return;
    // A page wider than the view opens at the width of the view, so that it is seen whole across, unless its
    // texts would become too small to read; then it scrolls.
    const double fit = m_canvas->zoomForWidth(m_view->viewport()->width());
    if (fit < m_canvas->zoom())
        fit >= LeastReadableZoom ? m_view->fitWidth() : m_canvas->setZoom(LeastReadableZoom);
}

// --- actions ---

QAction* DesignerWindow::addAction(const QString& caption, const QKeySequence& key,
                                   const std::function<void()>& run) {
    auto* a = new QAction(caption, this);
    if (!key.isEmpty())
        a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, run);
    QDialog::addAction(a);
    m_actions.insert(caption, a);
    return a;
}

QAction* DesignerWindow::action(const QString& caption) const {
    return m_actions.value(caption);
}

void DesignerWindow::buildActions() {
    addAction(QStringLiteral("保存"), QKeySequence::Save, [this] {
        save();
    })->setIcon(styleIcon(QStyle::SP_DialogSaveButton));
    addAction(QStringLiteral("预览"), QKeySequence(Qt::Key_F5), [this] {
        preview();
    })->setIcon(styleIcon(QStyle::SP_FileDialogContentsView));
    addAction(QStringLiteral("页面设置"), {}, [this] { pageSetup(); });
    addAction(QStringLiteral("关闭"), {}, [this] { reject(); });

    QAction* undo = m_doc.undoStack().createUndoAction(this, QStringLiteral("撤销"));
    undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    undo->setIcon(styleIcon(QStyle::SP_ArrowBack));
    QAction* redo = m_doc.undoStack().createRedoAction(this, QStringLiteral("重做"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redo->setIcon(styleIcon(QStyle::SP_ArrowForward));
    for (QAction* a : {undo, redo}) {
        a->setShortcutContext(Qt::WindowShortcut);
        QDialog::addAction(a);
    }
    m_actions.insert(QStringLiteral("撤销"), undo);
    m_actions.insert(QStringLiteral("重做"), redo);

    m_selectionActions << addAction(QStringLiteral("剪切"), QKeySequence::Cut, [this] { cut(); })
                       << addAction(QStringLiteral("复制"), QKeySequence::Copy, [this] { copy(); });
    addAction(QStringLiteral("粘贴"), QKeySequence::Paste, [this] { paste(); });
    m_selectionActions << addAction(QStringLiteral("删除"), QKeySequence::Delete, [this] { remove(); });
    m_selectionActions.back()->setIcon(styleIcon(QStyle::SP_TrashIcon));
    addAction(QStringLiteral("全选"), QKeySequence::SelectAll, [this] { selectAll(); });
    addAction(QStringLiteral("删除栏"), {}, [this] { removeBand(); });
    addAction(QStringLiteral("添加页"), {}, [this] { m_doc.insertPage(); });
    addAction(QStringLiteral("删除页"), {}, [this] { m_doc.removePage(m_doc.currentPageIndex()); });

    for (const ObjectKindInfo& k : objectKinds()) {
        const ObjectKind kind = k.kind;
        QAction* a = addAction(QString::fromUtf8(k.caption), {}, [] {});
        a->setCheckable(true);
        a->setToolTip(QStringLiteral("插入%1：在栏中单击或拖出大小").arg(QString::fromUtf8(k.caption)));
        m_insertGroup->addAction(a);
        connect(a, &QAction::toggled, this, [this, kind](bool on) {
            if (on)
                m_canvas->setInsertKind(kind);
            else if (m_canvas->insertKind() == kind)
                m_canvas->setInsertKind(std::nullopt);
        });
    }
    for (const ArrangementInfo& a : arrangements()) {
        const int how = int(a.arrangement);
        m_arrangeActions << addAction(QString::fromUtf8(a.caption), {}, [this, how] { arrange(how); });
    }
    QAction* grid = addAction(QStringLiteral("对齐网格"), {}, [] {});
    grid->setCheckable(true);
    grid->setChecked(m_canvas->snapToGrid());
    connect(grid, &QAction::toggled, m_canvas, &DesignCanvas::setSnapToGrid);
}

void DesignerWindow::insertBandAction(QMenu* menu, BandType type) {
    const QString caption = QString::fromUtf8(bandKind(type).caption);
    QAction* a = action(caption);
    if (!a)
        a = addAction(caption, {}, [this, type] { m_doc.insertBand(type); });
    menu->addAction(a);
}

void DesignerWindow::buildMenus() {
    QMenu* file = m_menuBar->addMenu(QStringLiteral("文件(&F)"));
    for (const char* c : {"保存", "预览", "页面设置"})
        file->addAction(action(QString::fromUtf8(c)));
    file->addSeparator();
    file->addAction(action(QStringLiteral("关闭")));
    QMenu* edit = m_menuBar->addMenu(QStringLiteral("编辑(&E)"));
    for (const char* c : {"撤销", "重做", "", "剪切", "复制", "粘贴", "删除", "", "全选"})
        *c ? void(edit->addAction(action(QString::fromUtf8(c)))) : void(edit->addSeparator());
    QMenu* insert = m_menuBar->addMenu(QStringLiteral("插入(&I)"));
    for (const ObjectKindInfo& k : objectKinds())
        insert->addAction(action(QString::fromUtf8(k.caption)));
    insert->addSeparator();
    QMenu* bands = insert->addMenu(QStringLiteral("栏"));
    for (const BandKindInfo& b : bandKinds())
        insertBandAction(bands, b.type);
    insert->addAction(action(QStringLiteral("删除栏")));
    insert->addSeparator();
    insert->addAction(action(QStringLiteral("添加页")));
    insert->addAction(action(QStringLiteral("删除页")));
    QMenu* arrange = m_menuBar->addMenu(QStringLiteral("排列(&A)"));
    for (QAction* a : m_arrangeActions)
        arrange->addAction(a);
    QMenu* view = m_menuBar->addMenu(QStringLiteral("查看(&V)"));
    view->addAction(action(QStringLiteral("对齐网格")));
    QMenu* steps = view->addMenu(QStringLiteral("网格间距"));
    auto* stepGroup = new QActionGroup(this);
    for (double step : GridSteps) {
        QAction* a = steps->addAction(QStringLiteral("%1 mm").arg(step));
        a->setCheckable(true);
        a->setChecked(step == m_canvas->gridStep());
        stepGroup->addAction(a);
        connect(a, &QAction::triggered, m_canvas, [this, step] { m_canvas->setGridStep(step); });
    }
}

void DesignerWindow::buildToolBar() {
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(16, 16));
    for (const char* c : {"保存", "预览", "", "撤销", "重做", "", "剪切", "复制", "粘贴", "删除", ""})
        *c ? void(m_toolBar->addAction(action(QString::fromUtf8(c)))) : void(m_toolBar->addSeparator());
    for (const ObjectKindInfo& k : objectKinds())
        m_toolBar->addAction(action(QString::fromUtf8(k.caption)));
    m_toolBar->addSeparator();
    const auto menuButton = [this](const QString& caption, const QList<QAction*>& actions) {
        auto* button = new QToolButton(m_toolBar);
        button->setText(caption);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        menu->addActions(actions);
        button->setMenu(menu);
        m_toolBar->addWidget(button);
        return menu;
    };
    QMenu* bandMenu = menuButton(QStringLiteral("插入栏"), {});
    for (const BandKindInfo& b : bandKinds())
        insertBandAction(bandMenu, b.type);
    bandMenu->addSeparator();
    bandMenu->addAction(action(QStringLiteral("删除栏")));
    menuButton(QStringLiteral("对齐"), m_arrangeActions);
    m_toolBar->addAction(action(QStringLiteral("页面设置")));
    m_toolBar->addAction(action(QStringLiteral("对齐网格")));
}

void DesignerWindow::buildZoomBox(QStatusBar* bar) {
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    for (const auto& z : ZoomChoices)
        m_zoomBox->addItem(QString::fromUtf8(z.caption), z.zoom);
    m_zoomBox->setCurrentIndex(3);
    // A typed percentage zooms too.
    m_zoomBox->setEditable(true);
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setMinimumContentsLength(5);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const double zoom = m_zoomBox->itemData(i).toDouble();
        zoom == FitWidthZoom ? m_view->fitWidth() : m_canvas->setZoom(zoom);
    });
    connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const double percent = m_zoomBox->currentText().remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        if (ok && percent > 0)
            m_canvas->setZoom(percent / 100);
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(m_canvas->zoom() * 100)));
    });
    connect(m_canvas, &DesignCanvas::zoomChanged, this, [this](double zoom) {
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(zoom * 100)));
        m_status->setText(QStringLiteral("缩放 %1%").arg(qRound(zoom * 100)));
    });
    bar->addPermanentWidget(new QLabel(QStringLiteral("缩放"), bar));
    bar->addPermanentWidget(m_zoomBox);
}

void DesignerWindow::updateTitle() {
    const QString file =
        m_doc.path().isEmpty() ? QStringLiteral("新模板") : QFileInfo(m_doc.path()).fileName();
    setWindowTitle(
        QStringLiteral("报表设计器 - %1%2").arg(file, m_doc.isModified() ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::updateActions() {
    const qsizetype selected = m_doc.selection().size();
    for (QAction* a : m_selectionActions)
        a->setEnabled(selected > 0);
    for (QAction* a : m_arrangeActions)
        a->setEnabled(selected > 1);
    action(QStringLiteral("删除栏"))->setEnabled(m_doc.selectedBand() >= 0);
    action(QStringLiteral("删除页"))->setEnabled(m_doc.reportTemplate().pages.size() > 1);
}

void DesignerWindow::updatePages() {
    const QSignalBlocker block(m_pages);
    while (m_pages->count() > 0)
        m_pages->removeTab(0);
    for (const ReportPage& p : m_doc.reportTemplate().pages)
        m_pages->addTab(p.name.isEmpty() ? QStringLiteral("页面") : p.name);
    m_pages->setCurrentIndex(m_doc.currentPageIndex());
    m_pages->updateGeometry();
}

void DesignerWindow::refreshScope() {
    m_scope.dataBands.clear();
    for (const ReportPage& p : m_doc.reportTemplate().pages)
        for (const Band& b : p.bands)
            if (b.type == BandType::MasterData)
                m_scope.dataBands << b.name;
    updateActions();
}

// --- editing ---

void DesignerWindow::copy() {
    if (!m_doc.selection().isEmpty())
        clipboard::put(m_doc.selection());
    m_pasteCount = 0;
}

void DesignerWindow::cut() {
    copy();
    remove();
}

void DesignerWindow::paste() {
    std::vector<std::unique_ptr<ReportObject>> objects = clipboard::take();
    if (objects.empty() || m_doc.page().bands.empty())
        return;
    // Into the band of the selection, else the selected band, else the first one.
    int band = m_doc.selectedBand();
    if (!m_doc.selection().isEmpty())
        band = m_doc.placeOf(m_doc.selection().front()).band;
    band = std::max(band, 0);
    ++m_pasteCount;
    for (auto& o : objects) {
        o->rect.translate(PasteOffset * m_pasteCount, PasteOffset * m_pasteCount);
        if (!o->name.isEmpty() && m_doc.reportTemplate().findObject(o->name))
            o->name = m_doc.freeObjectName(QLatin1String(objectKind(o->kind()).namePrefix));
    }
    m_doc.insertObjects(QStringLiteral("粘贴"), band, std::move(objects));
}

void DesignerWindow::remove() {
    m_doc.removeObjects(QStringLiteral("删除"), m_doc.selection());
}

void DesignerWindow::selectAll() {
    QList<ReportObject*> all;
    for (const Band& b : m_doc.page().bands)
        for (const auto& o : b.objects)
            all << o.get();
    m_doc.setSelection(all);
}

void DesignerWindow::arrange(int how) {
    const QList<ReportObject*> selected = m_doc.selection();
    if (selected.size() < 2)
        return;
    const QRectF reference = selected.front()->rect;
    const auto arrangement = Arrangement(how);
    m_doc.changeObjects(
        QString::fromUtf8(arrangements()[size_t(how)].caption), selected.mid(1),
        [arrangement, reference](ReportObject& o) { o.rect = arranged(arrangement, o.rect, reference); });
}

void DesignerWindow::removeBand() {
    const int band = m_doc.selectedBand();
    if (band < 0)
        return;
    m_doc.removeBand(band);
}

void DesignerWindow::pageSetup() {
    PageSetupDialog dialog(PageProperties::of(m_doc.page()), this);
    if (dialog.exec() == QDialog::Accepted)
        applyPageSetup(dialog.properties());
}

void DesignerWindow::applyPageSetup(const PageProperties& chosen) {
    m_doc.changePage(QStringLiteral("页面设置"), [&chosen](PageProperties& p) { p = chosen; });
}

// --- preview, save, close ---

PreparedReport DesignerWindow::preparePreview() const {
    PreparedReport prepared;
    ReportEngine(m_doc.reportTemplate(), m_scope.dataSets, *m_scope.functions).prepare(prepared);
    return prepared;
}

void DesignerWindow::preview() {
    const PreparedReport prepared = preparePreview();
    PreviewDialog dialog(prepared, PrintOptions{}, this);
    dialog.exec();
}

bool DesignerWindow::save() {
    const QString error = m_doc.save();
    if (!error.isEmpty()) {
        ui::showMessage({ui::MessageKind::Warning, QStringLiteral("提示"), error}, this);
        return false;
    }
    m_saved = true;
    m_status->setText(QStringLiteral("已保存：%1").arg(m_doc.path()));
    return true;
}

bool DesignerWindow::confirmDiscard() {
    if (!hasUnsavedWork())
        return true;
    const ui::MessageAnswer answer = ui::showMessage(
        {ui::MessageKind::Question, QStringLiteral("询问"), QStringLiteral("是否保存修改？"), true}, this);
    return answer == ui::MessageAnswer::No || (answer == ui::MessageAnswer::Yes && save());
}

void DesignerWindow::reject() {
    if (confirmDiscard())
        QDialog::reject();
}

} // namespace report::designer
