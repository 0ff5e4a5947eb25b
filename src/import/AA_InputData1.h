#pragma once

#include "core/ui/TypedWorkDialog.h"
#include "platform/office/WorkbookReader.h"
#include "platform/os/Progress.h"

#include <QStringList>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The wizard "导入数据": the kind, workbook and sheet; the mapping of every system field to a sheet
// column; then the import on a worker with its result lines, which can be written to text files.
class TFrm_AA_InputData1 : public TypedWorkDialog {
    Q_OBJECT
public:
    explicit TFrm_AA_InputData1(QWidget* owner = nullptr);

    // Set by the opener before the wizard is shown: 0 goods, 1 customers, 2 delivery notes (either layout).
    int ImportMode = 0;

    QComboBox* Box_InputFlag;
    QLineEdit* Edit1;
    QPushButton* SpeedButton1;
    QLabel* Label5;
    QComboBox* Box_Sheet;
    QTabWidget* PageControl; // pages titled "请操作......", only the current page's tab shown
    QTableWidget* ValueListEditor1;
    QTreeWidget* ListView3; // successes
    QTreeWidget* ListView2; // failures
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn1; // back
    QPushButton* BitBtn2; // next
    QPushButton* BitBtn4; // close

    void FormShow();
    void Box_InputFlagPropertiesChange();
    // Opens the workbook: the path box shows it and the sheet box lists its sheets, read on a worker.
    void OpenWorkbook(const QString& path);
    void ShowSheets(const QStringList& names, const QString& error);
    void SpeedButton1Click();
    void Label5Click();
    void BitBtn1Click();
    void BitBtn2Click();
    // Writes the success (N1) or failure (N2) lines to InSuccessInfo.txt / InErrorInfo.txt and opens it.
    void N1Click();
    void N2Click();

    // The worker's steps, on the UI thread.
    void SetWaitVisible(bool show, const QString& text);
    // The wait step of reading the workbook: the wait window is shown and the pages, back and next are
    // disabled, but "退出" stays usable and stops the read. Its end, also after a refusal or a reading
    // child that died, makes the wizard usable again.
    void SetReadingVisible(bool show, const QString& text);
    // The sheet read on a worker: its columns offered for every field on the mapping page, or the reason.
    void ShowMapping(const std::shared_ptr<office::SheetTable>& sheet, const QString& error);
    void AddImportResult(int error, int number, const QString& text);
    // The import's progress on ProgressBar1: shown from 0 to the row count, moved on row by row, set back to
    // 0 and hidden at the end.
    os::Progress& ImportProgress() { return *m_importProgress; }

    // Opens a written result file or the sample workbook with the desktop's default program.
    std::function<bool(const QUrl&)> OpenExternal;

    // The sample workbook of the current kind.
    QString TemplatePath() const;

    // Closing the wizard asks first when mid-way, and stops a read that is under way.
    void reject() override;
    // Mid-way: the sheet is read and its columns mapped, the import not started.
    bool hasUnsavedWork() const override;

protected:
    QString DiscardQuestion() const override { return QStringLiteral("导入尚未完成，是否确定放弃？"); }
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the chosen sheet on a worker, with the wait window; the mapping page follows (ShowMapping).
    void StartReadSheet();
    void StartImport();
    void ShowPage(int page);
    // The stop flag of a new read, which the read's worker asks.
    std::function<bool()> NewReadStop();
    void WriteResults(QTreeWidget* list, const QString& fileName);
    // OpenExternal, or where nothing opens the file, a message that says so and where the file is.
    void OpenOrTell(const QString& path, const QString& what);

    office::SheetTable m_sheet;
    std::unique_ptr<os::Progress> m_importProgress;
    bool m_reading = false;
    std::shared_ptr<std::atomic<bool>> m_stopReading;
    bool m_shown = false;
};
