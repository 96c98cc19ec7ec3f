/*
 * Runs command-line readers and turns their printed output or picture files into values a test can
 * compare. The functions that need a tool go through Run, which hands back standard output and no
 * sign of failure, so a text query whose tool prints nothing gives an empty result or, for the
 * page count, -1. The pixel functions work on a QImage in memory, and SystemConverted calls iconv
 * directly.
 */
#include "OutsideReaders.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <climits>

#include <iconv.h>

namespace testing_support {

namespace {

// Waits up to two minutes. The exit code and standard error are not looked at, and a program that
// cannot be started gives an empty string.
std::string Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return process.readAllStandardOutput().toStdString();
}

}  // namespace

std::vector<DecodedSymbol> DecodeBarcodes(const std::string& imageFile, bool rotated) {
    // Without -noscale ZXingReader can abort on an image that holds a symbol twice over.
    QStringList arguments{"-noscale"};
    if (!rotated) arguments << "-norotate";
    arguments << QString::fromStdString(imageFile);
    const QString output = QString::fromStdString(Run("ZXingReader", arguments));
    // A "Text:" line opens a new symbol and the lines after it fill the latest one, so the parsing
    // rests on the text being printed before the symbol's other fields.
    std::vector<DecodedSymbol> found;
    const QRegularExpression point("(-?\\d+)x(-?\\d+)");
    for (const QString& line : output.split('\n')) {
        const QString trimmed = line.trimmed();
        // What follows the key, without blanks at its ends or any double quote: `Identifier:
        // "]C1"` gives `]C1`.
        const auto value = [&](const char* key) {
            return trimmed.mid(int(strlen(key))).trimmed().remove('"').toStdString();
        };
        if (trimmed.startsWith("Text:")) {
            // The text between its quotes, quotes and blanks inside it kept.
            const qsizetype open = line.indexOf('"'), close = line.lastIndexOf('"');
            // The cut runs from the first quote to the last: `Text: "a "b""` gives `a "b"`. A line
            // without two quotes falls back to what follows the key.
            found.push_back({});
            found.back().text = close > open ? line.mid(open + 1, close - open - 1).toStdString() : value("Text:");
        } else if (found.empty()) {
            // Lines ahead of the first symbol belong to none, and back() must not be called on an
            // empty list.
            continue;
        } else if (trimmed.startsWith("Format:")) {
            found.back().format = value("Format:");
        } else if (trimmed.startsWith("Identifier:")) {
            found.back().identifier = value("Identifier:");
        } else if (trimmed.startsWith("Bytes:")) {
            // Each blank-separated pair of hex digits is one byte: "Bytes: 41 0A" gives an A and a
            // newline. Zero bytes are kept, as std::string holds its own length.
            for (const QString& hex : trimmed.mid(6).split(' ', Qt::SkipEmptyParts))
                found.back().bytes += static_cast<char>(hex.toInt(nullptr, 16));
        } else if (trimmed.startsWith("HasECI:")) {
            found.back().hasEci = value("HasECI:") == "true";
        } else if (trimmed.startsWith("Position:")) {
            // Takes the upright box around the printed corners, in whatever order they come: 10x12
            // 90x15 88x52 8x49 gives left 8, top 12, right 90, bottom 52.
            int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
            auto matches = point.globalMatch(trimmed);
            while (matches.hasNext()) {
                const auto match = matches.next();
                left = std::min(left, match.captured(1).toInt());
                top = std::min(top, match.captured(2).toInt());
                right = std::max(right, match.captured(1).toInt());
                bottom = std::max(bottom, match.captured(2).toInt());
            }
            found.back().left = left;
            found.back().top = top;
            found.back().right = right;
            found.back().bottom = bottom;
        }
    }
    return found;
}

std::vector<DecodedSymbol> DecodeBarcodes(const QImage& image) {
    TempDir dir;
    // ZXingReader reads files, so the image passes through a PNG, which loses no pixel. The call
    // below leaves `rotated` at its default, true.
    const std::string file = dir.file("symbol.png");
    image.save(QString::fromStdString(file));
    return DecodeBarcodes(file);
}

int NarrowestRun(const QImage& image, const QRect& ink, bool alongColumns, int through) {
    int narrowest = 0, run = 0;
    const int count = alongColumns ? ink.height() : ink.width();
    // Goes one step past the ink, and that step counts as light, so that a run touching the edge
    // is closed too. With two dark pixels, a light one and a dark one, count is 4; the last run of
    // 1 is only taken at i = 4, and without that step the answer would be 2.
    for (int i = 0; i <= count; ++i) {
        const QPoint at = alongColumns ? QPoint(ink.left() + through, ink.top() + i)
                                       : QPoint(ink.left() + i, ink.top() + through);
        if (i < count && image.rect().contains(at) && qGray(image.pixel(at)) < 128) {
            ++run;
        } else if (run > 0) {
            narrowest = narrowest == 0 ? run : std::min(narrowest, run);
            run = 0;
        }
    }
    // Zero means that no run was found; it is raised to 1, so a caller may divide by the result.
    return std::max(narrowest, 1);
}

