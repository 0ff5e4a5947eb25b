#pragma once

#include "core/SqlText.h"
#include "shell/GridDialog.h"

#include <QTimer>
#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QToolButton;
class NoteDocument;

// "历史价格": the stored note rows of one product, newest note first, to the note's customer or to all
// customers, with the operator's columns of "历史价格主项". It only shows; nothing goes back to the note.
class TFrm_Clt_HistoryPrice1 : public GridDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_HistoryPrice1(QWidget* owner = nullptr);
    ~TFrm_Clt_HistoryPrice1() override;

    // Set by the opener before the window is shown.
    qint64 CustomerId = 0;
    const db::MemTable* DetailTable = nullptr; // the note's rows; its current row names the product
    QString GoodsCode;

    QWidget* Panel3;
    QCheckBox* CheckBox1;
    QLabel* LB_Msg;
    QToolButton* SpeedButton2;
    QToolButton* SpBtClose;
    QMenu* AutoResfreshPop1;

    void CheckBox1Click();
    void Refresh1Click();
    void N5Click();
    void SpeedButton2Click();
    void SpBtCloseClick();
    bool Loaded() const { return m_loaded; }
    // The number of finished loads of the rows.
    int LoadCount() const { return m_loadCount; }
    // The listed rows (the grid's table).
    const db::MemTable& Rows() const { return *m_rows; }

    // The wait step of the window's workers. Work that takes longer than a moment shows the wait window
    // and disables the window; a quick list flashes neither. Meanwhile a reload asked for waits until the
    // running one has ended.
    void SetWaitVisible(bool show, const QString& text);

    // The steps the workers hand to the UI thread.
    void BuildHistoryGrid(const std::shared_ptr<db::MemTable>& config);
    void ApplyLoadedRows(const std::shared_ptr<db::MemTable>& rows);
    void StartRowsLoad();

protected:
    void StartLoad() override;
    void done(int result) override;

private:
    void StartColumnsLoad();

    bool m_loaded = false;
    int m_loadCount = 0;
    bool m_busy = false;
    bool m_reloadWanted = false;
    std::shared_ptr<db::MemTable> m_rows;
    QTimer m_waitDelay;
    QString m_waitText;
};

// The stored rows of the product to the customer (all customers when customerId < 0), newest note first.
void LoadHistoryPrices(db::MemTable& target, const QString& goodsCode, qint64 customerId);

// The row menu's "产品历史价格": the earlier prices of the current row's goods, shown modally; nothing opens
// while the note has no rows.
void ShowHistoryPrice(NoteDocument& note, QWidget* parent);
