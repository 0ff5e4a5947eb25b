#pragma once

#include "platform/report/ReportTemplate.h"
#include "platform/report/TextTemplate.h"

namespace report {

// A template made ready for one preparation: each object copied (so that prepared pages keep it as it
// was), its content parsed once, the bands sorted into their roles and the aggregates collected.
class CompiledReport : private AggregateSink {
public:
    struct Object {
        std::shared_ptr<const ReportObject> object;
        TextTemplate content;
    };
    struct CompiledBand {
        Band properties; // the band without its objects
        std::vector<Object> objects;
    };
    struct Group {
        const CompiledBand* header = nullptr;
        const CompiledBand* footer = nullptr; // may be null
        std::shared_ptr<const Expression> condition;
    };
    // A master data band with the groups around it, outermost first.
    struct Section {
        const CompiledBand* master = nullptr;
        std::vector<Group> groups;
    };
    struct Page {
        QSizeF paperSize;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        QMarginsF margins;
        std::vector<const CompiledBand*> titles, pageHeaders, pageFooters, summaries;
        std::vector<Section> sections;
    };
    // When an aggregate starts again from nothing.
    enum class Reset { Never, EachPage, EachGroup };
    struct Aggregate {
        AggregateKind kind = AggregateKind::Sum;
        std::shared_ptr<const Expression> argument;
        const CompiledBand* source = nullptr; // the master data band whose rows it takes in
        Reset reset = Reset::Never;
        const CompiledBand* group = nullptr; // EachGroup: the group header that starts it again
    };

    explicit CompiledReport(const ReportTemplate& tmpl);
    CompiledReport(const CompiledReport&) = delete;
    CompiledReport& operator=(const CompiledReport&) = delete;

    const std::vector<Page>& pages() const { return m_pages; }
    const std::vector<Aggregate>& aggregates() const { return m_aggregates; }
    bool usesVariable(const QString& name) const;

private:
    struct PendingAggregate {
        QString bandName;
        const CompiledBand* owner;
        size_t page;
    };
    int addAggregate(AggregateKind kind, std::shared_ptr<const Expression> argument,
                     const QString& bandName) override;
    const CompiledBand* compileBand(const Band& band);
    void compilePage(const ReportPage& page);
    void sortBand(Page& page, const CompiledBand* band, std::vector<Group>& pendingGroups);
    void resolveAggregates();
    const Section* sectionOf(const CompiledBand* band, size_t page) const;
    const CompiledBand* masterNamed(const QString& name) const;

    std::vector<std::unique_ptr<CompiledBand>> m_bands;
    std::vector<Page> m_pages;
    std::vector<Aggregate> m_aggregates;
    std::vector<PendingAggregate> m_pending;
    const CompiledBand* m_compiling = nullptr;
};

} // namespace report
