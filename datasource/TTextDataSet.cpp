/*
 * Serves a text file from a connection's folder as a table with one record per line and, where a
 * delimited layout applies, further fields cut from that line. Opening reads the whole file into
 * one Windows-1252 buffer and keeps an offset, a length and a tag for each line. GetRecord copies
 * the line at the current index into the record buffers, and the field getters answer from those.
 * A post appends the record text to the buffer and points the line's entry at it; the file is then
 * rewritten whole, at once for a small table or else at close. Records are known by tag, since
 * inserts and deletes move positions.
 */
#include "TTextDataSet.h"

#include "EDatabaseError.h"
#include "TBvDatabase.h"
#include "TBvDatabases.h"
#include "ansi_paths.h"
#include "calc_records.h"
#include "line_scrambler.h"
#include "split_line.h"

#include "platform/codepage.h"
#include "platform/nocase.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// Lines of a file may be written after every post only while the table is this small.
constexpr size_t kWriteAtOnceBelow = 100;

bool isRegularFile(const std::string& path) { return QFileInfo(PathToQString(path)).isFile(); }

// The names in a folder, in the order the system lists them.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list instead of an exception, so TablePath
    // goes on to report that no file was found.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().native());
    return names;
}

// Where the lines of a file's text lie: each ends at CR LF, CR or LF; a NUL ends the
// text; a last line without an end counts.
std::vector<std::pair<size_t, size_t>> findLines(std::string_view text) {
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::vector<std::pair<size_t, size_t>> lines;
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(begin, i - begin);
        // CR LF counts as one end: "a", CR, LF, "b" gives the lines (0, 1) and (3, 1). Without the
        // skip the LF would end an empty line between them.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    // Text that stops right after a line end adds no empty line, and an empty text has no lines at
    // all.
    if (begin < text.size()) lines.emplace_back(begin, text.size() - begin);
    return lines;
}

// Which file it is and how it stands: path, device, inode, size, modification time.
std::string fileStamp(const std::string& path, const struct stat& status) {
    // Device and inode tell a file put in the place of another apart from it, even when size and
    // time agree.
    return path + '\n' + std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) + '\n' +
           std::to_string(status.st_size) + '\n' + std::to_string(status.st_mtim.tv_sec) + '.' +
           std::to_string(status.st_mtim.tv_nsec);
}

bool isDataLineField(const TField& field) {
    // LINE is the first definition made at open and has number 1. FIELDk follows with number k +
    // 1, which is why the split code subtracts 2 to get an index from zero.
    return field.FieldKind() == TFieldKind::fkData && field.FieldNo() == 1;
}

}  // namespace

TTextDataSet::TTextDataSet(std::string name) : TDataSet(std::move(name)) {}

TTextDataSet::~TTextDataSet() {
    // The close belongs here and not in the base destructor, where virtual calls no longer reach
    // this class's overrides and its lines are already gone.
    CloseForDestruction();
    ClearCalc(*this, true);
}

void TTextDataSet::SetDatabaseName(std::string name) {
    CheckInactive();
    databaseName_ = std::move(name);
}

void TTextDataSet::SetTableName(std::string name) {
    CheckInactive();
    tableName_ = std::move(name);
}

bool TTextDataSet::SplitsLines() const { return DelimitedSplitOf(*this) != nullptr; }

// SetReadWrite states only a wish. A delimited table stays read-only, and so does one with a line
// that Windows-1252 cannot give back, because WriteLines writes from the Windows-1252 text and
// would lose those characters.
bool TTextDataSet::ReadWrite() const { return readWrite_ && !SplitsLines() && !beyondAnsi_; }

void TTextDataSet::SetReadWrite(bool readWrite) {
    if (Active()) DatabaseError("Cannot set read/write property while cursor is open.");
    readWrite_ = readWrite;
}

void TTextDataSet::SetPassword(std::string password) {
    password_ = std::move(password);
    if (Active()) {
        // The lines are held unscrambled, so a new password changes nothing in memory. Marking the
        // table modified makes the close of a writable table write every line again under the new
        // password.
        modified_ = true;
        fileStamp_.clear();
    }
}

