#include "platform/report/designer/PropertyPanel.h"

#include "platform/report/BarcodeObject.h"
#include "platform/report/BarcodePainter.h"
#include "platform/report/CheckBoxObject.h"
#include "platform/report/LineObject.h"
#include "platform/report/PictureObject.h"
#include "platform/report/RichTextObject.h"
#include "platform/report/TextObject.h"
#include "platform/report/designer/DesignCatalog.h"
#include "platform/report/designer/ExpressionEditor.h"
#include "platform/report/designer/PictureFile.h"
#include "platform/report/designer/PropertyEditors.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenFileDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace report::designer {

namespace {

constexpr int MergeText = 10;

template <typename E> struct Choice {
    const char* caption;
    E value;
};

const Choice<Qt::Alignment> HAligns[] = {{"左对齐", Qt::AlignLeft},
                                         {"居中", Qt::AlignHCenter},
                                         {"右对齐", Qt::AlignRight},
                                         {"两端对齐", Qt::AlignJustify}};
const Choice<Qt::Alignment> VAligns[] = {
    {"顶端", Qt::AlignTop}, {"居中", Qt::AlignVCenter}, {"底端", Qt::AlignBottom}};
const Choice<StretchMode> Stretches[] = {
    {"不拉伸", StretchMode::None}, {"按内容拉伸", StretchMode::Actual}, {"拉伸到栏底", StretchMode::Max}};
const Choice<DisplayFormat::Kind> FormatKinds[] = {{"无", DisplayFormat::Kind::None},
                                                   {"数字", DisplayFormat::Kind::Number},
                                                   {"日期时间", DisplayFormat::Kind::Date}};
const Choice<CheckBoxObject::Mark> Marks[] = {{"勾", CheckBoxObject::Mark::Check},
                                              {"叉", CheckBoxObject::Mark::Cross}};
const Choice<int> FrameSides[] = {
    {"左", Frame::Left}, {"上", Frame::Top}, {"右", Frame::Right}, {"下", Frame::Bottom}};
const char* const FormatPatterns[] = {"0.00", "#,##0.00", "0", "#.##", "yyyy-MM-dd", "yyyy年M月d日", "hh:mm"};

template <typename E, size_t N> void fill(QComboBox* box, const Choice<E> (&choices)[N]) {
    for (const auto& c : choices)
        box->addItem(QString::fromUtf8(c.caption));
}

template <typename E, size_t N> int indexOf(const Choice<E> (&choices)[N], E value) {
    for (size_t i = 0; i < N; ++i)
        if (choices[i].value == value)
            return int(i);
    return 0;
}

template <typename T> bool isA(const ReportObject& o) {
    if constexpr (std::is_same_v<T, ReportObject>)
        return true;
    else
        return o.kind() == T::StaticKind;
}

template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QStringList chineseFamilies(const QString& current) {
    QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (!current.isEmpty() && !families.contains(current))
        families.prepend(current);
    return families;
}

} // namespace

PropertyPanel::PropertyPanel(DesignDocument& doc, const ExpressionScope& scope, QWidget* parent)
    : QScrollArea(parent), m_doc(doc), m_scope(scope), m_body(new QWidget) {
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(300);
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(8);
    const auto bandSelected = [this] { return m_doc.selection().isEmpty() && m_doc.selectedBand() >= 0; };
    const auto nothingSelected = [this] { return m_doc.selection().isEmpty() && m_doc.selectedBand() < 0; };
    m_pending = {{selects<ReportObject>(), &PropertyPanel::buildObjectSection},
                 {selects<TextObject>(), &PropertyPanel::buildTextSection},
                 {selects<ReportObject>(), &PropertyPanel::buildFrameSection},
                 {selects<LineObject>(), &PropertyPanel::buildLineSection},
                 {selects<BarcodeObject>(), &PropertyPanel::buildBarcodeSection},
                 {selects<PictureObject>(), &PropertyPanel::buildPictureSection},
                 {selects<CheckBoxObject>(), &PropertyPanel::buildCheckBoxSection},
                 {selects<RichTextObject>(), &PropertyPanel::buildRichTextSection},
                 {bandSelected, &PropertyPanel::buildBandSection},
                 {nothingSelected, &PropertyPanel::buildPageSection}};
    layout->addStretch();
    setWidget(m_body);
    connect(&m_doc, &DesignDocument::selectionChanged, this, &PropertyPanel::refresh);
    connect(&m_doc, &DesignDocument::objectsChanged, this, &PropertyPanel::refresh);
    connect(&m_doc, &DesignDocument::structureChanged, this, &PropertyPanel::refresh);
    refresh();
}

