/*
 * Lists the sizes a font can be offered in, in tenths of a point. The text's FontKind decides
 * between the standard list and the heights held in its resize data. Without a text, a temporary
 * one is set up in the wanted face to get both.
 */
#include "workspace/font_sizes.h"

#include "label/TLabel.h"
#include "label/TText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int StandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 72};
// Tenths of a point in a hundredth of a millimetre (720 per inch, 2540 hundredths per inch).
constexpr double TenthsPerHundredth = 0.28346456692913385;

}  // namespace

TFontSizes FontSizeSteps(TLabel& label, const char* face, TText* text) {
    const bool noFace = !face || !*face;
    std::unique_ptr<TText> temporary;
    if (!text) {
        temporary = std::make_unique<TText>(&label, 0);
        if (!noFace) {
            std::memset(temporary->LogFont.lfFaceName, 0, sizeof temporary->LogFont.lfFaceName);
            // Copies at most one byte less than the array holds, so the cleared last byte ends the
            // name.
            std::memcpy(temporary->LogFont.lfFaceName, face,
                        std::min(std::strlen(face), sizeof temporary->LogFont.lfFaceName - 1));
            temporary->UpdateContents();
        }
        text = temporary.get();
    }
    TFontSizes sizes;
    if (text->FontKind == 2 || text->FontKind == 3 || noFace) {
        for (int size : StandardSizes) sizes.Tenths.push_back(size * 10);
        return sizes;
    }
    sizes.Fixed = true;
    for (int32_t height : text->ResizeData.AxisY.GetValues()) {
        const int hundredths = label.GetPrinterScale().DeviceToLabel(height, false);
        // A height of 353 hundredths of a millimetre gives 100.06, rounded to 100, which is 10
        // points.
        sizes.Tenths.push_back(int(std::lround(hundredths * TenthsPerHundredth)));
    }
    return sizes;
}
