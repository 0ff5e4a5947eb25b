#include "platform/report/designer/PageSetupDialog.h"

#include "platform/report/designer/PropertyEditors.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace report::designer {

namespace {

const PaperSize PaperSizes[] = {
    {"A4（210 × 297 mm）", {210, 297}},
    {"A5（148 × 210 mm）", {148, 210}},
    {"A3（297 × 420 mm）", {297, 420}},
    {"B5（176 × 250 mm）", {176, 250}},
    {"Letter（216 × 279 mm）", {215.9, 279.4}},
    {"连续纸 241 × 279 mm（整张）", {241, 279.4}},
    {"连续纸 241 × 140 mm（二等分）", {241, 140}},
    {"连续纸 241 × 93 mm（三等分）", {241, 93}},
    {"自定义", {0, 0}},
};
constexpr int CustomIndex = int(std::size(PaperSizes)) - 1;

} // namespace

std::span<const PaperSize> paperSizes() {
    return PaperSizes;
}

PageSetupDialog::PageSetupDialog(const PageProperties& page, QWidget* parent)
    : QDialog(parent), m_page(page), m_paper(new QComboBox(this)),
      m_width(newLengthBox(QStringLiteral(" mm"), 10, 2000, this)),
      m_height(newLengthBox(QStringLiteral(" mm"), 10, 2000, this)),
      m_portrait(new QRadioButton(QStringLiteral("纵向"), this)),
      m_landscape(new QRadioButton(QStringLiteral("横向"), this)) {
    setWindowTitle(QStringLiteral("页面设置"));
    for (const PaperSize& p : PaperSizes)
        m_paper->addItem(QString::fromUtf8(p.caption));
    m_width->setValue(page.paperSize.width());
    m_height->setValue(page.paperSize.height());
    sizeEdited();
    (page.orientation == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    connect(m_paper, &QComboBox::activated, this, &PageSetupDialog::paperChosen);
    connect(m_width, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
    connect(m_height, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);

    auto* paperGroup = new QGroupBox(QStringLiteral("纸张"), this);
    auto* paperForm = new QFormLayout(paperGroup);
    paperForm->addRow(QStringLiteral("纸张大小："), m_paper);
    paperForm->addRow(QStringLiteral("宽度："), m_width);
    paperForm->addRow(QStringLiteral("高度："), m_height);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    orientation->addStretch();
    paperForm->addRow(QStringLiteral("方向："), orientation);

    auto* marginGroup = new QGroupBox(QStringLiteral("页边距"), this);
    auto* marginForm = new QFormLayout(marginGroup);
    const char* labels[] = {"左：", "上：", "右：", "下："};
    const double values[] = {page.margins.left(), page.margins.top(), page.margins.right(),
                             page.margins.bottom()};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = newLengthBox(QStringLiteral(" mm"), 0, 200, this);
        m_margins[i]->setValue(values[i]);
        marginForm->addRow(QString::fromUtf8(labels[i]), m_margins[i]);
    }

    QDialogButtonBox* buttons = newOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paperGroup);
    layout->addWidget(marginGroup);
    layout->addWidget(buttons);
}

void PageSetupDialog::paperChosen(int index) {
    if (index < 0 || index >= CustomIndex)
        choosePaper(index);
}

void PageSetupDialog::choosePaper(int index) {
    if (index < 0 || index >= CustomIndex)
        return;
    const QSignalBlocker bw(m_width), bh(m_height);
    m_width->setValue(PaperSizes[index].size.width());
    m_height->setValue(PaperSizes[index].size.height());
    m_paper->setCurrentIndex(index);
}

void PageSetupDialog::setCustomSize(const QSizeF& mm) {
    m_width->setValue(mm.width());
    m_height->setValue(mm.height());
}

void PageSetupDialog::sizeEdited() {
    int chosen = CustomIndex;
    for (int i = 0; i < CustomIndex; ++i)
        if (std::abs(PaperSizes[i].size.width() - m_width->value()) < 0.05 &&
            std::abs(PaperSizes[i].size.height() - m_height->value()) < 0.05)
            chosen = i;
    m_paper->setCurrentIndex(chosen);
}

PageProperties PageSetupDialog::properties() const {
    PageProperties p = m_page;
    p.paperSize = QSizeF(m_width->value(), m_height->value());
    p.orientation = m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    p.margins =
        QMarginsF(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value());
    return p;
}

} // namespace report::designer
