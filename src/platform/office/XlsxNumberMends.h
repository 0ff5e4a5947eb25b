#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace office {

// libxlsxwriter writes a number with 16 significant digits, which reads back as another number for those
// that need 17: 0.30000000000000004 would come back as 0.3. Such numbers are noted as the sheets are written
// and their shortest exact texts put into the finished workbook.
class XlsxNumberMends {
public:
    // Notes the number of the cell (sheets count from 0) when 16 digits do not give it back.
    void note(int sheet, int row, int column, double value);
    bool isEmpty() const { return m_bySheet.isEmpty(); }
    // Puts the noted texts into the workbook's sheets: "" or why not.
    QString apply(const QString& workbookPath) const;

private:
    struct Mend {
        int row;
        int column;
        QByteArray text;
    };
    // A sheet's XML with the mends (the last of a cell's); empty when a cell is not found.
    static QByteArray mended(const QByteArray& xml, QList<Mend> mends);

    QMap<int, QList<Mend>> m_bySheet;
};

} // namespace office
