#include "ZplGraphics.h"

#include <cstdlib>

namespace testing_support {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One ~DG graphic's data from `at` on, until the next command: rows of hex digits in
// which G to Y repeat the next digit 1 to 19 times and g to z 20 to 400 times, ","
// ends a row with zeros, "!" with ones and ":" repeats the row before.
QImage decodeRows(const std::string& zpl, size_t at, int bytesPerRow, int rows) {
    QImage image(bytesPerRow * 8, rows, QImage::Format_RGB32);
    image.fill(Qt::white);
    const size_t rowDigits = static_cast<size_t>(bytesPerRow) * 2;
    std::string row, previous(rowDigits, '0');
    int y = 0;
    int repeat = 0;
    auto commit = [&](char fill) {
        row.resize(rowDigits, fill);
        for (size_t i = 0; i < rowDigits; ++i) {
            const int value = hexValue(row[i]);
            for (int bit = 0; bit < 4; ++bit)
                if (value & (8 >> bit)) image.setPixel(static_cast<int>(i * 4) + bit, y, qRgb(0, 0, 0));
        }
        previous = row;
        row.clear();
        ++y;
    };
    for (; at < zpl.size() && y < rows; ++at) {
        const char c = zpl[at];
        if (c == '^' || c == '~') break;
        if (c >= 'G' && c <= 'Y') {
            repeat += c - 'G' + 1;
        } else if (c >= 'g' && c <= 'z') {
            repeat += (c - 'g' + 1) * 20;
        } else if (hexValue(c) >= 0) {
            row.append(static_cast<size_t>(repeat ? repeat : 1), c);
            repeat = 0;
            if (row.size() >= rowDigits) commit('0');
        } else if (c == ',') {
            commit('0');
        } else if (c == '!') {
            commit('F');
        } else if (c == ':') {
            row = previous;
            commit('0');
        }
    }
    return image;
}

}  // namespace

std::vector<ZplGraphic> ZplGraphics(const std::string& zpl) {
    std::vector<ZplGraphic> graphics;
    for (size_t at = zpl.find("~DG"); at != std::string::npos; at = zpl.find("~DG", at + 3)) {
        // ~DGname,total bytes,bytes per row,data
        const size_t total = zpl.find(',', at);
        const size_t perRow = total == std::string::npos ? total : zpl.find(',', total + 1);
        const size_t data = perRow == std::string::npos ? perRow : zpl.find(',', perRow + 1);
        if (data == std::string::npos) break;
        const int bytes = std::atoi(zpl.c_str() + total + 1);
        const int bytesPerRow = std::atoi(zpl.c_str() + perRow + 1);
        if (bytesPerRow <= 0) continue;
        graphics.push_back({bytesPerRow, decodeRows(zpl, data + 1, bytesPerRow, bytes / bytesPerRow)});
    }
    return graphics;
}

}  // namespace testing_support
