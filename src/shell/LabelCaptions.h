#pragma once

#include <QString>

class QWidget;
namespace db {
class MemTable;
}

// Editor windows relabel their field labels from a grid's column configuration (LoadLabelConfig).

// The caption for a label reading a system caption and "：": the configured caption and "：" of the first
// row with that system caption; "" when no row has it.
QString MapLabelCaption(const db::MemTable& config, const QString& labelText);

// Relabels every shown plain label below the container, in child order, and sizes its font by the length
// of the new caption (up to 5 characters 9 points, 6 characters 7, more 6). Labels named LB_UpdateLog,
// LB_GoodsItem, LB_BillTitle, LB_RightMsg or containing LB_Fixed keep their captions.
void ApplyLabelCaptions(QWidget* container, const db::MemTable& config);
