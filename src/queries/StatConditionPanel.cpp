/*
 * Builds the side panel where the user picks the conditions and type of a statistic, and converts
 * between its widgets and StatConditionValues. The widgets are made from the table of
 * StatConditionFields, and CheckBoxes and m_inputs keep the index of that table, which lets
 * values() and setValues() walk it in step. The constructor depends on its order: tabs first, then
 * the pickers that search for their boxes by name, then the startup values. Pressing "统计" just
 * emits statRequested; the panel runs no query of its own.
 */
#include "queries/StatConditionPanel.h"

#include "platform/ui/DateBox.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_OneQuery.h"
#include "shell/AA_TwoQuery.h"
#include "shell/FlatButton.h"
#include "shell/GridRoutines.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The caption of a condition as a screen reader says it, without its colon: "开单日期".
QString spokenCaption(const StatConditionField& field) {
    QString caption = QString::fromUtf8(field.caption);
    if (caption.endsWith(u'：'))
        caption.chop(1);
    return caption;
}

constexpr int PanelWidth = 220;

// The pickers of the boxes: code+name over staff or customers, one-column over the code lists.
struct BoxPicker {
    // The object name buildTab gives the box from the control entry of its condition.
    const char* box;
    // Chooses which of the two shared drop-down panels the box uses.
    bool twoColumns;
    const char* table;
    const char* key;
    const char* fields;
    // A further SQL condition on the table, such as one staff flag; "" for none.
    const char* extra;
};
// Each box named here must exist as a Picked condition, since connectPickers uses what it finds by
// name without a test.
const BoxPicker Pickers[] = {
    {"Box_Company", true, "aa_company", "companyid", "*", ""},
    {"Box_KDR", true, "aa_staff", "staffid", "staffid,tablecode,name,namecode,department_name",
     "loginflag=1"},
    {"Box_ZG", true, "aa_staff", "staffid", "staffid,tablecode,name,namecode,department_name", "zg_flag=1"},
    {"Box_KJ", true, "aa_staff", "staffid", "staffid,tablecode,name,namecode,department_name", "kj_flag=1"},
    {"Box_SKR", true, "aa_staff", "staffid", "staffid,tablecode,name,namecode,department_name", "sk_flag=1"},
    {"Box_YWY", true, "aa_staff", "staffid", "staffid,tablecode,name,namecode,department_name", "ywy_flag=1"},
    {"Box_Department", false, "aa_department", "departmentid", "*", ""},
    {"Box_SKFS", false, "aa_chargetype", "chargetypeid", "*", ""},
    {"Box_Batchno", false, "aa_batchno", "batchnoid", "*", ""},
    {"Box_Deliverytype", false, "aa_deliverytype", "deliverytypeid", "*", ""},
    {"Box_Carno", false, "aa_carno", "carnoid", "*", ""},
};

// The Down key opens a box's drop-down.
class DownOpensPopup : public QObject {
public:
    using QObject::QObject;
    // The cast to PopupEdit below holds because buildTab installs this filter on such boxes.
    // Returning true swallows the Down key, so the box does not handle it a second time.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
            static_cast<ui::PopupEdit*>(watched)->dropDown();
            return true;
        }
        return false;
    }
};

} // namespace

