#pragma once
// What the fuzz targets that read labels share: a Qt application on the offscreen
// platform, messages answered by their defaults and dropped, settings in a temporary
// folder, the built-in "PDF" printer as the only one, and the check digits and the
// barcode engine bound as the program binds them.
#include <memory>
#include <string>

class TLabel;

void SetUpLabelFuzzing(int* argc, char*** argv);
// A folder of the run's own, removed when the run ends.
const std::string& FuzzFolder();
// A new label on the "PDF" printer, sized at 300 dots per inch.
std::unique_ptr<TLabel> MakeFuzzLabel();
