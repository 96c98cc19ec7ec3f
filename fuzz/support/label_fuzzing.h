#pragma once
// What the fuzz targets that read labels share: a quiet application, the built-in "PDF"
// printer as the only one, and the check digits and the barcode engine bound as the
// program binds them.
#include <memory>

class TLabel;

void SetUpLabelFuzzing(int* argc, char*** argv);
// A new label on the "PDF" printer, sized at 300 dots per inch.
std::unique_ptr<TLabel> MakeFuzzLabel();
