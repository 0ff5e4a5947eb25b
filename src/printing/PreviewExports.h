#pragma once

#include <QString>

namespace report {
class PreviewDialog;
}

// Adds the picture and spreadsheet exports (JPG, PNG, BMP, GIF, TIF, XLS, XLSX) to the preview's export
// menu, beside its PDF entry. Each asks for the file, shows its progress and tells the operator of a
// failure or of a picture that had to be split into several files. Every export proposes the printed
// note's number as its file name ("报表" without one).
void AddPreviewExports(report::PreviewDialog& preview, const QString& billCode);