TBvDatabase& TTextDataSet::ResolveConnection() const {
    if (databaseName_.empty()) DatabaseError("Database name missing");
    TBvDatabase* connection = TBvDatabases::Find(databaseName_);
    if (!connection) DatabaseError("Cannot connect to database '%s'", databaseName_);
    if (connection->Driver() != TBvDbDriver::bdkText) DatabaseError("Wrong database driver.");
    return *connection;
}

std::string TTextDataSet::TablePath(const TBvDatabase& connection, bool& exists) const {
    // Only files of the connection's own folder are tables.
    if (tableName_.find_first_of("/\\") != std::string::npos || tableName_.find("..") != std::string::npos)
        DatabaseError("Invalid table name '%s'", tableName_);
    const std::string folder = platform::NativePath(connection.NativeFileName());
    const std::string name = Utf8FromAnsi(tableName_);
    // A name not there as written is matched without regard to case, as NativePath does,
    // from one listing of the folder for all three candidates.
    std::optional<std::vector<std::string>> listing;
    std::string path;
    // The first candidate that is a regular file wins, so a file without extension goes before
    // .TXT, and .TXT before .CSV. For the table "Data" and a file "Data.txt", the second round
    // finds no "Data.TXT" as written and takes the file from the listing.
    for (const char* extension : {"", ".TXT", ".CSV"}) {
        const std::string wanted = name + extension;
        path = platform::JoinPath(folder, wanted);
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            if (!listing) listing = folderEntries(folder);
            const auto match = std::find_if(listing->begin(), listing->end(), [&](const std::string& entry) {
                return platform::EqualNoCase(entry, wanted);
            });
            if (match != listing->end()) path = platform::JoinPath(folder, *match);
        }
        // A folder that bears the wanted name does not end the search; the next extension is still
        // tried.
        if (isRegularFile(path)) {
            exists = true;
            return path;
        }
    }
    exists = false;
    return path;
}

void TTextDataSet::InternalOpen() {
    TBvDatabase& connection = ResolveConnection();
    if (!connection.Connected()) DatabaseError("Cannot perform this operation on a closed database");
    bool exists = false;
    const std::string path = TablePath(connection, exists);
    if (!exists) DatabaseError("File " + AnsiFromPath(PathToQString(path)) + " does not exist.");
    ReadLines(path);

    FieldDefs().clear();
    FieldDefs().push_back({"LINE", TFieldType::ftString, MaxStrLen(), false, false});
    splitCount_ = 0;
    // The first line fixes how many split fields there are: with ";" as separator, "a;b;c" gives
    // FIELD1 to FIELD3. GetRecord passes the same count to SplitLine for the other lines. A file
    // without lines gets only LINE.
    if (const TBvCalcDataSet* split = DelimitedSplitOf(*this); split && !lines_.empty()) {
        splitCount_ = SplitLine(Line(0), split->Separator, split->Delimiter).size();
        for (size_t k = 1; k <= splitCount_; ++k)
            FieldDefs().push_back({"FIELD" + std::to_string(k), TFieldType::ftString, MaxStrLen(), false, true});
    }
    CreateFields();
    ApplyRenamesAndCalcFields(*this);
    BindFields();
    if (SplitsLines())
        for (TField* field : Fields())
            if (isDataLineField(*field)) field->SetVisible(false);

    // An open that fails before this point has registered nothing, and InternalClose writes and
    // unregisters only while connection_ is set.
    connection_ = &connection;
    connection.RegisterClient(*this);
}

