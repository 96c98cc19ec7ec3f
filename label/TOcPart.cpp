/*
 * Builds a part from an embedded object's storage and draws it, and keeps the list that owns a
 * label's parts. FromStorage reads each stream whole into a string, decodes it through a
 * bounds-checked reader and stores only what was read without running past the end, so a damaged
 * stream still yields a usable part. Draw then uses whichever picture was set. A part and its list
 * point at each other: Add sets the part's back pointer, and Remove and the list's destructor
 * clear it, because shared parts may live on after the list.
 */
#include "TOcPart.h"

#include <algorithm>
#include <span>

#include "platform/TDC.h"
#include "platform/TStorage.h"
#include "platform/TStorageStream.h"

namespace {

// The streams an embedded object's storage holds for its class and its picture.
constexpr char CompObjStream[] = "\001CompObj";
constexpr char PresentationStream[] = "\002OlePres000";
// Clipboard formats of a presentation.
constexpr uint32_t CfMetaFilePict = 3, CfDib = 8;
constexpr uint32_t StandardFormatMarks[] = {0xFFFFFFFFu, 0xFFFFFFFEu};
// The CompObj header before the user type.
constexpr size_t CompObjHeader = 28;
// Presentation sizes are in hundredths of a millimetre; part coordinates in tenths.
constexpr int HiMetricPerPartUnit = 10;
constexpr uint32_t MaxText = 4096;

// Reads little-endian values within the bytes; any read past them marks the reader failed.
class TByteReader {
public:
    // Only a reference is kept, so the string must outlive the reader and stay unchanged while it
    // reads.
    explicit TByteReader(const std::string& bytes) : bytes_(bytes) {}
    uint32_t Long() {
        if (!Has(4)) return 0;
        uint32_t v = 0;
        // The cast to uint8_t stops bytes above 127 from being sign-extended. The bytes 2C 01 00
        // 00 give 44 + 256 = 300.
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes_[at_ + size_t(i)])) << (8 * i);
        at_ += 4;
        return v;
    }
    std::string Take(size_t count) {
        if (!Has(count)) return {};
        std::string part = bytes_.substr(at_, count);
        at_ += count;
        return part;
    }
    void Skip(size_t count) {
        if (Has(count)) at_ += count;
    }
    bool Ok() const { return ok_; }

private:
    bool Has(size_t count) {
        // The position never passes the size, so the subtraction cannot wrap, whereas adding a
        // huge count to the position could. A failure is final: later reads give zero or nothing,
        // even if they would fit.
        if (count > bytes_.size() - at_) ok_ = false;
        return ok_;
    }
    const std::string& bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

bool ReadStream(platform::TStorage& storage, const char* name, std::string& bytes) {
    std::shared_ptr<platform::TStorageStream> stream;
    return storage.OpenStream(name, stream) == platform::StgResult::Ok && stream->ReadAll(bytes) == platform::StgResult::Ok;
}

// A length-prefixed ANSI string (the length counts the terminating zero).
std::string PrefixedText(TByteReader& in) {
    const uint32_t length = in.Long();
    // An empty or overlong text is returned as empty without failing the reader; only a length
    // that runs past the bytes does that.
    if (length == 0 || length > MaxText) return {};
    std::string text = in.Take(length);
    return text.substr(0, text.find('\0'));
}

}  // namespace

TOcPart::TOcPart(std::string name, TRect rect) : name_(std::move(name)), rect_(rect) {}

std::unique_ptr<TOcPart> TOcPart::FromStorage(std::string name, const std::shared_ptr<platform::TStorage>& storage) {
    auto part = std::make_unique<TOcPart>(std::move(name), TRect());
    part->storage_ = storage;
    if (!storage) return part;
    std::string bytes;
    if (ReadStream(*storage, CompObjStream, bytes)) {
        TByteReader in(bytes);
        in.Skip(CompObjHeader);
        const std::string type = PrefixedText(in);
        if (in.Ok()) part->className_ = type;
    }
    if (!ReadStream(*storage, PresentationStream, bytes)) return part;
    TByteReader in(bytes);
    uint32_t format = 0;
    // One of the two marks means a numeric format follows, zero means there is none, and any other
    // value is the byte length of a name. In the last two cases the format stays 0, so no picture
    // is built, yet the size is still taken.
    const uint32_t mark = in.Long();
    if (std::find(std::begin(StandardFormatMarks), std::end(StandardFormatMarks), mark) != std::end(StandardFormatMarks))
        format = in.Long();
    else if (mark != 0)
        in.Skip(mark);  // a registered format by name: not a picture this part can show
    const uint32_t targetDevice = in.Long();
    // The count includes its own four bytes: 20 skips 16 more, 4 or less skips nothing.
    if (targetDevice > 4) in.Skip(targetDevice - 4);
    in.Skip(16);  // aspect, index, advise flags, reserved
    const int32_t width = int32_t(in.Long()), height = int32_t(in.Long());
    const uint32_t size = in.Long();
    const std::string data = in.Take(size);
    // One check covers all the reads above, since a failure sticks.
    if (!in.Ok()) return part;
    const std::span<const uint8_t> picture(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    if (format == CfMetaFilePict) part->metaFile_ = TMetaFile::FromBytes(picture);
    if (format == CfDib) part->dib_ = TDib::FromPacked(picture);
    part->pictureSize_ = TSize(width, height);
    // A width of 2540 becomes 254 part units; the division drops any remainder.
    part->rect_ = TRect(0, 0, width / HiMetricPerPartUnit, height / HiMetricPerPartUnit);
    return part;
}

void TOcPart::Draw(TDC& dc, const TRect& deviceRect) const {
    if (dib_) {
        dc.StretchBlt(deviceRect.left, deviceRect.top, deviceRect.Width(), deviceRect.Height(), dib_->GetImage(), 0, 0,
                      dib_->Width(), dib_->Height(), SRCCOPY);
        return;
    }
    if (metaFile_) {
        const TSize play = metaFile_->GetPlaySize();
        // The size from the storage stands in when the metafile has no play size of its own.
        metaFile_->Play(dc, deviceRect, play == TSize() ? pictureSize_ : play);
        return;
    }
    dc.SelectObject(TPen(TColor::Black));
    dc.SelectObject(TBrush::Null());
    dc.Rectangle(deviceRect);
    const int mode = dc.SetBkMode(TRANSPARENT);
    // Saved before clipping, so that restoring lifts the clip that cuts the text at the frame.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(deviceRect);
    dc.TextOut(deviceRect.left + 2, deviceRect.top + 2, className_.empty() ? name_ : className_);
    dc.RestoreDC(saved);
    dc.SetBkMode(mode);
    dc.RestorePen();
    dc.RestoreBrush();
}

TOcPartList::~TOcPartList() {
    for (const auto& part : parts_) part->list_ = nullptr;
}

TOcPart* TOcPartList::Add(std::unique_ptr<TOcPart> part) {
    // Set before the move, which leaves the pointer empty.
    part->list_ = this;
    parts_.push_back(std::move(part));
    return parts_.back().get();
}

void TOcPartList::Remove(TOcPart* part) {
    // Parts are compared by address, so a null or unlisted pointer changes nothing.
    auto at = std::find_if(parts_.begin(), parts_.end(), [part](const auto& p) { return p.get() == part; });
    if (at == parts_.end()) return;
    (*at)->list_ = nullptr;
    parts_.erase(at);
}

TOcPart* TOcPartList::Find(const std::string& name) const {
    // With duplicate names the part added first wins.
    for (const auto& part : parts_)
        if (part->GetName() == name) return part.get();
    return nullptr;
}
