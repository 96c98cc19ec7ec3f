#pragma once
// For its life, the label's objects show what a save writes of them: the application's data
// preview is set aside, and put back with the objects' values however the scope ends.
class TLabel;

class TPreviewOffScope {
public:
    explicit TPreviewOffScope(TLabel& label);
    ~TPreviewOffScope();
    TPreviewOffScope(const TPreviewOffScope&) = delete;
    TPreviewOffScope& operator=(const TPreviewOffScope&) = delete;

private:
    TLabel& label_;
    bool restore_ = false;
    int saved_ = 0;
    int savedState_ = 0;
};
