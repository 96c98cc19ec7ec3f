/*
 * Reads an .xlsx archive part by part, each as an XML stream. The constructor follows the package
 * relationships to the workbook part, and ReadWorkbook loads shared strings and styles and lists
 * the worksheets with their parts. ReadSheet runs later, on demand, and needs all of that: a cell
 * may hold only an index into sharedStrings_, and only dateStyles_ shows that a number is a date.
 * The archive therefore stays open until the destructor. Parsing errors surface as exceptions
 * through failOn.
 */
#include "TXlsxWorkbook.h"

#include "EDatabaseError.h"
#include "cell_text.h"

#include "platform/codepage.h"

#include <QDateTime>
#include <QIODevice>
#include <QXmlStreamReader>

#include <zip.h>

#include <map>
#include <memory>

namespace {

// Largest sheet Excel makes: 1,048,576 rows by 16,384 columns (XFD).
constexpr uint32_t kMaxRows = 1048576;
// The last column, XFD, is 24 * 676 + 6 * 26 + 4 = 16384.
constexpr uint32_t kMaxColumns = 16384;

// One entry of the archive, read as it is inflated.
class ZipEntryDevice : public QIODevice {
public:
    // A missing entry leaves file_ null and the device closed, which openPart tests with isOpen.
    ZipEntryDevice(zip_t* zip, const std::string& name) : file_(zip_fopen(zip, name.c_str(), 0)) {
        if (file_) open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override {
        if (file_) zip_fclose(file_);
    }
    // An inflated entry is read from front to back, so Qt must not seek in it or rely on its size.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 size) override { return zip_fread(file_, data, static_cast<zip_uint64_t>(size)); }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* file_;
};

struct Relationship {
    std::string Type;
    std::string Target;
};

// Relationship types are compared by their end because the URI before it differs between the
// transitional and strict forms of Office Open XML.
bool endsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string folderOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target as an archive entry name, relative to its source's folder.
std::string resolve(const std::string& folder, const std::string& target) {
    // A leading slash means the archive's root. With folder "xl/", "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml", "/xl/styles.xml" gives "xl/styles.xml" and "../a.xml" gives
    // "a.xml".
    std::string path = !target.empty() && target.front() == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    size_t begin = 0;
    while (begin <= path.size()) {
        // Without a further slash the part runs to the end of the path; begin then passes the size
        // and the loop ends.
        const size_t end = std::min(path.find('/', begin), path.size());
        const std::string part = path.substr(begin, end - begin);
        if (part == "..") {
            // A ".." at the root is dropped, so the name cannot climb out of the archive's tree.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        begin = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
    return out;
}

// The reader reports atEnd after an error just as at the document's end, so the parsing loops are
// followed by this call. Without it a damaged part would pass for a short one.
void failOn(const QXmlStreamReader& xml, const std::string& part) {
    if (xml.hasError())
        DatabaseError("The part " + part + " cannot be read: " + xml.errorString().toStdString() + " (line " +
                      std::to_string(xml.lineNumber()) + ").");
}

// An optional part that is missing gives null, a required one throws.
std::unique_ptr<ZipEntryDevice> openPart(zip_t* zip, const std::string& part, bool required) {
    auto device = std::make_unique<ZipEntryDevice>(zip, part);
    if (device->isOpen()) return device;
    if (required) DatabaseError("The workbook has no part " + part + ".");
    return nullptr;
}

std::map<std::string, Relationship> readRelationships(zip_t* zip, const std::string& part) {
    std::map<std::string, Relationship> relationships;
    // A source without a relationships part simply has none, so the result is empty and not an
    // error.
    const auto device = openPart(zip, part, false);
    if (!device) return relationships;
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"Relationship") continue;
        const auto attributes = xml.attributes();
        relationships[attributes.value("Id").toString().toStdString()] = {
            attributes.value("Type").toString().toStdString(), attributes.value("Target").toString().toStdString()};
    }
    failOn(xml, part);
    return relationships;
}

// The attribute of that name in any namespace ("r:id" whatever its prefix).
QStringView namespacedAttribute(const QXmlStreamReader& xml, QStringView name) {
    // The sheet element's relationship id is told from a plain attribute by having a namespace;
    // the prefix is the file's own choice.
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        if (attribute.name() == name && !attribute.namespaceUri().isEmpty()) return attribute.value();
    return {};
}

// Strings escape characters XML cannot hold as _xHHHH_.
QString decodeEscapes(const QString& text) {
    if (!text.contains(u"_x")) return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters, hence the test of i + 6. "_x000D_" becomes a carriage
        // return.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // The loop's own step passes the seventh character. The decoded character is not
                // looked at again, so "_x005F_x000D_" gives the literal text "_x000D_".
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a string item (<si>, <is>): its <t> elements, runs included, phonetic runs left out.
QString readStringItem(QXmlStreamReader& xml) {
    QString text;
    // Copied, because the reader's name changes with each token. On entry the reader stands on the
    // item's start tag, on return on its end tag, so the caller's loop goes on behind the item.
    const QString end = xml.name().toString();
    // Above 0 inside a phonetic run, whose <t> holds a reading aid and not the cell's text.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh") ++phonetic;
            if (xml.name() == u"t" && phonetic == 0) text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh") --phonetic;
            if (xml.name() == end) break;
        }
    }
    return decodeEscapes(text);
}

// "AB12" as row 12, column 28.
bool parseReference(QStringView reference, uint32_t& row, uint32_t& column) {
    qsizetype i = 0;
    uint64_t c = 0;
    // The letters are digits in base 26 with A as 1: "AB" is 1 * 26 + 2 = 28.
    while (i < reference.size() && reference[i].isLetter()) {
        c = c * 26 + static_cast<uint64_t>(reference[i].toUpper().unicode() - u'A' + 1);
        // Tested at each letter, so a long run of letters is refused before c can overflow.
        if (c > kMaxColumns) return false;
        ++i;
    }
    bool ok = false;
    const uint64_t r = reference.mid(i).toULongLong(&ok);
    // Both halves are needed: "AB", "12" and "A0" are refused. The outputs are set only on
    // success.
    if (!ok || i == 0 || r < 1 || r > kMaxRows || c < 1) return false;
    row = static_cast<uint32_t>(r);
    column = static_cast<uint32_t>(c);
    return true;
}

std::string ansi(const QString& text) { return platform::UnicodeToAnsi(text); }

}  // namespace

