#pragma once

namespace report {
class PreviewDialog;
}

// Adds the picture and spreadsheet exports (JPG, PNG, BMP, GIF, TIF, XLS, XLSX) to the preview's export
// menu, beside its PDF entry. Each asks for the file, shows its progress and tells the operator of a
// failure or of a picture that had to be split into several files.
void AddPreviewExports(report::PreviewDialog& preview);
