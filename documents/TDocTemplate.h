#pragma once
// A document template: one kind of file the designer opens (description, file filter,
// default extension, folder) and the document and view classes that show it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class QWidget;
class TDocument;
class TView;

class TDocTemplate {
public:
    // Flags. The low word holds the file dialog's flags (OFN_OVERWRITEPROMPT, ...).
    static constexpr uint32_t dtNewDoc = 0x80000000;  // asked for a new document: no path
    static constexpr uint32_t dtAutoDelete = 0x40000000;     // the document goes with its last view
    static constexpr uint32_t dtAutoOpen = 0x08000000;
    static constexpr uint32_t dtUpdateDir = 0x04000000;      // the folder follows the last chosen file
    static constexpr uint32_t dtHidden = 0x02000000;         // not offered by MatchTemplate
    static constexpr uint32_t dtSelected = 0x01000000;       // the file type chosen last
    static constexpr uint32_t dtRegisterExt = 0x00200000;
    static constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002;

    TDocTemplate(std::string id, std::string description, std::string filter, std::string extension,
                 std::string directory, uint32_t flags)
        : Id(std::move(id)), Description(std::move(description)), Filter(std::move(filter)),
          Extension(std::move(extension)), Directory(std::move(directory)), Flags(flags) {}
    virtual ~TDocTemplate() = default;
    TDocTemplate(const TDocTemplate&) = delete;
    TDocTemplate& operator=(const TDocTemplate&) = delete;

    // A new document of the template's class, not yet initialised.
    virtual std::unique_ptr<TDocument> ConstructDoc() = 0;
    // A view of the template's class on `document`, inside `parent` (may be null).
    virtual TView* ConstructView(TDocument& document, QWidget* parent) = 0;
    // The document is of the template's document class.
    virtual bool IsMyKindOfDoc(const TDocument& document) const = 0;

    const std::string& GetId() const { return Id; }
    const std::string& GetDescription() const { return Description; }
    // Patterns separated by ";", e.g. "*.lbl".
    const std::string& GetFileFilter() const { return Filter; }
    const std::string& GetDefaultExt() const { return Extension; }
    const std::string& GetDirectory() const { return Directory; }
    void SetDirectory(const std::string& directory) { Directory = directory; }
    uint32_t GetFlags() const { return Flags; }
    bool IsFlagSet(uint32_t flag) const { return (Flags & flag) != 0; }
    void SetFlag(uint32_t flag) { Flags |= flag; }
    void ClearFlag(uint32_t flag) { Flags &= ~flag; }
    bool IsVisible() const { return !IsFlagSet(dtHidden); }

private:
    std::string Id;
    std::string Description;
    std::string Filter;
    std::string Extension;
    std::string Directory;
    uint32_t Flags;
};

// The template of one document class D with one view class V (V made as V(D&, QWidget*)).
template <class D, class V>
class TDocTemplateT : public TDocTemplate {
public:
    using TDocTemplate::TDocTemplate;

    std::unique_ptr<TDocument> ConstructDoc() override { return std::make_unique<D>(); }
    TView* ConstructView(TDocument& document, QWidget* parent) override {
        return new V(static_cast<D&>(document), parent);
    }
    bool IsMyKindOfDoc(const TDocument& document) const override {
        return dynamic_cast<const D*>(&document) != nullptr;
    }
};