// --- helpers ---

template <typename T> QList<ReportObject*> PropertyPanel::targets() const {
    QList<ReportObject*> out;
    for (ReportObject* o : m_doc.selection())
        if (isA<T>(*o))
            out << o;
    return out;
}

template <typename T> const T* PropertyPanel::primary() const {
    for (const ReportObject* o : m_doc.selection())
        if (isA<T>(*o))
            return static_cast<const T*>(o);
    return nullptr;
}

template <typename T>
void PropertyPanel::apply(const QString& label, const std::function<void(T&)>& change, int merge) {
    if (m_refreshing)
        return;
    m_doc.changeObjects(
        label, targets<T>(), [&change](ReportObject& o) { change(static_cast<T&>(o)); }, merge);
}

template <typename T> std::function<bool()> PropertyPanel::selects() {
    return [this] { return primary<T>() != nullptr; };
}

QFormLayout* PropertyPanel::addSection(const QString& title) {
    auto* box = new QGroupBox(title, m_body);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeSection(box);
    return form;
}

void PropertyPanel::placeSection(QGroupBox* box) {
    // After the sections built so far that come before it.
    int index = 0;
    for (const Section& s : m_sections)
        index += s.order < m_building ? 1 : 0;
    static_cast<QVBoxLayout*>(m_body->layout())->insertWidget(index, box);
    m_sections.push_back({box, m_pending[m_building].shown, m_building});
}

void PropertyPanel::buildShownSections() {
    for (m_building = 0; m_building < m_pending.size(); ++m_building) {
        PendingSection& p = m_pending[m_building];
        if (!p.built && p.shown()) {
            p.built = true;
            (this->*p.build)();
        }
    }
}

template <typename T, typename V>
void PropertyPanel::bindSpin(QDoubleSpinBox* box, const QString& label, V (*get)(const T&),
                             void (*set)(T&, V)) {
    connect(box, &QDoubleSpinBox::valueChanged, this,
            [this, label, set](double v) { apply<T>(label, [set, v](T& o) { set(o, V(v)); }); });
    m_refreshers.push_back([this, box, get] {
        if (const T* o = primary<T>())
            box->setValue(double(get(*o)));
    });
}

template <typename T>
void PropertyPanel::bindCheck(QCheckBox* box, const QString& label, bool (*get)(const T&),
                              void (*set)(T&, bool)) {
    connect(box, &QCheckBox::toggled, this,
            [this, label, set](bool v) { apply<T>(label, [set, v](T& o) { set(o, v); }); });
    m_refreshers.push_back([this, box, get] {
        if (const T* o = primary<T>())
            box->setChecked(get(*o));
    });
}

template <typename T>
void PropertyPanel::bindCombo(QComboBox* box, const QString& label, int (*get)(const T&),
                              void (*set)(T&, int)) {
    connect(box, &QComboBox::activated, this,
            [this, label, set](int i) { apply<T>(label, [set, i](T& o) { set(o, i); }); });
    m_refreshers.push_back([this, box, get] {
        if (const T* o = primary<T>())
            box->setCurrentIndex(get(*o));
    });
}

template <typename T>
void PropertyPanel::bindColor(ColorButton* button, const QString& label, QColor (*get)(const T&),
                              void (*set)(T&, QColor)) {
    connect(button, &ColorButton::colorPicked, this,
            [this, label, set](const QColor& c) { apply<T>(label, [set, c](T& o) { set(o, c); }); });
    m_refreshers.push_back([this, button, get] {
        if (const T* o = primary<T>())
            button->setColor(get(*o));
    });
}

