/*
 * Chooses a reader from the first eight bytes of the file and keeps parsed sheets for later calls.
 * Open builds the subclass, whose constructor fills sheetNames_. Sheet then calls that subclass's
 * ReadSheet once for an index and hands out the shared result.
 */
#include "TWorkbook.h"

#include "EDatabaseError.h"
#include "TXlsWorkbook.h"
#include "TXlsxWorkbook.h"
#include "ansi_paths.h"

#include "platform/paths.h"

#include <QFile>

namespace {

constexpr char kCompoundFileSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr char kZipSignature[] = "PK\x03\x04";

}  // namespace

std::unique_ptr<TWorkbook> TWorkbook::Open(const std::string& nativePath) {
    // A FIFO or a device in the workbook's place is refused, never waited on.
    QFile file;
    if (!platform::OpenFileToRead(file, QFile::encodeName(PathToQString(nativePath)).toStdString()))
        DatabaseError("The file cannot be opened.");
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith(QByteArray(kCompoundFileSignature, 8))) return std::make_unique<TXlsWorkbook>(nativePath);
    if (head.startsWith(kZipSignature)) return std::make_unique<TXlsxWorkbook>(nativePath);
    DatabaseError("The file is not an Excel workbook.");
}

TWorkbook::~TWorkbook() = default;

std::shared_ptr<const TSheetCells> TWorkbook::Sheet(size_t index) {
    if (index >= sheetNames_.size()) return nullptr;
    // The subclass constructors fill sheetNames_, so the slots are sized here. If ReadSheet
    // throws, the slot stays null and the next call parses again.
    parsed_.resize(sheetNames_.size());
    if (!parsed_[index]) {
        TSheetCells cells = ReadSheet(index);
        cells.Finish();
        parsed_[index] = std::make_shared<const TSheetCells>(std::move(cells));
    }
    return parsed_[index];
}
