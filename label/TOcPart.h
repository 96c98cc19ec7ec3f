#pragma once
// An embedded object's part in a label document. There is no OLE here: a part keeps
// its storage untouched (so a saved label carries it on), knows its name and its
// rectangle, and shows the presentation picture the storage holds for it (a metafile
// or a bitmap), or a frame with the object's class name. It can be selected but never
// activated for editing.
#include <memory>
#include <string>
#include <vector>

#include "platform/TDib.h"
#include "platform/TMetaFile.h"
#include "platform/geometry.h"

class TDC;
class TOcPartList;
namespace platform {
class TStorage;
}

class TOcPart : public std::enable_shared_from_this<TOcPart> {
public:
    // A part with no storage; `rect` in part coordinates (label units / 10).
    TOcPart(std::string name, TRect rect);
    // The part of a stored part storage: the class name from its "\1CompObj" stream, the
    // picture and its size from "\2OlePres000" (what of them is missing or damaged is
    // left out), placed at the top-left corner.
    static std::unique_ptr<TOcPart> FromStorage(std::string name, const std::shared_ptr<platform::TStorage>& storage);

    const std::string& GetName() const { return name_; }
    const std::string& GetClassName() const { return className_; }
    std::shared_ptr<platform::TStorage> GetStorage() const { return storage_; }
    bool HasPicture() const { return dib_ || metaFile_; }

    TRect GetRect() const { return rect_; }
    void SetPos(TPoint position) { rect_ = TRect(position, rect_.Size()); }
    void SetSize(TSize size) { rect_ = TRect(rect_.TopLeft(), size); }
    void Select(bool select) { selected_ = select; }
    bool IsSelected() const { return selected_; }
    // Ends an in-place session; none can start here.
    void Deactivate() {}
    bool IsActive() const { return false; }

    // The presentation picture stretched into `deviceRect`, or a frame with the class name.
    void Draw(TDC& dc, const TRect& deviceRect) const;

    TOcPartList* GetList() const { return list_; }

private:
    friend class TOcPartList;

    std::string name_;
    std::string className_;
    TRect rect_;
    std::shared_ptr<platform::TStorage> storage_;
    std::unique_ptr<TDib> dib_;
    std::unique_ptr<TMetaFile> metaFile_;
    TSize pictureSize_;
    bool selected_ = false;
    TOcPartList* list_ = nullptr;
};

// The parts of one label document, in their order. The list shares its parts with the
// objects that show them, so a part outlives the list while an object holds it.
class TOcPartList {
public:
    TOcPartList() = default;
    ~TOcPartList();
    TOcPartList(const TOcPartList&) = delete;
    TOcPartList& operator=(const TOcPartList&) = delete;

    TOcPart* Add(std::unique_ptr<TOcPart> part);
    // Takes the part out of the list; it goes when nothing else holds it.
    void Remove(TOcPart* part);

    size_t size() const { return parts_.size(); }
    TOcPart* operator[](size_t i) const { return parts_[i].get(); }
    TOcPart* Find(const std::string& name) const;

private:
    std::vector<std::shared_ptr<TOcPart>> parts_;
};
