/*
 * Computes where a picture lands, in coordinates relative to the area's top left corner. The three
 * functions share the check for empty sizes, which also keeps zero out of the divisions.
 */
#include "picture_fit.h"

namespace {

bool hasArea(const QSize& size) { return size.width() > 0 && size.height() > 0; }

}  // namespace

QRect CentredRect(const QSize& picture, const QSize& area) {
    if (!hasArea(picture) || !hasArea(area)) return {};
    return {(area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2, picture.width(),
            picture.height()};
}

QRect FittedRect(const QSize& picture, const QSize& area) {
    if (!hasArea(picture) || !hasArea(area)) return {};
    const double across = double(picture.width()) / area.width(), down = double(picture.height()) / area.height();
    if (across > down) {
        // A 200 x 100 picture in a 100 x 100 area has `across` 2 and `down` 1, so h is 50 and the
        // top offset 25.
        const int h = int(picture.height() / across);
        return {0, (area.height() - h) / 2, area.width(), h};
    }
    const int w = int(picture.width() / down);
    return {(area.width() - w) / 2, 0, w, area.height()};
}

QRect RoundedFitRect(const QSize& picture, const QSize& area) {
    if (!hasArea(picture) || !hasArea(area)) return {};
    const int W = area.width(), H = area.height(), bw = picture.width(), bh = picture.height();
    if (double(H) / W > double(bh) / bw) {
        // Adding half the divisor rounds the quotient: a 300 x 200 picture at width 100 gives
        // 20150 / 300 = 67, where truncation gives 66.
        const int h = (W * bh + bw / 2) / bw;
        return {0, (H - h) / 2, W, h};
    }
    const int w = (H * bw + bh / 2) / bh;
    return {(W - w) / 2, 0, w, H};
}