StatConditionPanel::StatConditionPanel(int typeCount, QWidget* parent)
    : QWidget(parent), PageControl1(new QTabWidget(this)),
      RadioGroup1(new QGroupBox(QStringLiteral("统计类型"), this)), StatTypeButtons(new QButtonGroup(this)),
      SpeedButton26(NewFlatButton(this, "SpeedButton26", "全勾")),
      SpeedButton27(NewFlatButton(this, "SpeedButton27", "全清")),
      SpeedButton3(NewFlatButton(this, "SpeedButton3", "统计")), PL_TwoQuery(new QWidget(this)),
      PL_OneQuery(new QWidget(this)) {
    setObjectName(QStringLiteral("Panel5"));
    setFixedWidth(PanelWidth);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The three tabs fit the panel's width.
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    const char* tabNames[] = {"Panel7", "Panel1", "Panel8"};
    const char* tabCaptions[] = {"统计条件1", "统计条件2", "统计条件3"};
    for (int t = 0; t < 3; ++t) {
        TabPanels[size_t(t)] = new QWidget;
        TabPanels[size_t(t)]->setObjectName(QLatin1String(tabNames[t]));
        buildTab(t);
        // A tab's conditions scroll where the window is too low for them; the types and buttons stay.
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        // The scroll area takes ownership of the tab's panel, which was made without a parent.
        // buildTab has to run before this, because a widget given its layout after setWidget would
        // not become visible.
        scroll->setWidget(TabPanels[size_t(t)]);
        PageControl1->addTab(scroll, QString::fromUtf8(tabCaptions[t]));
    }

    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* types = new QGridLayout(RadioGroup1);
    types->setContentsMargins(4, 4, 4, 4);
    types->setVerticalSpacing(2);
    // Both limits apply: a window can ask for fewer types than the table has, as with 12 to leave
    // out the last one, but cannot run past its end.
    for (int i = 0; i < typeCount && i < StatTypeCount; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(StatTypes()[size_t(i)].caption), RadioGroup1);
        // The id is the index into StatTypes, which statType() returns and statTypeCaption() looks
        // up.
        StatTypeButtons->addButton(button, i);
        // Two types share a line: type 5 goes to row 2, column 1.
        types->addWidget(button, i / 2, i % 2);
    }
    setStatType(0);

    auto* buttons = new QHBoxLayout;
    for (QToolButton* button : {SpeedButton26, SpeedButton27, SpeedButton3})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);

    // The drop-down panels stay hidden until a box shows them. Their layouts are made now because
    // twoQuery() and oneQuery() add their forms to them later.
    for (QWidget* panel : {PL_TwoQuery, PL_OneQuery}) {
        panel->resize(300, 260);
        panel->hide();
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
    }
    PL_TwoQuery->setObjectName(QStringLiteral("PL_TwoQuery"));
    PL_OneQuery->setObjectName(QStringLiteral("PL_OneQuery"));
    // This has to follow the tabs: the boxes can be found by findChild once their panels have been
    // placed inside this widget.
    connectPickers();

    connect(SpeedButton26, &QToolButton::clicked, this, &StatConditionPanel::SpeedButton26Click);
    connect(SpeedButton27, &QToolButton::clicked, this, &StatConditionPanel::SpeedButton27Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &StatConditionPanel::statRequested);
    // Comes last because setValues writes to every check box and input without testing whether it
    // exists.
    setValues(StartupStatValues(QDate::currentDate()));
}

