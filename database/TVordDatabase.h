#pragma once
// One connection of a label to a database: an engine alias (an ODBC data source), a
// folder of tables, an Access or Excel file reached through a data source made while the
// connection is open, or a data source of the data source server (a driver whose database
// type is "BVDS"). It holds the settings stored with the label and the run-time handles
// of the open connection.
//
// The database password is read from labels of version 27 on and used, but never written
// back: the field is stored empty. Passwords live in the user's credentials file.
#include "platform/db_engine.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;
class TIO;
class TDatabaseOwner;
class IBvDataSource;

class TVordDatabase {
public:
    static constexpr int DriverNameSize = 32;  // 31 characters and the terminating zero
    static constexpr int OdbcOfferQuestion = 6513;
    static constexpr int OdbcOfferTitle = 7557;

    // Name and Alias are the database folder of the settings; the driver is the first
    // of "PARADOX", "TEXT" (compared without regard to case) and the list's first
    // entry that the driver list has, or none before the list is built.
    explicit TVordDatabase(TDatabaseOwner* label);
    // Closes, removes the data source it made, drops its session passwords.
    ~TVordDatabase();
    // Closes this one, then copies the stored settings and the owner label.
    TVordDatabase& operator=(const TVordDatabase& other);
    TVordDatabase(const TVordDatabase&) = delete;
    // Driver type names (exactly), Name, Alias, IsAlias, Delimited, Delimiter and
    // Separator are equal; FileMask, AutoBrowse and DBPassword are not compared.
    bool operator==(const TVordDatabase& other) const;

    // The fields at the owner label's file version. Read takes the stored driver when
    // the driver list has it, else the list's first driver; with no driver list at all
    // it keeps the stored name, reads the rest of the record and returns false.
    bool Read(TIO& io);
    // The same, with the settings after the name read where `settingsInVersion` (in a
    // template also where it gives their keys); `settingsHeld` says whether any was read.
    bool Read(TIO& io, bool settingsInVersion, bool& settingsHeld);
    bool Write(TIO& io);

    // Closes the connection; always true.
    bool Close();
    bool IsOpen() const { return open_; }
    TDatabaseOwner* GetLabel() const { return label_; }
    // Whether a failed alias open should offer to make the ODBC data source; asked at
    // most once per object.
    bool ShouldOfferOdbcSource(uint16_t error);

    // The tables quoted and joined by "," (engine), or the server's list.
    std::string GetTableList(QWidget* parent);
    // Takes the driver type the engine reports for the table.
    void AdoptTableDriver(QWidget* parent, const std::string& table);

    // FileMask after its first character, at most 99 characters: the table file's
    // extension; empty for an empty mask.
    std::string FileMaskExtension() const;

    // The driver record, or null when the list has none of that type.
    const TDriverRecord* GetDriver() const;
    bool IsServerDriver() const;
    hDBIDb GetHandle() const { return handle_; }
    const std::string& GetResolvedPath() const { return resolvedPath_; }
    IBvDataSource* GetDataSource() const { return dataSource_.get(); }
    // The ODBC data source made for the open file; empty when none was made.
    std::string GetMadeSource() const { return madeSource_ ? madeSourceName_ : std::string(); }
    // The session passwords this object added to the engine, oldest first.
    const std::vector<std::string>& GetSessionPasswords() const { return sessionPasswords_; }
    void AddSessionPassword(const std::string& password);
    void DropSessionPassword(const std::string& password);

    std::string Name;
    std::string DriverType;
    std::string Alias;
    bool IsAlias = false;
    bool Delimited = false;
    char Separator = ',';
    char Delimiter = '"';
    std::string FileMask = "*.txt";
    bool AutoBrowse = true;
    std::string DBPassword;

private:
    friend bool OpenLabelDatabase(TVordDatabase& database, QWidget* parent, const char* table);
    bool openServerDatabase(const char* table);
    bool openEngineDatabase(QWidget* parent, const char* table);
    uint16_t openAlias(QWidget* parent, const std::string& password);
    uint16_t openFile(const std::string& password);
    uint16_t openFolder(const char* table, const std::string& password);
    std::string locate(const std::string& path) const;
    void disconnectServer();
    bool listTables(QWidget* parent, std::vector<TDbiTableDesc>& tables);

    TDatabaseOwner* label_;
    bool offerOdbc_ = true;
    hDBIDb handle_ = 0;
    std::string resolvedPath_;
    bool open_ = false;
    std::vector<std::string> sessionPasswords_;
    bool madeSource_ = false;
    std::string madeSourceName_;
    std::unique_ptr<IBvDataSource> dataSource_;
};

// Opens the connection for its driver kind; `table` (may be null) helps find a moved
// folder. A refused login asks for the password until it opens or the prompt is
// cancelled; a password that opened is kept in the credentials file. On failure the
// engine's texts and then Alias are on the error stack.
bool OpenLabelDatabase(TVordDatabase& database, QWidget* parent, const char* table);

// The folder, a backslash unless it ends with one, and the table's file name.
std::string TablePathIn(const std::string& folder, const std::string& name);

// The first database of the list whose Name equals `name` exactly, or null.
TVordDatabase* FindDatabaseByName(const std::vector<TVordDatabase*>& list, const std::string& name);
