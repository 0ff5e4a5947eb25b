#pragma once

#include "queries/StatCondition.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TFrm_AA_OneQuery;
class TFrm_AA_TwoQuery;
namespace ui {
class DateBox;
class PopupEdit;
} // namespace ui

// The condition panel of the statistics windows (220 wide, at their left): three tabs of conditions, each a
// check box with its input, the statistics types and "全勾", "全清", "统计". Picked boxes take their text
// only from their picker. The panel reads its controls into a condition object; it holds no condition.
class StatConditionPanel : public QWidget {
    Q_OBJECT
public:
    // typeCount: 12 for the detail window, 13 (with "年月统计") for the summary window.
    StatConditionPanel(int typeCount, QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    std::array<QWidget*, 3> TabPanels; // Panel7, Panel1, Panel8
    QGroupBox* RadioGroup1;            // 统计类型
    QButtonGroup* StatTypeButtons;
    QToolButton* SpeedButton26; // 全勾
    QToolButton* SpeedButton27; // 全清
    QToolButton* SpeedButton3;  // 统计
    std::array<QCheckBox*, StatConditionCount> CheckBoxes;
    QComboBox* Box_BillState;

    // The check box or input of a condition by its name ("CheckBox9", "Edit2", "Box_Company", ...).
    QCheckBox* checkBox(const char* name) const;
    QLineEdit* edit(const char* name) const;
    ui::DateBox* datePicker(int number) const; // DateTimePicker1 to 4

    int statType() const;
    void setStatType(int type);
    QString statTypeCaption() const;

    StatConditionValues values() const;
    void setValues(const StatConditionValues& values);
    SqlCondition buildWhere() const { return BuildStatWhere(values()); }

    void SpeedButton26Click(); // ticks tabs 1 and 2
    void SpeedButton27Click(); // clears tabs 1 and 2

signals:
    // "统计" was pressed.
    void statRequested();

private:
    void buildTab(int tab);
    void connectPickers();
    TFrm_AA_TwoQuery* twoQuery();
    TFrm_AA_OneQuery* oneQuery();

    std::array<QWidget*, StatConditionCount> m_inputs{};
    std::array<ui::DateBox*, 4> m_dates{};
    QWidget* PL_TwoQuery;
    QWidget* PL_OneQuery;
    TFrm_AA_TwoQuery* m_twoQuery = nullptr;
    TFrm_AA_OneQuery* m_oneQuery = nullptr;
};
