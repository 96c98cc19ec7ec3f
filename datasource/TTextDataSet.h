#pragma once
// A text table: the lines of one file of a folder connection as records. The file is
// read once at open into a list of lines (8-bit text, lines ending at CR LF, CR or LF,
// the text ending at a NUL byte) and written back whole, each line followed by CR LF.
//
// Fields: "LINE", the whole line, then with a delimited split record FIELD1 to FIELDn,
// the values of the line, n fixed by the first line; "LINE" is then hidden and the
// table read-only. Each line carries a tag, its bookmark: line i of the file has tag i,
// a line added later the next number; tags are never reused while the table is open.
#include "datasource/TDataSet.h"

#include "datasource/split_line.h"
#include "platform/text_encoding.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>

class TBvDatabase;

class TTextDataSet : public TDataSet {
public:
    explicit TTextDataSet(std::string name);
    ~TTextDataSet() override;

    // The connection's name. This and the next setters work only while closed.
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(std::string name);
    // The file's name in the connection's folder, with or without its extension.
    const std::string& TableName() const { return tableName_; }
    void SetTableName(std::string name);
    // The effective read/write right: false while a delimited split record is attached,
    // and for a UTF-8 file holding characters that Windows-1252 cannot hold.
    bool ReadWrite() const;
    void SetReadWrite(bool readWrite);
    // The scrambler's key; may change while open (the file is then written at close).
    const std::string& Password() const { return password_; }
    void SetPassword(std::string password);

    bool CanModify() const override { return ReadWrite(); }
    // The file as read (path, device, inode, size, modification time); empty once a line
    // was changed here or while the lines are scrambled.
    std::string SourceStamp() const override;
    // The file's stamp is no longer the one read (also when it is gone); false once a line
    // was changed here.
    bool SourceChanged() const override;
    int32_t RecNo() const override;
    void SetRecNo(int32_t number) override;
    int32_t RecordCount() const override;
    std::optional<std::string> GetFieldData(const TField& field) const override;
    std::optional<std::string> UnheldValue(const TField& field) const override;
    std::optional<QString> WrittenValue(const TField& field) const override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override { index_ = -1; }
    void InternalLast() override { index_ = static_cast<int32_t>(lines_.size()); }
    TGetResult GetRecord(TGetMode mode, bool doCheck) override;
    TBookmark RecordBookmark() const override { return recordTag_; }
    void InternalGotoBookmark(TBookmark bookmark) override;
    void InternalInitRecord() override;
    void InternalPost() override;
    void InternalAddRecord(bool append) override;
    void InternalDelete() override;
    void InternalSetFieldData(TField& field, const std::optional<std::string>& value) override;
    void DoOnCalcFields() override;

private:
    TBvDatabase& ResolveConnection() const;
    // The file of TableName: the name itself, else with ".TXT", else with ".CSV" (the last
    // candidate also when none exists).
    std::string TablePath(const TBvDatabase& connection, bool& exists) const;
    void ReadLines(const std::string& path);
    void WriteLines();
    void CheckReadWrite() const;
    void InsertRecordLine();
    bool SplitsLines() const;
    // Where a split value of the record lies (its quotes still in it), with the split
    // record that cut it; null for a field the split gives no value.
    const TBvCalcDataSet* SplitValueOf(const TField& field, TValueSpan& span) const;
    std::string_view Line(size_t index) const;
    // Keeps a line's new text after the file's own, so that no other line moves.
    void SetLine(size_t index, std::string_view text);

    std::string databaseName_;
    std::string tableName_;
    bool readWrite_ = false;
    std::string password_;

    // The file's text once, then the text of lines changed or added since; each line
    // is a slice of it with its tag.
    struct TLine {
        uint32_t Offset;
        uint32_t Length;
        int32_t Tag;
    };
    std::string text_;
    // The encoding the file was read in, which a write keeps; a file in UTF-8 that its
    // Windows-1252 form does not give back is never written, so that nothing is lost.
    platform::TextEncoding encoding_ = platform::TextEncoding::Ansi;
    bool beyondAnsi_ = false;
    // The lines, by tag, that their Windows-1252 form does not give back (a character it
    // lacks, an accent written as a letter and a combining mark), as the file writes them.
    std::unordered_map<int32_t, QString> writtenLines_;
    std::vector<TLine> lines_;
    int32_t index_ = -1;
    int32_t nextTag_ = 0;
    bool modified_ = false;
    // The file the lines were read from, and its stamp then.
    std::string filePath_;
    std::string fileStamp_;
    size_t splitCount_ = 0;
    TBvDatabase* connection_ = nullptr;

    // The current record: the line's first MaxStrLen characters, where its values lie,
    // whether the line was longer, and its tag.
    std::string recordText_;
    std::vector<std::pair<size_t, size_t>> recordValues_;
    bool recordCut_ = false;
    int32_t recordTag_ = 0;
    // The record's text as the file writes it, when its line is one of writtenLines_.
    QString recordWritten_;
};
