/*
 * Turns flat category rows into a tree and works out the level code for a new sibling. The tree is
 * built in two passes: each row first becomes a top-level item indexed by its key, then items move
 * under their parents, so rows may come in any order. Each item carries its NODEDATA, which
 * NodeData reads back.
 */
#include "shell/CategoryTree.h"

#include "platform/db/MemTable.h"

#include <QApplication>
#include <QHash>
#include <QStyle>
#include <QTreeWidget>

namespace {

constexpr int NodeRole = Qt::UserRole;
const QString RootName = QStringLiteral("全部");

QTreeWidgetItem* newNode(const NODEDATA& data) {
    auto* node = new QTreeWidgetItem(QStringList{data.name});
    node->setIcon(0, TreeNodeIcon());
    node->setData(0, NodeRole, QVariant::fromValue(data));
    return node;
}

// A node counts as within itself, which also catches a row that names itself as parent.
bool isWithin(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor) {
    for (; node; node = node->parent())
        if (node == ancestor)
            return true;
    return false;
}

} // namespace

QIcon TreeNodeIcon() {
    // Made on the first call, which needs a running QApplication for its style; selected nodes
    // show the open folder.
    static const QIcon icon = [] {
        QIcon i = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
        for (const QSize& size : open.availableSizes())
            i.addPixmap(open.pixmap(size), QIcon::Selected);
        return i;
    }();
    return icon;
}

NODEDATA NodeData(const QTreeWidgetItem* node) {
    return node ? node->data(0, NodeRole).value<NODEDATA>() : NODEDATA();
}

void BuildCategoryTree(const db::MemTable& rows, bool withRoot, QTreeWidget* tree, const QString& keyField) {
    tree->setUpdatesEnabled(false);
    tree->clear();
    QHash<int, QTreeWidgetItem*> byId;
    QTreeWidgetItem* root = nullptr;
    if (withRoot) {
        // Rows with parentid -1 hang under this node; without it they stay at the top level.
        root = newNode({-1, -1, RootName, QStringLiteral("-1"), QStringLiteral("-1")});
        tree->addTopLevelItem(root);
        byId.insert(-1, root);
    }
    if (rows.isActive()) {
        const int key = rows.fieldIndex(keyField);
        const int parent = rows.fieldIndex(QStringLiteral("parentid"));
        const int name = rows.fieldIndex(QStringLiteral("name"));
        const int level = rows.fieldIndex(QStringLiteral("levelcode"));
        const int code = rows.fieldIndex(QStringLiteral("tablecode"));
        for (int r = 0; r < rows.rowCount(); ++r) {
            const NODEDATA data{int(rows.value(r, key).toLongLong()), int(rows.value(r, parent).toLongLong()),
                                rows.value(r, name).toString(), rows.value(r, level).toString(),
                                rows.value(r, code).toString()};
            QTreeWidgetItem* node = newNode(data);
            tree->addTopLevelItem(node);
            // If a key occurs twice, the later row replaces the earlier one here and receives the
            // children.
            byId.insert(data.id, node);
        }
    }
    // A copy of the list, because moving nodes changes the top level during the loop.
    QList<QTreeWidgetItem*> topLevel;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        topLevel.append(tree->topLevelItem(i));
    for (QTreeWidgetItem* node : topLevel) {
        if (node == root)
            continue;
        QTreeWidgetItem* parent = byId.value(NodeData(node).parentid);
        // An unknown parent leaves the node at the top. The second test stops cycles: if 5 and 6
        // name each other, 5 moves under 6, then 6 stays.
        if (!parent || isWithin(parent, node))
            continue;
        // Taken out first, since addChild ignores an item that still belongs to a tree.
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
        parent->addChild(node);
    }
    tree->collapseAll();
    if (root)
        root->setExpanded(true);
    tree->setUpdatesEnabled(true);
}

// Counts up the last two characters of the highest code as a two-digit number in
// LevelCodeAlphabet. If that starts with the digits in order, prefix "01" and highest "0102" give
// "0103".
QString NextSiblingLevelCode(const QString& prefix, const QString& highest, bool* overflow) {
    *overflow = false;
    if (highest.isEmpty())
        return prefix + QStringLiteral("01");
    const QString alphabet = QLatin1String(LevelCodeAlphabet);
    const qsizetype last = alphabet.indexOf(highest.right(1).toLower());
    const qsizetype secondLast = alphabet.indexOf(highest.right(2).left(1).toLower());
    const qsizetype top = alphabet.size() - 1;
    // Also returns an empty text, but with overflow false, so a caller can tell a malformed code
    // from a full level.
    if (highest.size() < 2 || last < 0 || secondLast < 0)
        return {};
    if (last == top && secondLast == top) {
        *overflow = true;
        return {};
    }
    // Carries over: the last place restarts, and secondLast + 1 is in range because the full case
    // has returned above.
    if (last == top)
        return prefix + alphabet[secondLast + 1] + alphabet[0];
    return prefix + alphabet[secondLast] + alphabet[last + 1];
}
