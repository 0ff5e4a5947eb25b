#pragma once

#include <QList>
#include <QString>

// One kind of the system dictionary: a code list, or one of the two remark lists that share aa_remark
// and are told apart by typeflag.
struct DictionaryKind {
    QString kindCaption; // the tree's node, "计量单位"
    QString table;       // "aa_unit"
    QString keyField;    // "unitid"
    QString itemCaption; // one entry, "单位": the editor's caption, label and messages
    int typeflag = -1;   // aa_remark: 0 送货备注, 1 送货说明; -1 a plain code list

    bool isRemark() const { return typeflag >= 0; }
};

// The fifteen kinds in the order of the dictionary's tree.
const QList<DictionaryKind>& DictionaryKinds();

// The kind of the captions an opener hands in: a remark list when the kind caption is "送货备注" or
// "送货说明", else a plain code list of the table.
DictionaryKind DictionaryKindOf(const QString& table, const QString& keyField, const QString& itemCaption,
                                const QString& kindCaption);
