#include "TMSIBarcode.h"

#include "msi_patterns.h"

#include <algorithm>

static_assert(sizeof(TMSIBarcode::Block) == 343);

TMSIBarcode::TMSIBarcode() {
    typeId_ = 30;
    name_ = TypeName(typeId_);
    ratioIndex_ = 1;
}

TMSIBarcode::TMSIBarcode(const TBarcodeData& data) : TLinearSymbology(data) {}

TMSIBarcode::TMSIBarcode(const BarDialogXfer& xfer) : TLinearSymbology(xfer) {}

char TMSIBarcode::CalcCheckDigit(const char* text, int length) {
    if (customCD_) return TI2of5Barcode::CalcCheckDigit(text, length);
    return MSIMod10(text, std::max(length, 0));
}

int TMSIBarcode::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return 0;
    if (Validate(text, length)) return 25;
    dataText_.assign(text, static_cast<size_t>(length));
    if (includeCD_ && autoCD_) dataText_ += CalcCheckDigit(text, length);
    int modules = 0;
    HGLOBAL block = MakeMSIPattern(dataText_.data(), static_cast<int>(dataText_.size()), NarrowModules(),
                                   WideModules(), &modules);
    return TakeSymbolPattern(block, modules);
}

int TMSIBarcode::MakeHumanText(const char* text, int length) {
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    if (!preEncoded_ && includeCD_ && cdInText_ && autoCD_) {
        const char check = variable_ ? '?' : CalcCheckDigit(copy.data(), static_cast<int>(copy.size()));
        if (check != '\0') copy += check;
    }
    const int result = TBarcodeBase::MakeHumanText(copy.data(), static_cast<int>(copy.size()));
    LayOutText();
    return result;
}
