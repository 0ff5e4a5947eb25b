#include "platform/ui/SaveFileDialog.h"

#include "platform/ui/DialogHandler.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NameOnlyFileDialog.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace ui {

namespace {

DialogHandler<SaveFileHandler> installed;
DialogHandler<SaveRefusal> refusal;

// The request's filter (1 for the first) that the dialog shows as the text chosen; 0 for none.
int filterNumber(const SaveFileRequest& request, const QString& chosen) {
    for (qsizetype i = 0; i < request.filters.size(); ++i) {
        const QString& filter = request.filters[i];
        if (filter == chosen || (request.namesOnly && filter.section(u'(', 0, 0).trimmed() == chosen))
            return int(i) + 1;
    }
    return 0;
}

SaveFileAnswer showSaveDialog(const SaveFileRequest& request, QWidget* parent) {
    NameOnlyFileDialog dialog(parent, request.title, {});
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails, request.namesOnly);
    dialog.setNameFilters(request.filters);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), filterNumber(request, dialog.selectedNameFilter())};
}

// The extension a name without one gets: the chosen filter's first pattern's, else the request's default.
QString filterSuffix(const SaveFileRequest& request, int filterIndex) {
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([^\s;)*?]+))"));
    const int index = filterIndex >= 1 ? filterIndex - 1 : 0;
    if (index < request.filters.size())
        if (const QRegularExpressionMatch m = pattern.match(request.filters[index]); m.hasMatch())
            return m.captured(1).toLower();
    return request.defaultSuffix.toLower();
}

// The name without the blanks and control characters typed before or after it.
QString trimmedName(const QString& name) {
    const auto blank = [](QChar c) { return c.isSpace() || c.unicode() < 0x20; };
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && blank(name[first]))
        ++first;
    while (last > first && blank(name[last - 1]))
        --last;
    return name.sliced(first, last - first);
}

// The chosen file as the operator named it and as it is written.
struct Completed {
    QString typed; // trimmed, with the filter's extension where it had none
    QString path;  // the same, or, when the request wants the filter's extension alone, with that one
};

Completed completedPath(const SaveFileRequest& request, const SaveFileAnswer& answer) {
    const QString chosen = trimmedName(answer.path);
    const QString given = QFileInfo(chosen).fileName();
    const QString folder = chosen.first(chosen.size() - given.size());
    QString name = trimmedName(given);
    if (name.isEmpty())
        return {};
    const QString suffix = filterSuffix(request, answer.filterIndex);
    const QString own = QFileInfo(name).suffix();
    if (!suffix.isEmpty() && own.isEmpty())
        name += QLatin1Char('.') + suffix;
    Completed completed{folder + name, folder + name};
    if (!suffix.isEmpty() && request.filterSuffixOnly && !own.isEmpty() &&
        own.compare(suffix, Qt::CaseInsensitive) != 0)
        completed.path = folder + name.first(name.size() - own.size()) + suffix;
    return completed;
}

// Why the file may not be saved to, whether as it was named or as it is written.
QString refusalOf(const Completed& file) {
    const SaveRefusal refused = refusal.get();
    if (!refused)
        return {};
    const QString why = refused(file.typed);
    return why.isEmpty() ? refused(file.path) : why;
}

} // namespace

SaveFileAnswer askSaveFile(const SaveFileRequest& request, QWidget* parent) {
    const SaveFileHandler handler = installed.get();
    SaveFileAnswer answer = handler ? handler(request) : showSaveDialog(request, parent);
    if (answer.path.isEmpty())
        return answer;
    const Completed file = completedPath(request, answer);
    if (file.path.isEmpty())
        return {};
    if (const QString why = refusalOf(file); !why.isEmpty()) {
        showMessage({MessageKind::Warning, QStringLiteral("提示"), why}, parent);
        return {};
    }
    answer.path = file.path;
    if (QFileInfo::exists(answer.path)) {
        MessageRequest question{MessageKind::Question, QStringLiteral("询问"),
                                QStringLiteral("文件名已存在，是否覆盖？")};
        question.noByDefault = true;
        if (showMessage(question, parent) != MessageAnswer::Yes)
            return {};
    }
    return answer;
}

void setSaveRefusal(SaveRefusal check) {
    refusal.exchange(std::move(check));
}

SaveFileHandler setSaveFileHandler(SaveFileHandler handler) {
    return installed.exchange(std::move(handler));
}

} // namespace ui