void TTextDataSet::ReadLines(const std::string& path) {
    // A FIFO or a device in the table's place is refused, never waited on.
    QFile file(PathToQString(path));
    if (!platform::OpenFileToRead(file, QFile::encodeName(file.fileName()).toStdString()))
        DatabaseError("Cannot open file " + AnsiFromPath(file.fileName()));
    // Lines keep offset and length in 32 bits, so a larger file is refused before its text is
    // read.
    if (file.size() >= std::numeric_limits<uint32_t>::max())
        DatabaseError("The file " + AnsiFromPath(file.fileName()) + " is too large.");
    // Taken before reading: a change made meanwhile shows at the next open.
    struct stat status {};
    filePath_ = path;
    fileStamp_.clear();
    // Asking the open handle describes the very file being read, even if another has taken its
    // path since. If this fails the stamp stays empty, which SourceChanged treats as no change.
    if (fstat(file.handle(), &status) == 0) fileStamp_ = fileStamp(path, status);
    text_.resize(static_cast<size_t>(file.size()));
    const qint64 read = file.read(text_.data(), file.size());
    text_.resize(static_cast<size_t>(std::max<qint64>(read, 0)));
    // A scrambled file is the suite's own, in Windows-1252; others may come in UTF-8.
    encoding_ = password_.empty() ? platform::DetectTextEncoding(text_) : platform::TextEncoding::Ansi;
    beyondAnsi_ = false;
    lines_.clear();
    writtenLines_.clear();
    if (encoding_ == platform::TextEncoding::Ansi) {
        const auto found = findLines(text_);
        lines_.reserve(found.size());
        for (const auto& [offset, length] : found)
            lines_.push_back({static_cast<uint32_t>(offset), static_cast<uint32_t>(length),
                              static_cast<int32_t>(lines_.size() + 1)});
    } else {
        // Each line is composed on its own, and a line whose Windows-1252 form does not
        // give it back keeps its characters as the file writes them.
        const std::string file = std::move(text_);
        const std::string_view bytes = platform::WithoutMark(file);
        // The buffer is rebuilt from the converted lines, without line ends between them, so
        // offsets count Windows-1252 bytes and not those of the file. An "é" that takes two bytes
        // in UTF-8 takes one here.
        text_.clear();
        for (const auto& [offset, length] : findLines(bytes)) {
            const auto tag = static_cast<int32_t>(lines_.size() + 1);
            QString written = QString::fromUtf8(bytes.data() + offset, static_cast<qsizetype>(length));
            const std::string ansi = platform::UnicodeToAnsi(written);
            lines_.push_back({static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(ansi.size()), tag});
            text_ += ansi;
            if (platform::AnsiToUnicode(ansi) == written) continue;
            beyondAnsi_ = true;
            // The key is the tag and not the position, because GetRecord looks the line up by the
            // tag of the record it has just read.
            writtenLines_.emplace(tag, std::move(written));
        }
    }
    // Unscrambling keeps every line's length, so the lines stay where they are.
    if (!password_.empty() && !SplitsLines())
        for (size_t i = 0; i < lines_.size(); ++i)
            text_.replace(lines_[i].Offset, lines_[i].Length, UnscrambleLine(Line(i), LineKey(password_, i)));
    modified_ = false;
    // This is the last tag given out. Five lines read have the tags 1 to 5 and the first one added
    // gets 6; a deleted line's tag is not used again while the table is open.
    nextTag_ = static_cast<int32_t>(lines_.size());
    index_ = -1;
}

bool TTextDataSet::SourceChanged() const {
    // The stamp is also empty once this table has been edited, so its own writes do not count as a
    // change from outside. A file that can no longer be found does count as one.
    if (!Active() || fileStamp_.empty()) return false;
    struct stat status {};
    return ::stat(filePath_.c_str(), &status) != 0 || fileStamp(filePath_, status) != fileStamp_;
}

std::string TTextDataSet::SourceStamp() const {
    // For scrambled lines the records depend on the password too, and the stamp would be the same
    // whichever password was used, so none is given.
    if (!Active() || (!password_.empty() && !SplitsLines())) return {};
    return fileStamp_;
}