template <typename T>
void PropertyPanel::bindExpression(ExpressionField* field, const QString& label, QString (*get)(const T&),
                                   void (*set)(T&, QString)) {
    connect(field, &ExpressionField::edited, this,
            [this, label, set](const QString& t) { apply<T>(label, [set, t](T& o) { set(o, t); }); });
    m_refreshers.push_back([this, field, get] {
        if (const T* o = primary<T>(); o && field->text() != get(*o))
            field->setText(get(*o));
    });
}

// Typing goes into the selected objects as it is typed; the keystrokes of one object make one undo step.
template <typename T> void PropertyPanel::bindContentEdit(QPlainTextEdit* edit, const QString& label) {
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, label] {
        const QString text = edit->toPlainText();
        apply<T>(
            label, [&text](T& o) { o.text = text; }, MergeText);
    });
    m_refreshers.push_back([this, edit] {
        if (const T* o = primary<T>(); o && edit->toPlainText() != o->text)
            edit->setPlainText(o->text);
    });
}

// --- sections ---

void PropertyPanel::buildObjectSection() {
    QFormLayout* form = addSection(QStringLiteral("位置与大小"));
    auto* name = named(new QLineEdit(m_body), "name");
    form->addRow(QStringLiteral("名称："), name);
    connect(name, &QLineEdit::editingFinished, this, [this, name] { renameObject(name); });
    m_refreshers.push_back([this, name] {
        if (const ReportObject* o = primary<ReportObject>())
            name->setText(o->name);
        name->setEnabled(m_doc.selection().size() == 1);
    });
    const struct {
        const char* name;
        const char* caption;
        double (*get)(const ReportObject&);
        void (*set)(ReportObject&, double);
    } Geometry[] = {
        {"x", "左：", [](const ReportObject& o) { return o.rect.x(); },
         [](ReportObject& o, double v) { o.rect.moveLeft(v); }},
        {"y", "上：", [](const ReportObject& o) { return o.rect.y(); },
         [](ReportObject& o, double v) { o.rect.moveTop(v); }},
        {"width", "宽：", [](const ReportObject& o) { return o.rect.width(); },
         [](ReportObject& o, double v) { o.rect.setWidth(v); }},
        {"height", "高：", [](const ReportObject& o) { return o.rect.height(); },
         [](ReportObject& o, double v) { o.rect.setHeight(v); }},
    };
    for (const auto& g : Geometry) {
        const bool position = g.name[1] == 0;
        auto* box = named(newLengthBox(QStringLiteral(" mm"), position ? -500 : 0, 2000, m_body), g.name);
        form->addRow(QString::fromUtf8(g.caption), box);
        bindSpin<ReportObject, double>(box, position ? QStringLiteral("移动") : QStringLiteral("调整大小"),
                                       g.get, g.set);
    }
    auto* visible = named(new QCheckBox(QStringLiteral("打印时显示"), m_body), "visible");
    form->addRow(QStringLiteral("可见："), visible);
    bindCheck<ReportObject>(
        visible, QStringLiteral("修改可见"), [](const ReportObject& o) { return o.visible; },
        [](ReportObject& o, bool v) { o.visible = v; });
}

