#pragma once

class QWidget;

namespace ui {
class GridView;
}

// The "导出数据" command of the lists: asks for a file (XLSX, XLS, TXT, HTML or XML, proposing the caption
// of the caption control, the caption of the grid's tab page and the time), asks before overwriting, and
// writes the grid's rows (only the ticked rows of a grid with row check boxes). An empty grid says
// "当前无数据！"; a file that cannot be written says why, and leaves no file behind.
void ExportGridToFile(QWidget* captionControl, ui::GridView* view);
