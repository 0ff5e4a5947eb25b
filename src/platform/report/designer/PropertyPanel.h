#pragma once

#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/ExpressionCheck.h"

#include <QScrollArea>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace report::designer {

class ColorButton;
class ExpressionField;

// The properties of the selection, in sections by what the selected objects are: position and size, text
// and font, frame and fill, line, barcode, picture, check box, rich text; of a selected band; of the page
// when nothing is selected. A change applies to every selected object that has the property, as one undo
// step. Each editor carries an object name ("fontSize", "bandDataSet", ...).
class PropertyPanel : public QScrollArea {
    Q_OBJECT
public:
    PropertyPanel(DesignDocument& doc, const ExpressionScope& scope, QWidget* parent = nullptr);

    // Embeds the picture file in the selected picture objects; a file that cannot be used is refused with a
    // message. True when it was embedded.
    bool loadPictureFile(const QString& path);

signals:
    void pageSetupRequested();

private:
    struct Section {
        QGroupBox* box;
        std::function<bool()> shown;
        size_t order; // its place among all sections
    };
    // A section is built when it is first shown: most selections need two or three of them.
    struct PendingSection {
        std::function<bool()> shown;
        void (PropertyPanel::*build)();
        bool built = false;
    };
    template <typename T> std::function<bool()> selects();

    template <typename T> QList<ReportObject*> targets() const;
    template <typename T> const T* primary() const;
    template <typename T>
    void apply(const QString& label, const std::function<void(T&)>& change, int merge = -1);
    QFormLayout* addSection(const QString& title);
    // Puts the box of the section being built in its place.
    void placeSection(QGroupBox* box);
    void buildShownSections();

    template <typename T, typename V>
    void bindSpin(QDoubleSpinBox* box, const QString& label, V (*get)(const T&), void (*set)(T&, V));
    template <typename T>
    void bindCheck(QCheckBox* box, const QString& label, bool (*get)(const T&), void (*set)(T&, bool));
    template <typename T>
    void bindCombo(QComboBox* box, const QString& label, int (*get)(const T&), void (*set)(T&, int));
    template <typename T>
    void bindColor(ColorButton* button, const QString& label, QColor (*get)(const T&),
                   void (*set)(T&, QColor));
    template <typename T>
    void bindExpression(ExpressionField* field, const QString& label, QString (*get)(const T&),
                        void (*set)(T&, QString));
    template <typename T> void bindContentEdit(QPlainTextEdit* edit, const QString& label);

    void buildObjectSection();
    void buildTextSection();
    void buildFrameSection();
    void buildLineSection();
    void buildBarcodeSection();
    void buildPictureSection();
    void buildCheckBoxSection();
    void buildRichTextSection();
    void buildBandSection();
    void buildPageSection();
    void renameObject(QLineEdit* edit);
    void choosePicture();
    void insertExpressionInto(QPlainTextEdit* edit);

    void refresh();

    DesignDocument& m_doc;
    const ExpressionScope& m_scope;
    QWidget* m_body;
    std::vector<PendingSection> m_pending;
    size_t m_building = 0;
    std::vector<Section> m_sections;
    std::vector<std::function<void()>> m_refreshers;
    bool m_refreshing = false;
    QLabel* m_pageSummary = nullptr;
    QLabel* m_pictureSize = nullptr;
};

} // namespace report::designer