void PropertyPanel::buildTextSection() {
    QFormLayout* form = addSection(QStringLiteral("文本"));
    auto* content = named(new QPlainTextEdit(m_body), "content");
    content->setTabChangesFocus(true);
    content->setFixedHeight(content->fontMetrics().lineSpacing() * 4 + 12); // four lines
    bindContentEdit<TextObject>(content, QStringLiteral("修改文本"));
    auto* insert = named(new QPushButton(QStringLiteral("插入表达式…"), m_body), "insertExpression");
    connect(insert, &QPushButton::clicked, this, [this, content] { insertExpressionInto(content); });
    form->addRow(QStringLiteral("内容："), content);
    form->addRow(QString(), insert);

    auto* family = named(new QComboBox(m_body), "fontFamily");
    family->setEditable(true);
    family->addItems(chineseFamilies({}));
    connect(family, &QComboBox::textActivated, this, [this](const QString& f) {
        apply<TextObject>(QStringLiteral("修改字体"), [f](TextObject& o) { o.font.family = f; });
    });
    m_refreshers.push_back([this, family] {
        if (const TextObject* o = primary<TextObject>(); o && family->currentText() != o->font.family) {
            if (family->findText(o->font.family) < 0)
                family->insertItem(0, o->font.family);
            family->setCurrentText(o->font.family);
        }
    });
    form->addRow(QStringLiteral("字体："), family);
    auto* size = named(newLengthBox(QStringLiteral(" 磅"), 1, 200, m_body), "fontSize");
    bindSpin<TextObject, double>(
        size, QStringLiteral("修改字号"), [](const TextObject& o) { return o.font.size; },
        [](TextObject& o, double v) { o.font.size = v; });
    form->addRow(QStringLiteral("字号："), size);
    auto* styles = new QHBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        bool (*get)(const TextObject&);
        void (*set)(TextObject&, bool);
    } Styles[] = {
        {"bold", "粗体", [](const TextObject& o) { return o.font.bold; },
         [](TextObject& o, bool v) { o.font.bold = v; }},
        {"italic", "斜体", [](const TextObject& o) { return o.font.italic; },
         [](TextObject& o, bool v) { o.font.italic = v; }},
        {"underline", "下划线", [](const TextObject& o) { return o.font.underline; },
         [](TextObject& o, bool v) { o.font.underline = v; }},
    };
    for (const auto& s : Styles) {
        auto* box = named(new QCheckBox(QString::fromUtf8(s.caption), m_body), s.name);
        bindCheck<TextObject>(box, QStringLiteral("修改字形"), s.get, s.set);
        styles->addWidget(box);
    }
    form->addRow(QStringLiteral("字形："), styles);
    auto* color = named(new ColorButton(false, m_body), "fontColor");
    bindColor<TextObject>(
        color, QStringLiteral("修改文字颜色"), [](const TextObject& o) { return o.font.color; },
        [](TextObject& o, QColor c) { o.font.color = c; });
    form->addRow(QStringLiteral("颜色："), color);

    auto* halign = named(new QComboBox(m_body), "halign");
    fill(halign, HAligns);
    bindCombo<TextObject>(
        halign, QStringLiteral("修改对齐"),
        [](const TextObject& o) { return indexOf(HAligns, o.alignment & Qt::AlignHorizontal_Mask); },
        [](TextObject& o, int i) {
            o.alignment = HAligns[i].value | (o.alignment & Qt::AlignVertical_Mask);
        });
    form->addRow(QStringLiteral("水平对齐："), halign);
    auto* valign = named(new QComboBox(m_body), "valign");
    fill(valign, VAligns);
    bindCombo<TextObject>(
        valign, QStringLiteral("修改对齐"),
        [](const TextObject& o) { return indexOf(VAligns, o.alignment & Qt::AlignVertical_Mask); },
        [](TextObject& o, int i) {
            o.alignment = VAligns[i].value | (o.alignment & Qt::AlignHorizontal_Mask);
        });
    form->addRow(QStringLiteral("垂直对齐："), valign);
    auto* wrap = named(new QCheckBox(QStringLiteral("自动换行"), m_body), "wordWrap");
    bindCheck<TextObject>(
        wrap, QStringLiteral("修改换行"), [](const TextObject& o) { return o.wordWrap; },
        [](TextObject& o, bool v) { o.wordWrap = v; });
    form->addRow(QStringLiteral("换行："), wrap);
    auto* stretch = named(new QComboBox(m_body), "stretch");
    fill(stretch, Stretches);
    bindCombo<TextObject>(
        stretch, QStringLiteral("修改拉伸"),
        [](const TextObject& o) { return indexOf(Stretches, o.stretch); },
        [](TextObject& o, int i) { o.stretch = Stretches[i].value; });
    form->addRow(QStringLiteral("拉伸："), stretch);

    auto* kind = named(new QComboBox(m_body), "formatKind");
    fill(kind, FormatKinds);
    bindCombo<TextObject>(
        kind, QStringLiteral("修改显示格式"),
        [](const TextObject& o) { return indexOf(FormatKinds, o.format.kind); },
        [](TextObject& o, int i) { o.format.kind = FormatKinds[i].value; });
    form->addRow(QStringLiteral("显示格式："), kind);
    auto* pattern = named(new QComboBox(m_body), "formatPattern");
    pattern->setEditable(true);
    for (const char* p : FormatPatterns)
        pattern->addItem(QString::fromUtf8(p));
    connect(pattern, &QComboBox::textActivated, this, [this](const QString& p) {
        apply<TextObject>(QStringLiteral("修改显示格式"), [p](TextObject& o) { o.format.pattern = p; });
    });
    m_refreshers.push_back([this, pattern] {
        if (const TextObject* o = primary<TextObject>(); o && pattern->currentText() != o->format.pattern)
            pattern->setCurrentText(o->format.pattern);
    });
    form->addRow(QStringLiteral("格式："), pattern);
}

