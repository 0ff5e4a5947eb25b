#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The samples the program ships (the print templates, the default rows of the grids) and every form of each
// that a release shipped. A sample's forms are recorded in the program's resources beside it, under
// earlier/ as <name>.<n>.<suffix> from 1, the newest being this release's sample: a sample changed without
// its new form recorded fails the tests. A program folder laid out by an earlier release gets this
// release's sample where its copy is still, by content, a form a release shipped; a copy the shop changed
// stays as it is.
struct SampleForms {
    QByteArray current;        // this release's sample
    QList<QByteArray> shipped; // every recorded form, oldest first
};

// The forms of the sample `file` in the resource folder (":/print"); empty when the program lacks it.
SampleForms ShippedSampleForms(const QString& folder, const QString& file);

// Whether a copy, by what `content` makes of it and of each form (the text it prints, the rows it lays out),
// is a form a release shipped other than this release's sample: a copy to bring up to the sample.
bool IsEarlierForm(const QByteArray& copyContent, const SampleForms& forms,
                   const std::function<QByteArray(const QByteArray&)>& content);