void TTextDataSet::WriteLines() {
    bool exists = false;
    const std::string path = TablePath(*connection_, exists);
    const bool scrambled = !password_.empty() && !SplitsLines();
    // A file read as UTF-8 is written back in UTF-8, with its mark when it had one.
    const platform::TextEncoding encoding = scrambled ? platform::TextEncoding::Ansi : encoding_;
    std::string bytes = encoding == platform::TextEncoding::Utf8WithMark ? std::string(platform::Utf8Mark) : std::string();
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (scrambled)
            bytes += ScrambleLine(Line(i), LineKey(password_, i));
        else
            bytes += platform::AnsiToTextFile(Line(i), encoding);
        // Lines are written with CR LF whatever ended them before: "a", LF, "b" comes back as "a",
        // CR, LF, "b", CR, LF.
        bytes += "\r\n";
    }
    if (!platform::WriteFileAtomically(path, bytes))
        DatabaseError("Cannot write file " + AnsiFromPath(PathToQString(path)));
}

void TTextDataSet::InternalClose() {
    // A failed write must not leave the table half closed. The error is held while the connection,
    // lines and fields are let go, and is raised again as the last step.
    std::exception_ptr failure;
    if (ReadWrite() && modified_ && connection_) {
        try {
            WriteLines();
            modified_ = false;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (connection_) connection_->UnregisterClient(*this);
    connection_ = nullptr;
    lines_ = {};
    text_ = {};
    filePath_.clear();
    fileStamp_.clear();
    splitCount_ = 0;
    DetachCalcFields(*this);
    DestroyFields();
    index_ = -1;
    if (failure) std::rethrow_exception(failure);
}

TGetResult TTextDataSet::GetRecord(TGetMode mode, bool doCheck) {
    const TGetResult result = StepIndex(index_, static_cast<int32_t>(lines_.size()), mode, doCheck);
    if (result != TGetResult::grOK) return result;
    const std::string_view line = Line(static_cast<size_t>(index_));
    const auto longest = static_cast<size_t>(MaxStrLen());
    // With a MaxStrLen of 10, a line of 12 characters shows its first 10 and is marked as cut,
    // which makes InternalPost refuse to change it.
    recordCut_ = line.size() > longest;
    recordText_.assign(line, 0, longest);
    recordValues_.clear();
    // The values are positions within recordText_, not copies, so the text must be assigned and
    // shortened first.
    if (const TBvCalcDataSet* split = DelimitedSplitOf(*this); split && splitCount_ > 0)
        recordValues_ = SplitLine(recordText_, split->Separator, split->Delimiter, splitCount_);
    recordTag_ = lines_[static_cast<size_t>(index_)].Tag;
    // An empty recordWritten_ means that the Windows-1252 text says everything, and WrittenValue
    // then has nothing to add.
    const auto written = writtenLines_.find(recordTag_);
    recordWritten_ = written == writtenLines_.end() ? QString() : written->second.left(static_cast<qsizetype>(longest));
    return TGetResult::grOK;
}

void TTextDataSet::InternalGotoBookmark(TBookmark bookmark) {
    // Lines keep their file order, so a tag is usually found at its own place.
    const size_t guess = static_cast<size_t>(bookmark) - 1;
    if (bookmark > 0 && guess < lines_.size() && lines_[guess].Tag == bookmark) {
        index_ = static_cast<int32_t>(guess);
        return;
    }
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].Tag == bookmark) {
            index_ = static_cast<int32_t>(i);
            return;
        }
    DatabaseError("Bookmark not found");
}

void TTextDataSet::InternalInitRecord() {
    recordText_.clear();
    recordWritten_.clear();
    recordValues_.clear();
    recordCut_ = false;
    // Tags start at 1, so 0 belongs to no line.
    recordTag_ = 0;
}

void TTextDataSet::CheckReadWrite() const {
    if (!ReadWrite()) DatabaseError("TTextDataSet is a ReadOnly dataset.");
}