void PropertyPanel::buildFrameSection() {
    QFormLayout* form = addSection(QStringLiteral("边框与填充"));
    auto* sides = new QHBoxLayout;
    for (const auto& side : FrameSides) {
        auto* box = new QCheckBox(QString::fromUtf8(side.caption), m_body);
        box->setObjectName(QStringLiteral("frame%1").arg(side.value));
        const int bit = side.value;
        connect(box, &QCheckBox::toggled, this, [this, bit](bool on) {
            apply<ReportObject>(QStringLiteral("修改边框"), [bit, on](ReportObject& o) {
                o.frame.sides = on ? (o.frame.sides | bit) : (o.frame.sides & ~bit);
            });
        });
        m_refreshers.push_back([this, box, bit] {
            if (const ReportObject* o = primary<ReportObject>())
                box->setChecked(o->frame.sides & bit);
        });
        sides->addWidget(box);
    }
    form->addRow(QStringLiteral("边框："), sides);
    auto* all = new QHBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        int sides;
    } Presets[] = {{"frameAll", "全部边框", Frame::All}, {"frameNone", "无边框", 0}};
    for (const auto& preset : Presets) {
        auto* button = named(new QPushButton(QString::fromUtf8(preset.caption), m_body), preset.name);
        const int value = preset.sides;
        connect(button, &QPushButton::clicked, this, [this, value] {
            apply<ReportObject>(QStringLiteral("修改边框"),
                                [value](ReportObject& o) { o.frame.sides = value; });
        });
        all->addWidget(button);
    }
    form->addRow(QString(), all);
    auto* width = named(newLengthBox(QStringLiteral(" 磅"), 0.1, 20, m_body), "frameWidth");
    bindSpin<ReportObject, double>(
        width, QStringLiteral("修改边框"), [](const ReportObject& o) { return o.frame.width; },
        [](ReportObject& o, double v) { o.frame.width = v; });
    form->addRow(QStringLiteral("线宽："), width);
    auto* color = named(new ColorButton(false, m_body), "frameColor");
    bindColor<ReportObject>(
        color, QStringLiteral("修改边框"), [](const ReportObject& o) { return o.frame.color; },
        [](ReportObject& o, QColor c) { o.frame.color = c; });
    form->addRow(QStringLiteral("边框颜色："), color);
    auto* fillColor = named(new ColorButton(true, m_body), "fill");
    bindColor<ReportObject>(
        fillColor, QStringLiteral("修改填充"), [](const ReportObject& o) { return o.fill; },
        [](ReportObject& o, QColor c) { o.fill = c; });
    form->addRow(QStringLiteral("填充："), fillColor);
}

void PropertyPanel::buildLineSection() {
    QFormLayout* form = addSection(QStringLiteral("线条"));
    auto* width = named(newLengthBox(QStringLiteral(" 磅"), 0.1, 20, m_body), "lineWidth");
    bindSpin<LineObject, double>(
        width, QStringLiteral("修改线宽"), [](const LineObject& o) { return o.lineWidth; },
        [](LineObject& o, double v) { o.lineWidth = v; });
    form->addRow(QStringLiteral("线宽："), width);
    auto* color = named(new ColorButton(false, m_body), "lineColor");
    bindColor<LineObject>(
        color, QStringLiteral("修改线条颜色"), [](const LineObject& o) { return o.color; },
        [](LineObject& o, QColor c) { o.color = c; });
    form->addRow(QStringLiteral("颜色："), color);
}

