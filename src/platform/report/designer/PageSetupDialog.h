#pragma once

#include "platform/report/designer/DesignDocument.h"

#include <QDialog>

#include <span>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace report::designer {

struct PaperSize {
    const char* caption;
    QSizeF size; // millimetres, portrait
};
// The paper sizes offered, continuous paper included; the last entry is the custom size.
std::span<const PaperSize> paperSizes();

// The paper (a listed size or a custom one in millimetres), its orientation and margins.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageProperties& page, QWidget* parent = nullptr);

    PageProperties properties() const;
    // Chooses a listed paper by its caption, or sets a custom size.
    void choosePaper(int index);
    void setCustomSize(const QSizeF& mm);
    QComboBox* paperBox() const { return m_paper; }

private:
    void paperChosen(int index);
    void sizeEdited();

    PageProperties m_page;
    QComboBox* m_paper;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QDoubleSpinBox* m_margins[4];
};

} // namespace report::designer