void StatConditionPanel::buildTab(int tab) {
    QWidget* panel = TabPanels[size_t(tab)];
    // The check boxes are the panel's own children, so that 全勾 and 全清 find them.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 6, 4, 4);
    grid->setVerticalSpacing(6);
    int row = 0;
    // Counts the date pickers from 0. The first tab holds both date conditions, so "开单日期" gets
    // places 0 and 1 and "作废日期" 2 and 3. Other tabs start at 4, past the last picker, and have no
    // date condition.
    int dateNumber = tab == 0 ? 0 : 4;
    for (size_t i = 0; i < StatConditionFields().size(); ++i) {
        const StatConditionField& field = StatConditionFields()[i];
        if (field.tab != tab)
            continue;
        auto* box = new QCheckBox(QString::fromUtf8(field.caption), panel);
        box->setObjectName(QLatin1String(field.checkBox));
        // Stored under the index in the field table, not the row in this tab, as values() and
        // setValues() expect.
        CheckBoxes[i] = box;
        grid->addWidget(box, row++, 0, 1, 2);
        switch (field.input) {
        case StatInput::Dates:
            for (int d = 0; d < 2; ++d) {
                auto* picker = new ui::DateBox(panel);
                // Names count from 1 while places count from 0, so the pairs become
                // DateTimePicker1 and 2, then 3 and 4, in line with the control names in the field
                // table.
                picker->setObjectName(QStringLiteral("DateTimePicker%1").arg(dateNumber + 1));
                m_dates[size_t(dateNumber++)] = picker;
                // Named after the caption beside it: the second of the pair says where the range ends.
                picker->setAccessibleName(spokenCaption(field) +
                                          (d == 1 ? QStringLiteral(" 至") : QString()));
                if (d == 1)
                    grid->addWidget(new QLabel(QStringLiteral("至"), panel), row, 0);
                grid->addWidget(picker, row++, 1);
            }
            // The counter has moved past both pickers, so two back is the first of the pair. The
            // second is not kept here; values() and setValues() find it as the next entry of
            // m_dates.
            m_inputs[i] = m_dates[size_t(dateNumber - 2)];
            break;
        case StatInput::Contains: {
            auto* edit = new QLineEdit(panel);
            if (field.maxLength > 0)
                edit->setMaxLength(field.maxLength);
            m_inputs[i] = edit;
            break;
        }
        case StatInput::Picked: {
            auto* popup = new ui::PopupEdit(panel);
            // The text comes from the picker and not from typing, which suits a condition that
            // compares the whole name for equality.
            popup->setReadOnly(true);
            popup->setPlaceholderText(QStringLiteral("下拉选择"));
            // The filter is a child of the box and is deleted along with it.
            popup->installEventFilter(new DownOpensPopup(popup));
            m_inputs[i] = popup;
            break;
        }
        case StatInput::NoteState: {
            Box_BillState = new QComboBox(panel);
            // The order must match BillStateAll, BillStateNormal and BillStateVoided (0, 1, 2),
            // because the index of the choice is stored as billState.
            Box_BillState->addItems(
                {QStringLiteral("全部"), QStringLiteral("未作废"), QStringLiteral("已作废")});
            m_inputs[i] = Box_BillState;
            break;
        }
        }
        // The date pickers were named and placed in their own loop above; the other inputs get a
        // full row under their check box here.
        if (field.input != StatInput::Dates) {
            m_inputs[i]->setObjectName(QLatin1String(field.control));
            m_inputs[i]->setAccessibleName(spokenCaption(field));
            grid->addWidget(m_inputs[i], row++, 0, 1, 2);
        }
    }
    grid->setColumnStretch(1, 1);
    // The empty row below the last input takes the spare height, which keeps the conditions
    // together at the top.
    grid->setRowStretch(row, 1);
}

void StatConditionPanel::connectPickers() {
    for (const BoxPicker& p : Pickers) {
        auto* box = findChild<ui::PopupEdit*>(QLatin1String(p.box));
        box->setPopupPanel(p.twoColumns ? PL_TwoQuery : PL_OneQuery);
        // All boxes of one kind share a single form, so it is set up again each time a box opens,
        // for that box and its table. Doing this once in advance would leave the form set up for
        // the last box.
        connect(box, &ui::PopupEdit::initPopup, this, [this, box, p] {
            const QString table = QLatin1String(p.table);
            const QString key = QLatin1String(p.key);
            const QString fields = QLatin1String(p.fields);
            // An empty string must become an empty condition here, not a condition with blank
            // text.
            const SqlCondition extra = *p.extra ? SqlText(QLatin1String(p.extra)) : SqlText();
            // The two-column form also receives the inputs for contact, phone, address and
            // department, whichever box has opened it.
            if (p.twoColumns)
                twoQuery()->InitPicker(
                    0, nullptr, nullptr, {}, PL_TwoQuery, box, edit("Edit5"), edit("Edit3"), edit("Edit4"),
                    findChild<QLineEdit*>(QStringLiteral("Box_Department")), table, key, fields, extra);
            else
                oneQuery()->InitPicker(0, nullptr, nullptr, {}, PL_OneQuery, box, table, key, fields, extra);
        });
    }
}

// The pickers are made when a box first opens; no note's pricing is theirs.
TFrm_AA_TwoQuery* StatConditionPanel::twoQuery() {
    // Made on first use and kept, so later openings reuse the same form; its panel owns it.
    if (!m_twoQuery) {
        m_twoQuery = new TFrm_AA_TwoQuery(PL_TwoQuery);
        PL_TwoQuery->layout()->addWidget(m_twoQuery);
    }
    return m_twoQuery;
}

