#pragma once

// The three kinds of print style (pr_printcfg.flag) with their type names, template file prefixes and
// sample templates. Header only: the program-folder generator reads it too.

#include <QString>

struct PrintStyleKind {
    int flag;
    const char* defaultName; // pr_printcfg.DefaultName
    const char* filePrefix;  // PrintFile = prefix + curno + ".fr3"
    const char* sampleFile;  // the sample in Print_bak/
};

inline constexpr PrintStyleKind PrintStyleKinds[] = {
    {0, "送货单", "ss_sale", "Sample_Sale.fr3"},
    {1, "对账单", "ss_account", "Sample_Account.fr3"},
    {2, "送货标签", "ss_barcode", "Sample_Barcode.fr3"},
};

enum PrintStyleFlag { PrintKindNote = 0, PrintKindStatement = 1, PrintKindLabels = 2 };

// The kind of that flag, or null.
inline const PrintStyleKind* FindPrintStyleKind(int flag) {
    for (const PrintStyleKind& k : PrintStyleKinds)
        if (k.flag == flag)
            return &k;
    return nullptr;
}

// The folders under AppRoot: the templates of the styles and the samples.
inline const QString PrintFolderName = QStringLiteral("Print");
inline const QString PrintSampleFolderName = QStringLiteral("Print_bak");
