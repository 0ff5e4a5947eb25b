#pragma once

#include "shell/GridDialog.h"

#include <memory>

class QPushButton;
class QToolButton;

// The column dialog "表格列配置" of one grid: the operator changes captions, widths, order and visibility
// and saves them as his own rows, or returns to the defaults.
class TFrm_Clt_GridCfg : public GridDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_GridCfg(QWidget* owner = nullptr);

    QString GridName;
    QString ConfigSource;
    bool Changed = false;

    QWidget* Panel1;
    QToolButton* SpeedButton7;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;

    void SpeedButton7Click();
    void BitBtn1Click();
    void BitBtn3Click();

    // Steps the workers hand to the UI thread.
    void ApplyLoadedConfig(const QString& source, const std::shared_ptr<db::MemTable>& loaded);
    void ConfigSaved(const QString& result);
    void DefaultsRestored(const QString& result);

protected:
    void StartLoad() override { StartConfigLoad(); }

private:
    void StartConfigLoad();
    void StartConfigSave();
    void StartRestoreDefaults();
    void PostPendingEdit();
};

// The "表格列配置" command of the lists: with right "0101903" shows the dialog for the grid and returns
// whether the configuration changed; without it says so and returns false.
bool ShowGridConfigDialog(const QString& gridName);
