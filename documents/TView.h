#pragma once
// A view of a document: the window that shows it. The view attaches itself to its
// document when made and detaches when it goes; the last view to go closes the document.
class QWidget;
class TDocument;

class TView {
public:
    explicit TView(TDocument& document);
    virtual ~TView();
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    TDocument& GetDocument() const { return Document; }
    // The view's window; deleting it deletes the view.
    virtual QWidget* GetWindow() = 0;
    // Makes the window that frames the view the active one of its MDI client, shown
    // normal when it was minimised.
    void BringToFront();
    // Whether the view may close now.
    virtual bool CanClose() { return true; }
    // The document was committed.
    virtual void VnCommit() {}
    // A label view's mouse mode (19 while a print run asks for values on the label); 0
    // for other views.
    virtual int GetMouseMode() const { return 0; }

protected:
    // Called first thing by the destructor of a view class that is also its window, so
    // that the document closes while the view is still whole.
    void DetachFromDocument();

private:
    TDocument& Document;
    bool Attached = true;
};
