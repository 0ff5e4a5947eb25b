#include "platform/report/CompiledReport.h"

namespace report {

CompiledReport::CompiledReport(const ReportTemplate& tmpl) {
    for (const ReportPage& page : tmpl.pages)
        compilePage(page);
    resolveAggregates();
}

const CompiledReport::CompiledBand* CompiledReport::compileBand(const Band& band) {
    auto compiled = std::make_unique<CompiledBand>();
    compiled->properties = band;
    compiled->properties.objects.clear();
    m_compiling = compiled.get();
    for (const auto& o : band.objects) {
        std::shared_ptr<const ReportObject> copy = o->clone();
        compiled->objects.push_back({copy, TextTemplate(copy->content(), this)});
    }
    m_compiling = nullptr;
    m_bands.push_back(std::move(compiled));
    return m_bands.back().get();
}

void CompiledReport::compilePage(const ReportPage& page) {
    Page p{page.paperSize, page.orientation, page.margins, {}, {}, {}, {}, {}};
    std::vector<Group> pendingGroups;
    for (const Band& band : page.bands)
        sortBand(p, compileBand(band), pendingGroups);
    m_pages.push_back(std::move(p));
}

// Group headers wait for the master band below them; a group footer closes the innermost group of the last
// master band that has no footer yet.
void CompiledReport::sortBand(Page& page, const CompiledBand* band, std::vector<Group>& pendingGroups) {
    switch (band->properties.type) {
    case BandType::ReportTitle:
        page.titles.push_back(band);
        break;
    case BandType::PageHeader:
        page.pageHeaders.push_back(band);
        break;
    case BandType::PageFooter:
        page.pageFooters.push_back(band);
        break;
    case BandType::Summary:
        page.summaries.push_back(band);
        break;
    case BandType::GroupHeader:
        pendingGroups.push_back({band, nullptr, parseExpression(band->properties.condition)});
        break;
    case BandType::MasterData:
        page.sections.push_back({band, std::move(pendingGroups)});
        pendingGroups.clear();
        break;
    case BandType::GroupFooter:
        if (page.sections.empty())
            break;
        for (auto g = page.sections.back().groups.rbegin(); g != page.sections.back().groups.rend(); ++g)
            if (!g->footer) {
                g->footer = band;
                break;
            }
        break;
    }
}

int CompiledReport::addAggregate(AggregateKind kind, std::shared_ptr<const Expression> argument,
                                 const QString& bandName) {
    m_aggregates.push_back({kind, std::move(argument), nullptr, Reset::Never, nullptr});
    m_pending.push_back({bandName, m_compiling, m_pages.size()});
    return int(m_aggregates.size()) - 1;
}

const CompiledReport::Section* CompiledReport::sectionOf(const CompiledBand* band, size_t page) const {
    for (const Section& s : m_pages[page].sections) {
        if (s.master == band)
            return &s;
        for (const Group& g : s.groups)
            if (g.header == band || g.footer == band)
                return &s;
    }
    return nullptr;
}

const CompiledReport::CompiledBand* CompiledReport::masterNamed(const QString& name) const {
    for (const auto& b : m_bands)
        if (b->properties.type == BandType::MasterData &&
            b->properties.name.compare(name, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

// Each aggregate takes in the rows of the master band it names (by default the master band of its own
// section, or the first one of its page) and starts again with each page when it stands in a page header or
// footer, or with each group when it stands in a group header or footer.
void CompiledReport::resolveAggregates() {
    for (size_t i = 0; i < m_aggregates.size(); ++i) {
        Aggregate& a = m_aggregates[i];
        const PendingAggregate& p = m_pending[i];
        const Section* own = sectionOf(p.owner, p.page);
        a.source = masterNamed(p.bandName);
        if (!a.source && own)
            a.source = own->master;
        if (!a.source && !m_pages[p.page].sections.empty())
            a.source = m_pages[p.page].sections.front().master;
        const BandType type = p.owner->properties.type;
        if (type == BandType::PageHeader || type == BandType::PageFooter)
            a.reset = Reset::EachPage;
        if (own && (type == BandType::GroupHeader || type == BandType::GroupFooter)) {
            a.reset = Reset::EachGroup;
            for (const Group& g : own->groups)
                if (g.header == p.owner || g.footer == p.owner)
                    a.group = g.header;
        }
    }
    m_pending.clear();
}

bool CompiledReport::usesVariable(const QString& name) const {
    for (const auto& b : m_bands)
        for (const Object& o : b->objects)
            if (o.content.usesVariable(name))
                return true;
    for (const Aggregate& a : m_aggregates)
        if (a.argument->usesVariable(name))
            return true;
    return false;
}

} // namespace report
