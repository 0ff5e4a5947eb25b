/*
 * Wraps a QProgressDialog that start() creates and end() destroys, while update() moves the bar
 * and reports whether the job may go on. A call to update() without a window answers true, so the
 * job continues.
 */
#include "platform/ui/ProgressDialog.h"

#include <QProgressDialog>

#include <algorithm>
#include <climits>

namespace ui {

ProgressDialog::ProgressDialog(const QString& title, QWidget* parent) : m_title(title), m_parent(parent) {}

ProgressDialog::~ProgressDialog() {
    end();
}

void ProgressDialog::start(const QString& text, qint64 total) {
    end();
    // The bar counts in int: a total of 3,000,000,000 becomes 2,147,483,647, and a total of 0
    // gives Qt's busy indicator.
    const int maximum = int(std::clamp<qint64>(total, 0, INT_MAX));
    m_dialog = new QProgressDialog(text, QStringLiteral("取消"), 0, maximum, m_parent);
    m_dialog->setObjectName(QStringLiteral("ProgressDialog"));
    m_dialog->setWindowTitle(m_title);
    m_dialog->setAccessibleName(m_title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    // Kept at the last step until end(), so that "取消" there still stops the job.
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

bool ProgressDialog::update(qint64 done) {
    if (!m_dialog)
        return true;
    m_dialog->setValue(int(std::clamp<qint64>(done, 0, m_dialog->maximum())));
    return !m_dialog->wasCanceled();
}

void ProgressDialog::end() {
    // Deletion clears the QPointer, so end() can run again, as start() and the destructor rely on.
    delete m_dialog.data();
}

} // namespace ui
