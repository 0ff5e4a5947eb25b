#include "platform/report/PictureExport.h"

#include "platform/os/Progress.h"
#include "platform/os/WholeFile.h"
#include "platform/report/PageImage.h"

#include <QFile>
#include <QFileInfo>

namespace report {

namespace {

// The pages [first, last] of one output picture and its size.
struct PictureRun {
    int first = 0;
    int last = 0;
    QSize size;
};

QString cannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("文件“%1”无法写入：%2").arg(QFileInfo(path).fileName(), reason);
}

// Cuts the pages into pictures: one per page, or stacked as far as the format's height allows.
QList<PictureRun> planPictures(const QList<QSize>& sizes, bool separate, PictureFormat format,
                               QString* error) {
    QList<PictureRun> runs;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize s = sizes[i];
        if (s.height() > PictureWriter::maxHeight(format, s.width())) {
            *error = QStringLiteral("第 %1 页太高，无法保存为图片").arg(i + 1);
            return {};
        }
        if (!runs.isEmpty() && !separate) {
            PictureRun& run = runs.back();
            const QSize stacked(std::max(run.size.width(), s.width()), run.size.height() + s.height());
            if (stacked.height() <= PictureWriter::maxHeight(format, stacked.width())) {
                run.last = i;
                run.size = stacked;
                continue;
            }
        }
        runs.append({i, i, s});
    }
    return runs;
}

class PictureFiles {
public:
    PictureFiles(const PreparedReport& report, PictureFormat format, const ExportOptions& options)
        : m_report(report), m_format(format), m_options(options) {}

    ExportResult run(const QString& path) {
        QList<QSize> sizes;
        for (const PreparedPage& page : m_report.pages)
            sizes.append(pagePixelSize(page, m_options.dpi));
        const QList<PictureRun> runs =
            planPictures(sizes, m_options.separateFiles, m_format, &m_result.error);
        m_result.split = !m_options.separateFiles && runs.size() > 1;
        if (runs.size() > 1 && m_options.replaceExisting) {
            QStringList existing;
            for (int i = 0; i < runs.size(); ++i)
                if (const QString name = numberedFileName(path, i + 1); QFileInfo::exists(name))
                    existing << name;
            if (!existing.isEmpty() && !m_options.replaceExisting(existing)) {
                m_result.cancelled = true;
                return m_result;
            }
        }
        for (int i = 0; i < runs.size() && m_result.ok(); ++i)
            writeRun(runs[i], runs.size() > 1 ? numberedFileName(path, i + 1) : path);
        if (!m_result.ok())
            removeWritten();
        return m_result;
    }

private:
    void writeRun(const PictureRun& run, const QString& path) {
        std::unique_ptr<PictureWriter> writer = PictureWriter::create(m_format, m_options.quality);
        const auto writerFailure = [&] {
            return writer->error().isEmpty() ? QStringLiteral("图片未写完") : writer->error();
        };
        const QString failure = os::writeWholeFile(path, [&](QFileDevice& file) {
            if (!writer->begin(file, run.size.width(), run.size.height(), m_options.dpi))
                return writerFailure();
            for (int page = run.first; page <= run.last; ++page) {
                if (!writer->write(renderPage(m_report.pages[size_t(page)], m_options.dpi)))
                    return writerFailure();
                if (m_options.progress && !m_options.progress->update(page + 1)) {
                    m_result.cancelled = true;
                    return QStringLiteral("已取消");
                }
            }
            return writer->finish() ? QString() : writerFailure();
        });
        if (m_result.cancelled)
            return;
        if (!failure.isEmpty())
            return failed(path, failure);
        m_result.files.append(path);
    }

    void failed(const QString& path, const QString& reason) { m_result.error = cannotWrite(path, reason); }

    void removeWritten() {
        for (const QString& f : std::as_const(m_result.files))
            QFile::remove(f);
        m_result.files.clear();
    }

    const PreparedReport& m_report;
    const PictureFormat m_format;
    const ExportOptions& m_options;
    ExportResult m_result;
};

} // namespace

ExportResult exportPictures(const PreparedReport& report, PictureFormat format, const QString& path,
                            const ExportOptions& options) {
    return PictureFiles(report, format, options).run(path);
}

} // namespace report