void PropertyPanel::buildBarcodeSection() {
    QFormLayout* form = addSection(QStringLiteral("条码"));
    auto* symbology = named(new QComboBox(m_body), "symbology");
    symbology->addItems(barcodeSymbologyNames());
    connect(symbology, &QComboBox::textActivated, this, [this](const QString& s) {
        apply<BarcodeObject>(QStringLiteral("修改条码类型"), [s](BarcodeObject& o) { o.symbology = s; });
    });
    m_refreshers.push_back([this, symbology] {
        if (const BarcodeObject* o = primary<BarcodeObject>())
            symbology->setCurrentIndex(symbology->findText(o->symbology, Qt::MatchFixedString));
    });
    form->addRow(QStringLiteral("类型："), symbology);
    auto* data = named(new ExpressionField(m_scope, true, m_body), "barcodeData");
    bindExpression<BarcodeObject>(
        data, QStringLiteral("修改条码数据"), [](const BarcodeObject& o) { return o.text; },
        [](BarcodeObject& o, QString t) { o.text = t; });
    form->addRow(QStringLiteral("数据："), data);
    auto* showText = named(new QCheckBox(QStringLiteral("条码下显示文字"), m_body), "showText");
    bindCheck<BarcodeObject>(
        showText, QStringLiteral("修改条码文字"), [](const BarcodeObject& o) { return o.showText; },
        [](BarcodeObject& o, bool v) { o.showText = v; });
    form->addRow(QStringLiteral("文字："), showText);
}

void PropertyPanel::buildPictureSection() {
    QFormLayout* form = addSection(QStringLiteral("图片"));
    auto* buttons = new QHBoxLayout;
    auto* choose = named(new QPushButton(QStringLiteral("选择图片…"), m_body), "choosePicture");
    connect(choose, &QPushButton::clicked, this, &PropertyPanel::choosePicture);
    auto* clear = named(new QPushButton(QStringLiteral("清除"), m_body), "clearPicture");
    connect(clear, &QPushButton::clicked, this, [this] {
        apply<PictureObject>(QStringLiteral("清除图片"), [](PictureObject& o) { o.image = QImage(); });
    });
    buttons->addWidget(choose);
    buttons->addWidget(clear);
    form->addRow(QStringLiteral("图片："), buttons);
    m_pictureSize = new QLabel(m_body);
    form->addRow(QString(), m_pictureSize);
    m_refreshers.push_back([this] {
        if (const PictureObject* o = primary<PictureObject>())
            m_pictureSize->setText(o->image.isNull() ? QStringLiteral("（没有图片）")
                                                     : QStringLiteral("%1 × %2 像素，保存在模板中")
                                                           .arg(o->image.width())
                                                           .arg(o->image.height()));
    });
    auto* keep = named(new QCheckBox(QStringLiteral("保持比例"), m_body), "keepAspectRatio");
    bindCheck<PictureObject>(
        keep, QStringLiteral("修改图片比例"), [](const PictureObject& o) { return o.keepAspectRatio; },
        [](PictureObject& o, bool v) { o.keepAspectRatio = v; });
    form->addRow(QStringLiteral("比例："), keep);
}

void PropertyPanel::buildCheckBoxSection() {
    QFormLayout* form = addSection(QStringLiteral("复选框"));
    auto* state = named(new ExpressionField(m_scope, true, m_body), "checkState");
    bindExpression<CheckBoxObject>(
        state, QStringLiteral("修改复选框"), [](const CheckBoxObject& o) { return o.text; },
        [](CheckBoxObject& o, QString t) { o.text = t; });
    form->addRow(QStringLiteral("勾选条件："), state);
    auto* mark = named(new QComboBox(m_body), "checkMark");
    fill(mark, Marks);
    bindCombo<CheckBoxObject>(
        mark, QStringLiteral("修改复选框"), [](const CheckBoxObject& o) { return indexOf(Marks, o.mark); },
        [](CheckBoxObject& o, int i) { o.mark = Marks[i].value; });
    form->addRow(QStringLiteral("标记："), mark);
    auto* color = named(new ColorButton(false, m_body), "checkColor");
    bindColor<CheckBoxObject>(
        color, QStringLiteral("修改复选框"), [](const CheckBoxObject& o) { return o.color; },
        [](CheckBoxObject& o, QColor c) { o.color = c; });
    form->addRow(QStringLiteral("颜色："), color);
}