TXlsxWorkbook::TXlsxWorkbook(const std::string& nativePath) {
    int error = 0;
    zip_ = zip_open(nativePath.c_str(), ZIP_RDONLY, &error);
    if (!zip_) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const std::string text = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        DatabaseError("The workbook cannot be read: " + text + ".");
    }
    try {
        // The usual place, used when the package relationships name no office document.
        std::string workbook = "xl/workbook.xml";
        for (const auto& [id, relationship] : readRelationships(zip_, "_rels/.rels"))
            if (endsWith(relationship.Type, "/officeDocument")) workbook = resolve("", relationship.Target);
        ReadWorkbook(workbook);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the archive is
        // released here.
        zip_discard(zip_);
        throw;
    }
}

TXlsxWorkbook::~TXlsxWorkbook() {
    if (zip_) zip_discard(zip_);
}

void TXlsxWorkbook::ReadWorkbook(const std::string& part) {
    const std::string folder = folderOf(part);
    // The relationships of "xl/workbook.xml" lie in "xl/_rels/workbook.xml.rels".
    const auto relationships =
        readRelationships(zip_, folder + "_rels/" + part.substr(folder.size()) + ".rels");
    for (const auto& [id, relationship] : relationships) {
        if (endsWith(relationship.Type, "/sharedStrings")) ReadSharedStrings(resolve(folder, relationship.Target));
        if (endsWith(relationship.Type, "/styles")) ReadStyles(resolve(folder, relationship.Target));
    }
    const auto device = openPart(zip_, part, true);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"workbookPr") {
            const QStringView value = xml.attributes().value("date1904");
            date1904_ = value == u"1" || value == u"true";
        } else if (xml.name() == u"sheet") {
            // The sheet element carries only an id; the relationship with that id gives the kind
            // and the part.
            const auto found = relationships.find(namespacedAttribute(xml, u"id").toString().toStdString());
            // Chart sheets and dialog sheets are not worksheets.
            if (found == relationships.end() || !endsWith(found->second.Type, "/worksheet")) continue;
            // The two lists grow together, so an index into sheetNames_ also finds the sheet's
            // part.
            sheetNames_.push_back(ansi(xml.attributes().value("name").toString()));
            sheetParts_.push_back(resolve(folder, found->second.Target));
        }
    }
    failOn(xml, part);
}

void TXlsxWorkbook::ReadSharedStrings(const std::string& part) {
    const auto device = openPart(zip_, part, true);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        xml.readNext();
        // Items are kept in file order, as cells refer to them by position, and in UTF-8 with
        // their escapes already decoded.
        if (xml.isStartElement() && xml.name() == u"si") sharedStrings_.push_back(readStringItem(xml).toStdString());
    }
    failOn(xml, part);
}