void TTextDataSet::InternalPost() {
    CheckReadWrite();
    // From here the held lines may differ from the file that was stamped, so the stamp must no
    // longer vouch for them.
    fileStamp_.clear();
    if (State() == TDataSetState::dsEdit) {
        // The record holds only the line's first MaxStrLen characters; writing it back would lose the rest.
        if (recordCut_)
            DatabaseError("Line " + std::to_string(index_ + 1) + " is longer than " + std::to_string(MaxStrLen()) +
                          " characters and cannot be changed here.");
        modified_ = true;
        SetLine(static_cast<size_t>(index_), recordText_);
    } else {
        InsertRecordLine();
    }
    // The count is taken after an insert: a post that brings the table to 99 lines writes the
    // file, one that brings it to 100 leaves it to the close.
    if (lines_.size() < kWriteAtOnceBelow) {
        WriteLines();
        modified_ = false;
    }
}

// The record's text as a new line at the current index, under the next tag.
void TTextDataSet::InsertRecordLine() {
    modified_ = true;
    const int32_t tag = ++nextTag_;
    // The new line goes before the one at the index, which moves down by one. Before the first
    // record the index is -1, so the line becomes the first; an index equal to the line count puts
    // it at the end.
    if (index_ < 0) index_ = 0;
    lines_.insert(lines_.begin() + index_, TLine{0, 0, tag});
    SetLine(static_cast<size_t>(index_), recordText_);
}

// Unlike a post, the file waits for the close.
void TTextDataSet::InternalAddRecord(bool append) {
    CheckReadWrite();
    fileStamp_.clear();
    if (append) index_ = static_cast<int32_t>(lines_.size());
    InsertRecordLine();
}

void TTextDataSet::InternalDelete() {
    CheckReadWrite();
    fileStamp_.clear();
    modified_ = true;
    // Only the entry goes; the text stays unused in the buffer until the close. writtenLines_
    // needs no change, as it has entries only in a table that CheckReadWrite has already refused.
    lines_.erase(lines_.begin() + index_);
    // The index now stands on the line that followed. After the last line is deleted it steps
    // back, from 2 to 1 with three lines, and to -1 when none is left.
    if (index_ >= static_cast<int32_t>(lines_.size())) --index_;
}

void TTextDataSet::InternalSetFieldData(TField& field, const std::optional<std::string>& value) {
    const std::string text = value.value_or(std::string());
    if (isDataLineField(field)) {
        recordText_.assign(text, 0, static_cast<size_t>(field.Size()));
        // The whole line has been replaced, so no unseen rest is left for a post to lose.
        recordCut_ = false;
        return;
    }
    const TBvCalcField* record = field.CalcRecord();
    // This turns away the FIELDk values: they are cut from the line and have no way back into it.
    if (!field.IsCalculated()) DatabaseError("Field '%s' cannot be modified", field.FieldName());
    if (!record) {
        TDataSet::InternalSetFieldData(field, value);
        return;
    }
    // A sub-field writes its slice of the line, padded with blanks; a line that ends
    // before the slice is first filled with blanks up to it.
    const auto offset = static_cast<size_t>(record->Offset);
    const auto len = static_cast<size_t>(record->Len);
    std::string slice = text.substr(0, std::min(len, text.find('\0')));
    slice.resize(len, ' ');
    std::string line = recordText_.substr(0, recordText_.find('\0'));
    // With offset 5, length 3 and the line "AB", the value "X" first fills the line to five
    // characters and then adds "X" and two blanks, eight in all. Without the filling, replace
    // would throw for an offset past the end.
    if (line.size() < offset) line.resize(offset, ' ');
    line.replace(offset, len, slice);
    recordText_ = std::move(line);
    CalcValue(field) = slice;
}

void TTextDataSet::DoOnCalcFields() {
    ComputeCalcFields(*this);
    TDataSet::DoOnCalcFields();
}

const TBvCalcDataSet* TTextDataSet::SplitValueOf(const TField& field, TValueSpan& span) const {
    // FIELD3 has number 4 and reads value 2. For a number below 2 the result wraps to a huge
    // index, which the range check below refuses.
    const auto k = static_cast<size_t>(field.FieldNo() - 2);
    const TBvCalcDataSet* split = DelimitedSplitOf(*this);
    if (!split || k >= recordValues_.size()) return nullptr;
    span = recordValues_[k];
    return split;
}

