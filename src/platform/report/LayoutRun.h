#pragma once

#include "platform/report/CompiledReport.h"
#include "platform/report/DataSet.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/PreparedReport.h"

#include <QHash>

namespace report {

class TextMeasure;

// One pass of the layout of a compiled template into pages (see ReportEngine).
class LayoutRun : private EvalContext {
public:
    // Placing lays the pages out with their items; counting only breaks the pages, filling in no more than
    // the texts that stretch their bands.
    enum class Mode { Place, Count };

    LayoutRun(const CompiledReport& report, const QList<const DataSet*>& dataSets,
              const FunctionRegistry& functions, int totalPages, PreparedReport& out, TextMeasure& measure,
              Mode mode = Mode::Place);

    // Appends the pages; returns how many were added.
    int run();

private:
    using Band = CompiledReport::CompiledBand;
    using Section = CompiledReport::Section;
    struct AggregateValue {
        double sum = 0;
        int count = 0;
        QVariant min, max;
    };
    struct State {
        double y = 0;
        double contentTop = 0;
        double bottom = 0;
        int pageNumber = 0;
        int line = 0;
        int lineTotal = 0;
        std::vector<AggregateValue> aggregates;
    };
    struct Checkpoint {
        State state;
        size_t pages = 0;
        size_t items = 0;
    };
    struct FilledBand {
        std::vector<QString> contents;
        std::vector<double> heights; // of each object, stretched
        double height = 0;
    };

    // EvalContext
    QVariant field(const QString& dataSet, const QString& field) const override;
    QVariant variable(const QString& name) const override;
    QVariant call(const QString& name, const QVariantList& args) const override;
    QVariant aggregate(int index) const override;

    const DataSet* dataSet(const QString& name) const;
    QString fillObject(const CompiledReport::Object& o) const;
    double objectHeight(const CompiledReport::Object& o, const QString& content, double bandHeight) const;
    FilledBand fill(const Band& band) const;
    void place(const Band& band, const FilledBand& filled, double top);

    void startPage(bool withTitles);
    void finishPage();
    void newPage();
    void printStacked(const Band& band);
    void printBand(const Band& band);

    void printSection(const Section& section);
    void printLevel(const Section& section, size_t level, int begin, int end,
                    const std::vector<QStringList>& keys);
    void printRow(const Section& section, int row);
    void setRow(const Band& master, int row);
    int rowCount(const Band& master) const;
    template <typename Body> void keepTogether(bool on, Body&& body);

    void accumulate(const Band* master, bool pageScope);
    void resetAggregates(CompiledReport::Reset reset, const Band* group = nullptr);

    const CompiledReport& m_report;
    const QList<const DataSet*>& m_dataSets;
    const FunctionRegistry& m_functions;
    const int m_totalPages;
    PreparedReport& m_out;
    TextMeasure& m_measure;
    const bool m_counting;
    const size_t m_firstPage;
    const CompiledReport::Page* m_page = nullptr;
    State m_state;
    QHash<const DataSet*, int> m_rows;
    mutable QHash<QString, const DataSet*> m_dataSetCache; // by the name asked for
    mutable QHash<QString, QHash<QString, std::pair<const DataSet*, int>>> m_fieldCache; // by data set, field
};

} // namespace report