TFrm_AA_OneQuery* StatConditionPanel::oneQuery() {
    if (!m_oneQuery) {
        m_oneQuery = new TFrm_AA_OneQuery(PL_OneQuery);
        PL_OneQuery->layout()->addWidget(m_oneQuery);
    }
    return m_oneQuery;
}

QCheckBox* StatConditionPanel::checkBox(const char* name) const {
    return findChild<QCheckBox*>(QLatin1String(name));
}

QLineEdit* StatConditionPanel::edit(const char* name) const {
    return findChild<QLineEdit*>(QLatin1String(name));
}

ui::DateBox* StatConditionPanel::datePicker(int number) const {
    // Numbers count from 1 like the object names; anything outside 1 to 4 gives null.
    return number >= 1 && number <= 4 ? m_dates[size_t(number - 1)] : nullptr;
}

int StatConditionPanel::statType() const {
    // The group answers -1 when no button is checked. Raising that to 0 keeps the result a valid
    // index into StatTypes.
    return std::max(0, StatTypeButtons->checkedId());
}

void StatConditionPanel::setStatType(int type) {
    // A number without a button, such as a type this window does not offer, leaves the current
    // choice as it was.
    if (QAbstractButton* button = StatTypeButtons->button(type))
        button->setChecked(true);
}

QString StatConditionPanel::statTypeCaption() const {
    return QString::fromUtf8(StatTypes()[size_t(statType())].caption);
}

// Inputs are read whether or not their condition is ticked; BuildStatWhere later leaves out the
// unticked ones. A values object passed through setValues() can therefore bring back unticked
// inputs too.
StatConditionValues StatConditionPanel::values() const {
    StatConditionValues v;
    for (size_t i = 0; i < StatConditionFields().size(); ++i) {
        v.ticked[i] = CheckBoxes[i]->isChecked();
        if (StatConditionFields()[i].input == StatInput::Dates) {
            // The cast is sound because buildTab stores a DateBox for each Dates condition.
            const auto* from = static_cast<const ui::DateBox*>(m_inputs[i]);
            // The end of the range is the neighbour of its start in m_dates. For "作废日期" the start
            // is at place 2, so the end is read from place 3. Pairs must therefore stay side by
            // side in that array.
            const auto it = std::find(m_dates.begin(), m_dates.end(), from);
            v.from[i] = from->date();
            v.to[i] = (*(it + 1))->date();
        } else if (auto* line = qobject_cast<QLineEdit*>(m_inputs[i])) {
            v.texts[i] = line->text();
        }
    }
    // The state box is no line edit, so the loop passes it by and it is read separately.
    v.billState = Box_BillState->currentIndex();
    return v;
}

// The reverse of values(), using the same index and the same pairing of dates. Empty texts are
// written as well, so nothing from the earlier inputs remains.
void StatConditionPanel::setValues(const StatConditionValues& v) {
    for (size_t i = 0; i < StatConditionFields().size(); ++i) {
        CheckBoxes[i]->setChecked(v.ticked[i]);
        if (StatConditionFields()[i].input == StatInput::Dates) {
            auto* from = static_cast<ui::DateBox*>(m_inputs[i]);
            const auto it = std::find(m_dates.begin(), m_dates.end(), from);
            from->setDate(v.from[i]);
            (*(it + 1))->setDate(v.to[i]);
        } else if (auto* line = qobject_cast<QLineEdit*>(m_inputs[i])) {
            line->setText(v.texts[i]);
        }
    }
    Box_BillState->setCurrentIndex(v.billState);
}

// Works on the first two tabs; ticks in the third stay as they are.
void StatConditionPanel::SpeedButton26Click() {
    SetPanelCheckBoxes(TabPanels[0], true);
    SetPanelCheckBoxes(TabPanels[1], true);
}

// Covers the same two tabs as SpeedButton26Click. Without its tick a condition adds nothing to the
// statement, whatever its input still holds.
void StatConditionPanel::SpeedButton27Click() {
    SetPanelCheckBoxes(TabPanels[0], false);
    SetPanelCheckBoxes(TabPanels[1], false);
}
