/*
 * Builds a fixed-size help window from constant tables of text. The constructor lays out the
 * setting rows as name and explanation in two columns, then the industry lines across both, making
 * each label with TextLabel. Nothing is read from or written to settings, so a change of wording
 * needs only the tables, whose order is the order on screen.
 */
#include "bills/Clt_ShowMyDefineCalc.h"

#include "core/ui/WindowRoutines.h"
#include "platform/ui/FixedDialog.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char* const TotalParamHelp =
    "可用参数1至参数15、数量、单价、单重、宽、高等；注：运算符合为加、减、乘、除";

struct SettingHelp {
    const char* name;
    const char* help;
};

const SettingHelp SettingRows[] = {
    {"金额计算方式：", "0---金额=数量*单价   1---金额=数量*单重*单价   2---金额=数量*规格尺寸计算公式*单价   "
                       "3---金额=数量*金额自定义公式*单价"},
    {"金额自定义计算公式：", "注：运算符合为加、减、乘、除；可选用参数为数量、单重、宽、高、规格尺寸、单价、"
                             "参数1至参数15及相应的数字"},
    {"规格尺寸计算公式：", "规格尺寸输入方式为如20*30*40，即多个数相乘；注：运算符合为加、减、乘、除"},
    {"合计参数1计算公式：", TotalParamHelp},
    {"合计参数2计算公式：", TotalParamHelp},
    {"合计参数3计算公式：", TotalParamHelp},
};

struct IndustryLine {
    const char* text;
    QColor colour;
};

// Defined before IndustryLines because that array copies it during start-up, and initialisation
// within one source file follows the order of definition.
const QColor Violet(128, 0, 255);

const IndustryLine IndustryLines[] = {
    {"通用行业使用金额计算方式0，即金额=数量*单价", QColor(255, 0, 128)},
    {"医药行业使用金额计算方式0，即金额=数量*单价", QColor(255, 128, 0)},
    {"食品、钢材行业使用金额计算方式1，即金额=数量*单重*单价；如下图：", Violet},
    {"瓷砖行业使用金额计算方式3，即金额=金额自定义公式【总片数】*单价；说明：总片数【合计参数1】=片/"
     "箱【参数1】*"
     "箱数【数量】+散片数【参数2】；如下图：",
     Violet},
    {"地板行业使用金额计算方式3，即金额=金额自定义公式【总平方】*单价；说明：总平方【合计参数2】=((宽*高/"
     "1000/1000)*"
     "((片/件【参数1】*件数【数量】)+散片数【参数2】))；如下图：",
     Violet},
    {"建筑行业使用金额计算方式3，即金额=金额自定义公式【平方】*单价；说明：片/件【参数1】、平方/"
     "片【参数2】、 "
     "数量(件) 【数量】、数量(片)【合计参数1】、平方【合计参数2】；如下图：",
     Violet},
    {"纺织行业使用金额计算方式3，金额=金额自定义公式【数量】*单价；说明数量【合计参数1】=1【参数1】+"
     "2【参数2】+"
     "3【参数3】+4【参数4】+5【参数5】+6L【参数6】+7【参数7】+8【参数8】+9【参数9】+10【参数10】；如下图：",
     Violet},
    {"服装鞋帽行业使用金额计算方式3，金额=金额自定义公式【数量】*单价；说明数量【合计参数1】=S【参数1】+"
     "M【参数2】+"
     "L【参数3】+XL【参数4】+2XL【参数5】+3XL【参数6】+4XL【参数7】；如下图：",
     Violet},
    {"广告玻璃门窗行业使用金额计算方式3，即金额=金额自定义公式【总面积】*单价；说明：总面积=数量*(宽*高/1000/"
     "1000)；"
     "如下图：",
     Violet},
};

// The text must be UTF-8. A default-made colour is invalid and leaves the label in its normal
// colour; Violet becomes the style "color: #8000ff;".
QLabel* TextLabel(const char* text, QWidget* parent, bool bold, const QColor& colour = {}) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    if (colour.isValid())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

} // namespace

TFrm_Clt_ShowMyDefineCalc::TFrm_Clt_ShowMyDefineCalc(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Frm_Clt_ShowMyDefineCalc"));
    setWindowTitle(QStringLiteral("自定义参数、计算金额配置说明"));
    // Closing deletes the window, so it has to be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const auto& setting : SettingRows) {
        QLabel* name = TextLabel(setting.name, this, true, Qt::red);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(name, row, 0);
        grid->addWidget(TextLabel(setting.help, this, false), row, 1);
        ++row;
    }
    for (const auto& line : IndustryLines)
        grid->addWidget(TextLabel(line.text, this, true, line.colour), row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Row is now 15, an empty row that takes up the spare height and keeps the text together at
    // the top.
    grid->setRowStretch(row, 1);
    ui::makeFixedDialog(this, {972, 696});
}

// Centring is done at each show, after the base class has handled the event.
void TFrm_Clt_ShowMyDefineCalc::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnDesktop(this);
}
