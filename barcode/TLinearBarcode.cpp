/*
 * Carries the work that linear symbologies share: checking digits, taking the encoder's pattern,
 * forming the text under the bars, sizing and painting. A derived class supplies the encoder,
 * check character and sample, and may replace single steps through virtual methods. A value passes
 * through SetData for the bars and MakeHumanText for the text, and SetDevice then derives the
 * sizes from the module count and the font. Both MakeHumanText and SetDevice end by placing the
 * characters, so the text positions follow a change of either the text or the device.
 */
#include "TLinearBarcode.h"

#include "BarDialogXfer.h"
#include "TBarServer.h"
#include "custom_check_digit.h"
#include "device_units.h"
#include "engine_results.h"
#include "native_block.h"

#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int TextNoAlgorithm = 1133;

// Compares with the ASCII range, so the result depends on no locale and bytes above 127 are simply
// not digits.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Construction

TLinearBarcode::TLinearBarcode(int typeId, int dataLength) {
    typeId_ = typeId;
    name_ = TypeName(typeId_);
    // Text below the bars; positions 1 and 2 are those for which a text line adds to the height.
    humanPos_ = 1;
    handleMask_ = 255;
    rotateMask_ = 7;
    fixedLength_ = false;
    multiLine_ = false;
    dataLength_ = dataLength;
}

// This class's own members keep their defaults until ReadData fills them from the record's block.
TLinearBarcode::TLinearBarcode(const TBarcodeData& data) : TBarcodeBase(data) {}

TLinearBarcode::TLinearBarcode(const BarDialogXfer& xfer) : TBarcodeBase(xfer) {
    handleMask_ = 255;
    rotateMask_ = 7;
    multiLine_ = false;
    fixedLength_ = false;
    includeCD_ = xfer.IncludeCD;
    // Without a check character the other two flags stay false, whatever the dialog holds.
    if (includeCD_) {
        autoCD_ = xfer.AutoCD;
        cdInText_ = xfer.CDInText;
    }
    barHeight_ = xfer.HeightHundredths;
    moduleWidth_ = xfer.ModuleX;
    ratioIndex_ = xfer.RatioIndex;
}

// Check characters and validation

char TLinearBarcode::CustomCheckDigit(const char* text, int length) const {
    unsigned char out[10];
    const int result = RunCustomAlgorithm(customCDName_, text, std::max(length, 0), out);
    if (result < 0) return '0';
    if (result < 1) return '\0';
    // Only the first character of the result counts: "42" gives '4', while "X" gives character
    // code 0.
    return IsDigit(char(out[0])) ? char(out[0]) : '\0';
}

bool TLinearBarcode::LacksAlgorithm() const {
    return TakesNamedAlgorithm() && includeCD_ && customCD_ && !IsAlgorithmInstalled(customCDName_);
}

int TLinearBarcode::UnmadeSetting() const { return LacksAlgorithm() ? TextNoAlgorithm : 0; }

std::string TLinearBarcode::UnmadeSettingText() const {
    if (!LacksAlgorithm()) return TBarcodeBase::UnmadeSettingText();
    std::string text = EngineText(TextNoAlgorithm);
    // Only the first %s is replaced by the name; a text without one is returned as it is.
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, customCDName_);
    return text;
}

std::string TLinearBarcode::WithCheckCharacter(const std::string& text, char check) const { return text + check; }

bool TLinearBarcode::ExceedsMaxCharacters(int length) const {
    // With a check character 49 characters pass and 50 do not; without one 50 pass.
    return length > MaxCharacters || (includeCD_ && length > MaxCharacters - 1);
}

int TLinearBarcode::ValidateDigits(const char* text, int length) {
    // Also guarantees a last character for the check digit comparison below.
    if (length < 1 || LacksAlgorithm()) return BS_BAD_DATA;
    if (ExceedsMaxCharacters(length)) return BS_BAD_LENGTH;
    // Runs before the test for digits, so a wrong last character is reported as a bad check digit
    // even when it is a letter.
    if (includeCD_ && !autoCD_ && CalcCheckDigit(text, length - 1) != text[length - 1]) return BS_BAD_CHECK_DIGIT;
    for (int i = 0; i < length; ++i)
        if (!IsDigit(text[i])) return BS_BAD_DATA;
    // A named algorithm that gives no digit has nothing the symbol could carry.
    if (includeCD_ && autoCD_ && CalcCheckDigit(text, length) == '\0') return BS_BAD_DATA;
    return BS_OK;
}

