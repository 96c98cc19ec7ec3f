#include "variables/TPicture.h"

#include "controls/TIO.h"
#include "controls/TProfileIO.h"

#include "variables/TBinaryPicture.h"
#include "variables/TDatePicture.h"
#include "variables/TDefPicture.h"
#include "variables/TFPPicture.h"
#include "variables/TLabelContext.h"
#include "variables/TListPicture.h"
#include "variables/TMoneyPicture.h"
#include "variables/TTimePicture.h"
#include "variables/TValidator.h"

#include <algorithm>
#include <utility>

TPicture::TPicture() : type_(Plain) {}

TPicture::TPicture(int type) : type_(type) {}

TPicture::~TPicture() = default;

std::unique_ptr<TPicture> TPicture::Create(int type) {
    switch (type) {
    case Date: return std::make_unique<TDatePicture>();
    case Time: return std::make_unique<TTimePicture>();
    case Number: return std::make_unique<TFPPicture>();
    case Money: return std::make_unique<TMoneyPicture>();
    case List: return std::make_unique<TListPicture>();
    case Binary: return std::make_unique<TBinaryPicture>();
    default: return std::make_unique<TPicture>();
    }
}

std::unique_ptr<TPicture> TPicture::Clone() const {
    auto copy = Create(type_);
    copy->SetText(text_);
    copy->AutoFill = AutoFill;
    copy->CopySettingsFrom(*this);
    return copy;
}

void TPicture::CopySettingsFrom(const TPicture&) {}

void TPicture::SetText(std::string text) {
    text_ = std::move(text);
    parsed_ = false;
    partsText_.clear();
}

void TPicture::ResetCache() { parsed_ = false; }

void TPicture::AllocHistory(int) {}

void TPicture::SaveState(int) {}

void TPicture::RestoreState(int) {}

void TPicture::AllocPartsHistory(int labels) { partsHistory_.assign(static_cast<size_t>(std::max(labels, 0)) + 1, {}); }

TPicture::TPartsState* TPicture::PartsSlot(int index) {
    if (index == AsideSlot) return &aside_;
    if (index < 0 || static_cast<size_t>(index) >= partsHistory_.size()) return nullptr;
    return &partsHistory_[static_cast<size_t>(index)];
}

void TPicture::SaveParts(int index, int a, int b, int c) {
    if (TPartsState* slot = PartsSlot(index)) *slot = {{a, b, c}, parsed_, partsText_};
}

void TPicture::RestoreParts(int index, int& a, int& b, int& c) {
    const TPartsState* slot = PartsSlot(index);
    if (!slot) return;
    const TPartsState& state = *slot;
    a = state.parts[0];
    b = state.parts[1];
    c = state.parts[2];
    parsed_ = state.parsed;
    partsText_ = state.text;
}

bool TPicture::IsValidText(const std::string&) const { return true; }

bool TPicture::IsValidPicture(std::string&, bool) const { return true; }

int TPicture::GetSampleText(std::string&) { return NotHandled; }

int TPicture::Compare(const std::string&, const std::string&) { return NotHandled; }

int TPicture::Step(std::string&, const TVarStep&, int) { return NotHandled; }

int TPicture::SetFromClock(std::string&, const QDateTime&) { return NotHandled; }

int TPicture::ParseInput(const std::string&, std::string&) {
    parsed_ = false;
    return NotHandled;
}

int TPicture::Format(const std::string& value, std::string& out, TPicture*) {
    out = value;
    return 0;
}

int TPicture::StoredForm(const std::string&, std::string&) const { return NotHandled; }

int TPicture::GetMaxTextLength() const { return NotHandled; }

std::unique_ptr<TValidator> TPicture::MakeEditValidator() const { return nullptr; }

int TPicture::FillPictureList(std::vector<std::string>& list, bool printerClock, const TLabelContext* label,
                              bool withOutputOnly) const {
    list.clear();
    if ((type_ == Date || type_ == Time) && printerClock && label) {
        for (const std::string& format : label->GetPrinterClockFormats(type_)) list.push_back(format.substr(0, 16));
        return static_cast<int>(list.size());
    }
    int looked = 0;
    for (const TDefPicture& picture : DefaultPictures()) {
        ++looked;
        if (picture.PictureType != type_) continue;
        if (picture.JustOutput && !withOutputOnly) continue;
        list.push_back(picture.Picture);
    }
    return looked;
}

bool TPicture::Read(TIO& io) {
    io.Read(text_);
    io.Read(AutoFill);
    parsed_ = false;
    partsText_.clear();
    if (auto* profile = dynamic_cast<TProfileIO*>(&io)) {
        profile->GetNextTopic();
        profile->GetNextTopic();
    }
    return true;
}

bool TPicture::Write(TIO& io) {
    io.Write(type_);
    io.Write(text_);
    io.Write(AutoFill);
    if (auto* profile = dynamic_cast<TProfileIO*>(&io)) {
        profile->GetNextTopic();
        profile->GetNextTopic();
    }
    return true;
}