std::optional<std::string> TTextDataSet::GetFieldData(const TField& field) const {
    if (!HasRecord()) return std::nullopt;
    if (field.IsCalculated()) return TDataSet::GetFieldData(field);
    std::string text;
    if (isDataLineField(field)) {
        text = recordText_;
    } else {
        TValueSpan span;
        const TBvCalcDataSet* split = SplitValueOf(field, span);
        if (!split) return std::nullopt;
        const auto [begin, end] = span;
        text = UnquoteValue(std::string_view(recordText_).substr(begin, end - begin), split->Separator,
                            split->Delimiter);
        text.resize(std::min(text.size(), static_cast<size_t>(MaxStrLen())));
    }
    // A text file cannot tell an empty value from a missing one, so both read as null.
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::string> TTextDataSet::UnheldValue(const TField& field) const {
    if (field.IsCalculated()) return TDataSet::UnheldValue(field);
    const std::optional<QString> written = WrittenValue(field);
    // The written form is kept for a whole line, though perhaps only one value needs it. A value
    // whose characters all exist in Windows-1252 gives nothing here, even when its neighbour holds
    // a Greek letter.
    if (!written || platform::FirstNotInAnsi(*written) < 0) return std::nullopt;
    return written->toStdString();
}

std::optional<QString> TTextDataSet::WrittenValue(const TField& field) const {
    if (field.IsCalculated()) return TDataSet::WrittenValue(field);
    if (!HasRecord() || recordWritten_.isEmpty()) return std::nullopt;
    if (isDataLineField(field)) return recordWritten_;
    const TBvCalcDataSet* split = DelimitedSplitOf(*this);
    if (!split || field.FieldNo() < 2 || static_cast<size_t>(field.FieldNo() - 1) > splitCount_) return std::nullopt;
    // The line's values as the file writes them: its separators and quotes stand in it as
    // in the Windows-1252 line, its accents may take a character more.
    const std::u16string line = recordWritten_.toStdU16String();
    const char16_t separator = platform::AnsiCharToUnicode(split->Separator);
    const char16_t delimiter = platform::AnsiCharToUnicode(split->Delimiter);
    // The line is split anew because the positions in recordValues_ count in the Windows-1252
    // text, and fall short by one after each accent written as a character of its own.
    const auto [begin, end] = SplitLine(line, separator, delimiter, splitCount_)[static_cast<size_t>(field.FieldNo() - 2)];
    QString value = QString::fromStdU16String(
        UnquoteValue(std::u16string_view(line).substr(begin, end - begin), separator, delimiter));
    value.truncate(MaxStrLen());
    return value;
}

int32_t TTextDataSet::RecNo() const { return RecNoOfIndex(index_, static_cast<int32_t>(lines_.size())); }

void TTextDataSet::SetRecNo(int32_t number) { ScrollToRecNo(number, static_cast<int32_t>(lines_.size()), index_); }

std::string_view TTextDataSet::Line(size_t index) const {
    const TLine& line = lines_[index];
    // The view points into text_ and holds only until that buffer next changes. GetRecord copies
    // the line, so the record outlives such a change.
    return std::string_view(text_).substr(line.Offset, line.Length);
}

void TTextDataSet::SetLine(size_t index, std::string_view text) {
    // New text goes to the end of the buffer, so no other line's offset moves: with 100 bytes
    // held, a line of 12 gets offset 100 and the buffer grows to 112. Repeated edits keep adding
    // to it, hence the check, made before the entry is touched.
    if (text_.size() + text.size() >= std::numeric_limits<uint32_t>::max())
        DatabaseError("The table has grown too large to be held.");
    lines_[index].Offset = static_cast<uint32_t>(text_.size());
    lines_[index].Length = static_cast<uint32_t>(text.size());
    text_.append(text);
}

int32_t TTextDataSet::RecordCount() const { return static_cast<int32_t>(lines_.size()); }