void TXlsxWorkbook::ReadStyles(const std::string& part) {
    const auto device = openPart(zip_, part, true);
    QXmlStreamReader xml(device.get());
    std::map<int, QString> customFormats;
    // Cells index the xf entries of cellXfs alone. Those in other lists, such as cellStyleXfs,
    // must not be counted or each later style would shift.
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"cellXfs") inCellFormats = false;
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"numFmt") {
            customFormats[xml.attributes().value("numFmtId").toInt()] = xml.attributes().value("formatCode").toString();
        } else if (xml.name() == u"cellXfs") {
            inCellFormats = true;
        } else if (xml.name() == u"xf" && inCellFormats) {
            const int id = xml.attributes().value("numFmtId").toInt();
            // The custom formats stand before cellXfs in the part, so they are known by now. An id
            // without one is passed on with an empty format code.
            const auto custom = customFormats.find(id);
            dateStyles_.push_back(
                IsDateFormat(id, custom == customFormats.end() ? std::string() : custom->second.toStdString()));
        }
    }
    failOn(xml, part);
}

TSheetCells TXlsxWorkbook::ReadSheet(size_t index) {
    const std::string& part = sheetParts_[index];
    const auto device = openPart(zip_, part, true);
    QXmlStreamReader xml(device.get());
    TSheetCells cells;
    uint32_t row = 0;
    uint32_t nextColumn = 1;
    uint32_t cellRow = 0;
    uint32_t column = 0;
    QString type;
    int style = 0;
    QString value;
    QString inlineText;
    bool inCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"row") {
                const QStringView number = xml.attributes().value("r");
                bool ok = true;
                // The row number is optional: a row without one follows the row before it.
                row = number.isEmpty() ? row + 1 : number.toUInt(&ok);
                if (!ok || row < 1 || row > kMaxRows) DatabaseError("The sheet has a bad row number.");
                nextColumn = 1;
            } else if (xml.name() == u"c") {
                const QStringView reference = xml.attributes().value("r");
                cellRow = row;
                // A cell without a reference takes the column after the previous cell: behind "C3"
                // it lands in column 4. A reference, when present, overrides both row and column.
                column = nextColumn;
                if (!reference.isEmpty() && !parseReference(reference, cellRow, column))
                    DatabaseError("The sheet has a bad cell reference " + reference.toString().toStdString() + ".");
                if (column > kMaxColumns) DatabaseError("The sheet has too many columns.");
                nextColumn = column + 1;
                type = xml.attributes().value("t").toString();
                style = xml.attributes().value("s").toInt();
                value.clear();
                inlineText.clear();
                inCell = true;
            } else if (inCell && xml.name() == u"v") {
                // Only the stored value is taken; a formula's own text is in another element and
                // is passed over.
                value = xml.readElementText();
            } else if (inCell && xml.name() == u"is") {
                inlineText = readStringItem(xml);
            }
        } else if (xml.isEndElement() && xml.name() == u"c") {
            // The text is worked out at the end tag, when both the value and the inline string
            // have been read.
            inCell = false;
            std::string text;
            if (type == u"s") {
                bool ok = false;
                // The value is an index from 0 into the shared strings; one that is no number or
                // lies past the end is an error, not an empty cell.
                const uint32_t item = value.toUInt(&ok);
                if (!ok || item >= sharedStrings_.size())
                    DatabaseError("The cell's shared string " + value.toStdString() + " is missing.");
                text = sharedStrings_[item];
            } else if (type == u"inlineStr") {
                text = inlineText.toStdString();
            } else if (type == u"str" || type == u"e") {
                text = decodeEscapes(value).toStdString();
            } else if (type == u"b") {
                text = BooleanText(value.trimmed() == u"1");
            } else if (type == u"d") {
                // A date that does not parse leaves the text empty. Fractions of a second are cut
                // off.
                const QDateTime at = QDateTime::fromString(value, Qt::ISODate);
                if (at.isValid())
                    text = DateText(QDate(1899, 12, 30).daysTo(at.date()), at.time().msecsSinceStartOfDay() / 1000);
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (!ok) DatabaseError("The cell's number " + value.toStdString() + " cannot be read.");
                // A cell without a style reads as style 0. An index outside the list counts as no
                // date, so the number is shown as it is.
                const bool date = style >= 0 && static_cast<size_t>(style) < dateStyles_.size() &&
                                  dateStyles_[static_cast<size_t>(style)];
                text = date ? SerialDateText(number, date1904_) : NumberText(number);
            }
            cells.Add(cellRow, column, text);
        }
    }
    failOn(xml, part);
    return cells;
}
