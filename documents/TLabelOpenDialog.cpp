#include "TLabelOpenDialog.h"

#include "TStockLoader.h"
#include "TVordLoader.h"

#include "platform/TDib.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <exception>

namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

}  // namespace

void TLabelOpenDialog::ReadPreviewInfo(const char* path) {
    // Nothing of the file before stays, whatever this one gives.
    PreviewPicture.reset();
    PreviewText = {};
    if (!path || !QFileInfo::exists(QString::fromUtf8(path))) return;
    const auto show = [this](const TFileHead& head) {
        if (head.Preview) PreviewPicture = TDib::FromPacked(head.Preview->GetPacked());
        PreviewText = {head.Author, head.Description, head.Title};
    };
    try {
        const std::string name = Upper(path);
        if (name.find(".LBL") != std::string::npos) {
            TVordLoader loader(path);
            if (loader.Open()) show(loader.GetHead());
        } else if (name.find(".STK") != std::string::npos) {
            TStockLoader loader(path);
            if (loader.Open()) show(loader.GetHead());
        }
    } catch (const std::exception&) {
        PreviewPicture.reset();
    }
}