void PropertyPanel::buildRichTextSection() {
    QFormLayout* form = addSection(QStringLiteral("富文本"));
    auto* content = named(new QPlainTextEdit(m_body), "richContent");
    content->setTabChangesFocus(true);
    content->setFixedHeight(96);
    bindContentEdit<RichTextObject>(content, QStringLiteral("修改富文本"));
    form->addRow(QStringLiteral("HTML："), content);
}

void PropertyPanel::buildBandSection() {
    QFormLayout* form = addSection(QStringLiteral("栏"));
    const auto band = [this]() -> const Band* {
        const int i = m_doc.selectedBand();
        return i >= 0 && i < int(m_doc.page().bands.size()) ? &m_doc.page().bands[size_t(i)] : nullptr;
    };
    const auto changeBand = [this](const QString& label, const std::function<void(BandProperties&)>& f) {
        if (!m_refreshing)
            m_doc.changeBand(label, m_doc.selectedBand(), f);
    };
    auto* kind = new QLabel(m_body);
    form->addRow(QStringLiteral("类型："), kind);
    auto* name = named(new QLineEdit(m_body), "bandName");
    connect(name, &QLineEdit::editingFinished, this, [name, changeBand] {
        const QString text = name->text().trimmed();
        if (!text.isEmpty())
            changeBand(QStringLiteral("修改栏名"), [text](BandProperties& b) { b.name = text; });
    });
    form->addRow(QStringLiteral("名称："), name);
    auto* height = named(newLengthBox(QStringLiteral(" mm"), 0, 2000, m_body), "bandHeight");
    connect(height, &QDoubleSpinBox::valueChanged, this, [changeBand](double v) {
        changeBand(QStringLiteral("调整栏高"), [v](BandProperties& b) { b.height = v; });
    });
    form->addRow(QStringLiteral("高度："), height);
    auto* dataSet = named(new QComboBox(m_body), "bandDataSet");
    dataSet->addItem(QStringLiteral("（无，打印一次）"));
    for (const DataSet* d : m_scope.dataSets)
        dataSet->addItem(d->userName());
    connect(dataSet, &QComboBox::activated, this, [dataSet, changeBand](int i) {
        const QString value = i == 0 ? QString() : dataSet->itemText(i);
        changeBand(QStringLiteral("修改数据集"), [value](BandProperties& b) { b.dataSet = value; });
    });
    form->addRow(QStringLiteral("数据集："), dataSet);
    auto* condition = named(new ExpressionField(m_scope, false, m_body), "bandCondition");
    connect(condition, &ExpressionField::edited, this, [changeBand](const QString& t) {
        changeBand(QStringLiteral("修改分组条件"), [t](BandProperties& b) { b.condition = t; });
    });
    form->addRow(QStringLiteral("分组条件："), condition);
    const struct {
        const char* name;
        const char* caption;
        bool BandProperties::*member;
    } Flags[] = {{"bandStretch", "随内容拉伸", &BandProperties::stretch},
                 {"bandKeepTogether", "保持在同一页", &BandProperties::keepTogether},
                 {"bandStartNewPage", "从新页开始", &BandProperties::startNewPage}};
    std::vector<std::pair<QCheckBox*, bool BandProperties::*>> flags;
    for (const auto& f : Flags) {
        auto* box = named(new QCheckBox(QString::fromUtf8(f.caption), m_body), f.name);
        const auto member = f.member;
        connect(box, &QCheckBox::toggled, this, [changeBand, member](bool on) {
            changeBand(QStringLiteral("修改栏"), [member, on](BandProperties& b) { b.*member = on; });
        });
        form->addRow(QString(), box);
        flags.emplace_back(box, member);
    }
    m_refreshers.push_back([=] {
        const Band* b = band();
        if (!b)
            return;
        const BandProperties p = BandProperties::of(*b);
        kind->setText(QString::fromUtf8(bandKind(p.type).caption));
        name->setText(p.name);
        height->setValue(p.height);
        dataSet->setCurrentIndex(std::max(0, dataSet->findText(p.dataSet, Qt::MatchFixedString)));
        if (p.dataSet.isEmpty())
            dataSet->setCurrentIndex(0);
        condition->setText(p.condition);
        const bool master = p.type == BandType::MasterData;
        dataSet->setEnabled(master);
        condition->setEnabled(p.type == BandType::GroupHeader);
        for (const auto& [box, member] : flags)
            box->setChecked(p.*member);
    });
}