int TLinearBarcode::ValidateGtin14(const char* text, int length, std::string& digits) {
    // Stops at a zero character within the length, so a value cut short by one fails the length
    // tests below instead of being encoded in part.
    const int stringLength = static_cast<int>(strnlen(text, static_cast<size_t>(std::max(length, 0))));
    digits.assign(text, static_cast<size_t>(stringLength));
    // Fourteen digits are verified even when the check digit is automatic; only other lengths take
    // this branch.
    if (autoCD_ && length != 14) {
        if (length != 13 || stringLength != 13) return BS_BAD_LENGTH;
        // For ITF-14, "0123456789012" becomes "01234567890128".
        digits += CalcCheckDigit(digits.c_str(), 13);
    } else {
        if (length != 14 || stringLength != 14) return BS_BAD_LENGTH;
        if (CalcCheckDigit(text, 13) != text[13]) return BS_BAD_CHECK_DIGIT;
    }
    // Looks at the given characters only. The digits are filled in before the checks, so a caller
    // may use them only after BS_OK.
    for (int i = 0; i < length; ++i)
        if (!IsDigit(text[i])) return BS_BAD_DATA;
    return BS_OK;
}

// Encoding

int TLinearBarcode::NarrowModules() const { return ratioIndex_ == 3 ? 2 : 1; }
// Together with the narrow width: index 2 gives 1:2, index 3 gives 2:5 and other values 1:3. At
// module width 4, index 3 makes narrow elements 8 units wide and wide ones 20.
int TLinearBarcode::WideModules() const { return ratioIndex_ == 2 ? 2 : ratioIndex_ == 3 ? 5 : 3; }

int TLinearBarcode::TakeSymbolPattern(HGLOBAL block, int modules) {
    pattern_ = TakePattern(block, modules);
    // The count drops to zero with the pattern, so the width and the painting cannot use the count
    // of an earlier symbol.
    moduleCount_ = pattern_.empty() ? 0 : modules;
    // A pattern that could not be made is never drawn.
    return pattern_.empty() ? BS_ENCODING_FAILED : BS_OK;
}

int TLinearBarcode::SetSampleData() {
    const std::string sample = SampleText();
    // Where the operator gives the check character, SetData expects it in the value, so the sample
    // must carry a correct one.
    if (includeCD_ && !autoCD_) {
        const std::string full = WithCheckCharacter(sample, CalcCheckDigit(sample.data(), int(sample.size())));
        SetData(full.data(), static_cast<int>(full.size()));
        // HumanTextOf adds a character only in automatic mode, so the text chosen here is not
        // extended a second time.
        const std::string& shown = cdInText_ ? full : sample;
        return MakeHumanText(shown.data(), static_cast<int>(shown.size()));
    }
    // In automatic mode the plain sample is enough, as MakeHumanText adds the check character
    // where it is to be shown.
    SetData(sample.data(), static_cast<int>(sample.size()));
    return MakeHumanText(sample.data(), static_cast<int>(sample.size()));
}

std::string TLinearBarcode::PlaceholderText(int n) const { return std::string(static_cast<size_t>(n), '0'); }

int TLinearBarcode::SetRawData(const char* text, int length) {
    // A negative length becomes 0 and 60 becomes 50, for the placeholder and the text alike.
    const int n = std::clamp(length, 0, MaxCharacters);
    const std::string placeholder = PlaceholderText(n);
    SetData(placeholder.data(), static_cast<int>(placeholder.size()));
    // The bars encode the placeholder but the text shows what was given, so the two differ on
    // purpose here.
    MakeHumanText(text, n);
    return BS_OK;
}

// Human-readable text

std::string TLinearBarcode::HumanTextOf(const char* text, int length) {
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    // A pre-encoded value, or one whose check character the operator typed, is shown unchanged.
    if (!preEncoded_ && includeCD_ && cdInText_ && autoCD_) {
        // No check character can be computed while part of the value is still open, so a question
        // mark keeps its place.
        if (!KnownValue(copy)) {
            copy += '?';
        } else if (const char check = CalcCheckDigit(copy.data(), static_cast<int>(copy.size())); check != '\0') {
            copy = WithCheckCharacter(copy, check);
        }
    }
    return copy;
}

int TLinearBarcode::MakeHumanText(const char* text, int length) {
    const std::string shown = HumanTextOf(text, length);
    // The base class applies the mask to humanText_. The frame has to come after it, and the
    // layout last, as it counts the framed characters.
    const int result = TBarcodeBase::MakeHumanText(shown.data(), static_cast<int>(shown.size()));
    humanText_ = FramedText(humanText_);
    LayOutText();
    return result;
}

void TLinearBarcode::LayOutText() {
    // The count must be set before the placing, which sizes the positions by it.
    textCount_ = static_cast<int>(humanText_.size());
    textX_.assign(humanText_.size(), 0);
    CreateTextFont();
    PlaceTextCharacters();
}

void TLinearBarcode::CreateTextFont() { FitTextFont(moduleWidth_); }

