#include "TBitmapOpenDialog.h"

#include "label/TGraphics.h"
#include "platform/TDC.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

// A bitmap of the metafile played at its own size (scaled down to MaxPreviewSide).
std::unique_ptr<TDib> PlayedPicture(const TMetaFile& metaFile, TSize size) {
    if (size.cx <= 0 || size.cy <= 0) return nullptr;
    const double scale = std::min(1.0, double(TBitmapOpenDialog::MaxPreviewSide) / std::max(size.cx, size.cy));
    const int width = std::max(1, int(size.cx * scale)), height = std::max(1, int(size.cy * scale));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TDC dc(image);
        metaFile.Play(dc, TRect(0, 0, width, height), size);
    }
    return TDib::FromImage(image);
}

}  // namespace

void TBitmapOpenDialog::ReadPreviewInfo(const char* path) {
    // Nothing of the file before stays, whatever this one gives.
    PreviewPicture.reset();
    PreviewText = {};
    if (!path || !QFileInfo::exists(QString::fromUtf8(path))) return;
    try {
        TGraphics picture(nullptr, 0);
        picture.FileName = path;
        picture.LoadPicture(true);
        if (picture.Dib)
            PreviewPicture = TDib::FromPacked(picture.Dib->GetPacked());
        else if (picture.MetaFile)
            PreviewPicture = PlayedPicture(*picture.MetaFile, picture.MetaFileSize);
    } catch (const std::exception&) {
        PreviewPicture.reset();
    }
}