void PropertyPanel::buildPageSection() {
    auto* box = new QGroupBox(QStringLiteral("页面"), m_body);
    auto* layout = new QVBoxLayout(box);
    m_pageSummary = new QLabel(box);
    m_pageSummary->setWordWrap(true);
    auto* setup = named(new QPushButton(QStringLiteral("页面设置…"), box), "pageSetup");
    connect(setup, &QPushButton::clicked, this, &PropertyPanel::pageSetupRequested);
    layout->addWidget(m_pageSummary);
    layout->addWidget(setup);
    placeSection(box);
    m_refreshers.push_back([this] {
        const ReportPage& p = m_doc.page();
        const QSizeF s = p.orientedSize();
        m_pageSummary->setText(QStringLiteral("纸张 %1 × %2 mm，%3\n页边距 左 %4 上 %5 右 %6 下 %7 mm\n"
                                              "未选对象时这里显示页面；单击栏的标题选中栏。")
                                   .arg(s.width())
                                   .arg(s.height())
                                   .arg(p.orientation == QPageLayout::Landscape ? QStringLiteral("横向")
                                                                                : QStringLiteral("纵向"))
                                   .arg(p.margins.left())
                                   .arg(p.margins.top())
                                   .arg(p.margins.right())
                                   .arg(p.margins.bottom()));
    });
}

// --- actions ---

void PropertyPanel::renameObject(QLineEdit* edit) {
    const QList<ReportObject*> selected = m_doc.selection();
    const QString name = edit->text().trimmed();
    if (selected.size() != 1 || name == selected.front()->name)
        return;
    const ReportObject* other = m_doc.reportTemplate().findObject(name);
    if (name.isEmpty() || (other && other != selected.front())) {
        ui::showMessage({ui::MessageKind::Warning, QStringLiteral("提示"),
                         name.isEmpty() ? QStringLiteral("对象名称不能为空。")
                                        : QStringLiteral("名称“%1”已被其他对象使用。").arg(name)},
                        this);
        edit->setText(selected.front()->name);
        return;
    }
    apply<ReportObject>(QStringLiteral("修改名称"), [name](ReportObject& o) { o.name = name; });
}

void PropertyPanel::choosePicture() {
    const QString path = ui::askOpenFile(
        {QStringLiteral("选择图片"), {QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)")}, {}}, this);
    if (!path.isEmpty())
        loadPictureFile(path);
}

bool PropertyPanel::loadPictureFile(const QString& path) {
    QImage image;
    const QString error = readPictureFile(path, image);
    if (!error.isEmpty()) {
        ui::showMessage({ui::MessageKind::Warning, QStringLiteral("提示"), error}, this);
        return false;
    }
    apply<PictureObject>(QStringLiteral("选择图片"), [&image](PictureObject& o) { o.image = image; });
    return true;
}

void PropertyPanel::insertExpressionInto(QPlainTextEdit* edit) {
    ExpressionEditor editor(m_scope, QString(), this);
    if (editor.exec() == QDialog::Accepted)
        edit->insertPlainText(QStringLiteral("[%1]").arg(editor.expression()));
}

void PropertyPanel::refresh() {
    m_refreshing = true;
    buildShownSections();
    for (const Section& s : m_sections)
        s.box->setVisible(s.shown());
    for (const auto& r : m_refreshers)
        r();
    m_refreshing = false;
}

} // namespace report::designer