int TLinearBarcode::TextLineOf120Percent() const {
    const LOGFONT* font = GetFont();
    // LOGFONT heights are negative when they give the character height, hence the absolute value:
    // -50 gives 60. Without a font the line takes no height.
    return font ? std::abs(MulDiv(font->lfHeight, 1200, 1000)) : 0;
}

// Sizes and layout

void TLinearBarcode::SetDevice(TDeviceScale& device) {
    const int m = moduleWidth_;
    quietZoneSizeX_ = quietZone_ ? 10 * m : 0;
    barHeightDevice_ = barHeightDeviceSet_ = HeightToDevice(device, barHeight_);
    // The font has to fit the module width before the height is taken, since the text line is
    // measured from it.
    CreateTextFont();
    // 100 modules at width 4 with quiet zones give 400 + 2 * 40 = 480 units.
    width_ = moduleCount_ * m + 2 * quietZoneSizeX_;
    height_ = barHeightDevice_ + (humanPos_ == 1 || humanPos_ == 2 ? TextLineHeight() : 0);
    // Comes last because the text line is placed at the bar height just computed.
    PlaceTextCharacters();
}

void TLinearBarcode::PlaceTextCharacters() {
    const int m = moduleWidth_;
    // Computed again here, because LayOutText also calls this without SetDevice.
    quietZoneSizeX_ = quietZone_ ? 10 * m : 0;
    // The bars start after the quiet zone whether or not a character is shown under them.
    textOriginX_ = quietZoneSizeX_;
    textOriginY_ = 0;
    // The text starts where the bars end, so this is right only for the bar height of the last
    // SetDevice.
    textLineY_ = barHeightDevice_;
    if (textCount_ <= 0) return;
    textX_.resize(static_cast<size_t>(textCount_), 0);
    if (humanPos_ == 1 || humanPos_ == 2) {
        SpreadTextPositions(textX_, moduleCount_, m, quietZoneSizeX_);
    } else {
        // Without a text line no stale positions remain, and they would otherwise go into the
        // record's block.
        std::fill(textX_.begin(), textX_.end(), int16_t(0));
    }
}

int TLinearBarcode::Scale(TDeviceScale& device, TSize& size) {
    return FitToSize(device, size, barHeight_, moduleWidth_);
}

void TLinearBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    const std::vector<int> steps = ModuleWidthChoices(driver, ratioIndex_, 12);
    x.SetValues(steps.data(), static_cast<int>(steps.size()));
    y.SetValues(nullptr, 0);
    // One unit more of module width widens the bars by one unit for each module.
    x.StepUnit = moduleCount_;
    y.StepUnit = (humanPos_ == 1 || humanPos_ == 2) ? 18 * moduleWidth_ : 10;
}

// Painting

int TLinearBarcode::Paint(TDC& dc, TDeviceScale&) {
    // The origin is that of the bars, already past the quiet zone. The positions are handed over
    // only by symbologies that place each character themselves.
    return PaintBarsAndText(dc, pattern_, moduleCount_, moduleWidth_, TPoint(textOriginX_, textOriginY_),
                            barHeightDevice_, textCount_, textLineY_, PaintsPlacedCharacters() ? &textX_ : nullptr);
}

// The dialog

int TLinearBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.RatioIndex = ratioIndex_;
    xfer.ModuleHeight = HeightInUnit(barHeight_, unit, dpiX, dpiY);
    xfer.HeightHundredths = barHeight_;
    xfer.ModuleX = moduleWidth_;
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    // Set after the base call, so that this object's flags are the ones the dialog receives.
    xfer.CDInText = cdInText_;
    xfer.IncludeCD = includeCD_;
    xfer.AutoCD = autoCD_;
    // The opposite of the automatic flag, set even when no check character is included.
    xfer.VerifyCD = !autoCD_;
    return 0;
}

// The native block

TNativeFields TLinearBarcode::LinearNativeFields(int headerSize, int printerType, int barHeight) const {
    return NativeFieldsOf(headerSize, printerType, barHeight, NarrowModules(), WideModules(), moduleWidth_);
}

int TLinearBarcode::WriteNativeText(TBarcodeData& data, const TNativeFields& fields, const std::string& text) {
    // Replaces the pointer without releasing an earlier block, so the caller frees that first, as
    // WriteExtraData does.
    data.NativeBlock = MakeNativeBlock(fields, text, static_cast<int>(text.size()));
    return data.NativeBlock ? 0 : -1;
}

int TLinearBarcode::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    // The old block is already gone at this point, so a symbol without data leaves none behind.
    if (dataText_.empty()) return -1;
    return WriteNativeText(data, LinearNativeFields(CachedNativeHeaderSize(), typeId_, barHeightDeviceSet_), dataText_);
}