QRect InkOf(const QImage& image) {
    // The box starts inside out, so the first dark pixel sets all four edges, and `right` stays -1
    // if there is none.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reads each pixel as a 32-bit QRgb; an image of another depth must be converted first.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) >= 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Both corners belong to the box: one dark pixel at 3,4 gives a box 1 wide and 1 high.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

std::vector<std::string> DecodedTexts(const QImage& image) {
    std::vector<std::string> texts;
    for (const DecodedSymbol& symbol : DecodeBarcodes(image)) texts.push_back(symbol.text);
    return texts;
}

std::vector<std::string> RenderPdfPages(const std::string& pdf, int dpi, const std::string& prefix) {
    const QFileInfo base(QString::fromStdString(prefix));
    QDir folder(base.absolutePath());
    // For the prefix /tmp/a/page this matches page-*.png in /tmp/a. All that matches is removed
    // and later listed, so a caller must keep other pictures with such names out of the folder.
    const QStringList mask{base.fileName() + "-*.png"};
    // Pages an earlier, longer PDF left under the same prefix are no pages of this one.
    for (const QString& old : folder.entryList(mask, QDir::Files)) folder.remove(old);
    Run("pdftoppm", {"-r", QString::number(dpi), "-png", QString::fromStdString(pdf), QString::fromStdString(prefix)});
    const QStringList names = folder.entryList(mask, QDir::Files, QDir::Name);
    // pdftoppm pads page numbers to the width of the last one, so the names sort in page order.
    std::vector<std::string> files;
    for (const QString& name : names) files.push_back(folder.filePath(name).toStdString());
    return files;
}

std::vector<QImage> PdfPageImages(const std::string& pdf, int dpi, const std::string& prefix) {
    std::vector<QImage> pages;
    // Without a PDF nothing is run, and pages already kept under the prefix stay.
    if (!QFileInfo::exists(QString::fromStdString(pdf))) return pages;
    for (const std::string& page : RenderPdfPages(pdf, dpi, prefix))
        pages.push_back(QImage(QString::fromStdString(page)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

std::string FirstPixelDifference(const QImage& a, const QImage& b) {
    // Sizes are compared first because the loops below use a's bounds to read b as well.
    if (a.size() != b.size())
        return "pages of " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return "first differ at " + std::to_string(x) + "," + std::to_string(y);
    return {};
}

void UnitePdfs(const std::vector<std::string>& pdfs, const std::string& into) {
    QStringList arguments;
    for (const std::string& pdf : pdfs) arguments << QString::fromStdString(pdf);
    // pdfunite takes its last argument as the file to write, so `into` must follow the sources.
    Run("pdfunite", arguments << QString::fromStdString(into));
}

QImage RenderPdfPage(const std::string& pdf, int dpi, int page, const std::string& prefix) {
    const QString file = QString::fromStdString(prefix);
    // The same number for first and last picks the one page, and -singlefile leaves the page
    // number out of the file name, which is why the picture is found at `prefix`.png.
    Run("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", "-f", QString::number(page), "-l",
                     QString::number(page), QString::fromStdString(pdf), file});
    return QImage(file + ".png").convertToFormat(QImage::Format_RGB32);
}

int PdfPageCount(const std::string& pdf) {
    const QString info = QString::fromStdString(Run("pdfinfo", {QString::fromStdString(pdf)}));
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

std::string PdfPageSize(const std::string& pdf) {
    const QString info = QString::fromStdString(Run("pdfinfo", {QString::fromStdString(pdf)}));
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Page size:")) return line.mid(10).trimmed().toStdString();
    return {};
}

std::string PdfText(const std::string& pdf, bool layout) {
    QStringList arguments;
    if (layout) arguments << "-layout";
    arguments << QString::fromStdString(pdf) << "-";
    return Run("pdftotext", arguments);
}

std::string PdfDrawnText(const std::string& pdf) {
    return Run("pdftotext", {"-raw", QString::fromStdString(pdf), "-"});
}

std::vector<PdfWord> PdfWords(const std::string& pdf) {
    const QString output = QString::fromStdString(Run("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"}));
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    for (const QString& line : output.split('\n')) {
        // Each page's opening tag comes before its words, so counting the tags numbers the pages
        // from 1, empty pages included.
        if (line.trimmed().startsWith("<page ")) ++page;
        const auto match = word.match(line);
        if (!match.hasMatch()) continue;
        QString text = match.captured(5);
        // The ampersand must be turned back last: a literal `&lt;` on the page arrives as
        // `&amp;lt;`, and with the ampersand first it would end up as `<`.
        text.replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&quot;", "\"")
            .replace("&apos;", "'")
            .replace("&amp;", "&");
        words.push_back({text.toStdString(), page, match.captured(1).toDouble(), match.captured(2).toDouble(),
                         match.captured(3).toDouble(), match.captured(4).toDouble()});
    }
    return words;
}

std::optional<std::string> SystemConverted(std::string_view text, const char* from, const char* to) {
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Four bytes for each byte read hold the longest UTF-8 character; with too little room iconv
    // would fail, and the text would pass for one that cannot be converted.
    std::string in(text), out(4 * text.size(), '\0');
    char* reading = in.data();
    char* writing = out.data();
    size_t left = in.size(), room = out.size();
    const bool converted = iconv(converter, &reading, &left, &writing, &room) != static_cast<size_t>(-1);
    iconv_close(converter);
    if (!converted) return std::nullopt;
    // iconv counts `room` down as it writes. The CP1252 byte E9 becomes two bytes in UTF-8, so 2
    // of 4 are left and the text is cut to 2.
    out.resize(out.size() - room);
    return out;
}

}  // namespace testing_support
