#include "goods/AA_GoodsEdit1.h"

void OpenGoodsEditor(QWidget*, ui::GridView*, int, const QString&, qint64, const QString&) {}
