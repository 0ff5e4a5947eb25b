#pragma once

#include <QIcon>
#include <QMetaType>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
namespace db {
class MemTable;
}

// What every node of a category tree carries: the row's key, its parent's key, name, levelcode and
// tablecode. The root "全部" carries -1, -1, "全部", "-1", "-1".
struct NODEDATA {
    int id = -1;
    int parentid = -1;
    QString name;
    QString levelcode;
    QString tablecode;
};
Q_DECLARE_METATYPE(NODEDATA)

// The picture of every tree node: image 0 for a node, image 1 (the icon's Selected mode) for the selected
// one.
QIcon TreeNodeIcon();

// The record of a node (a default record for a null node).
NODEDATA NodeData(const QTreeWidgetItem* node);

// Rebuilds the tree from the rows of a category table (aa_companytype, aa_goodstype; keyField its key):
// each row a node under its parent's node, children in row order; with root, the node "全部" first with the
// top-level categories under it. A row whose parent does not exist, or whose parent chain leads back to
// itself, stays at the top level. At the end every node is collapsed and the root expanded. An inactive
// table gives an empty tree (only the root with root).
void BuildCategoryTree(const db::MemTable& rows, bool withRoot, QTreeWidget* tree, const QString& keyField);

// The alphabet of level codes: two characters of it per level.
inline constexpr char LevelCodeAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// The code that follows the highest sibling code under the prefix: prefix + "01" when there is none, else
// the highest code's last two characters counted up by one in the alphabet ("09" -> "0a", "0z" -> "10").
// Empty with *overflow set when the highest ends in "zz"; empty without it when its last two characters
// are not of the alphabet.
QString NextSiblingLevelCode(const QString& prefix, const QString& highest, bool* overflow);
