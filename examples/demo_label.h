#pragma once
// The example files, made by the program's own label code so that they always load
// in the version the program writes: a label sheet for the built-in "PDF" printer
// with a text, a counter and two barcodes fed by prompted variables.
#include <memory>
#include <string>

class TLabel;

// The demo label: ten 90 x 50 mm labels on an A4 sheet (two across, five down)
// bound to "PDF", with a heading, a counter "Serial", a Code 128 of "ItemCode" and
// an EAN-13 of "EAN13Code". The barcode engine must be registered.
std::unique_ptr<TLabel> MakeDemoLabel();

// Writes the demo label, its objects named in English, as demo.lbl into `folder`; false
// when the English texts are missing or it cannot be saved.
bool WriteExamples(const std::string& folder);
