/*
 * Opens a label's database either through the server's proxy (dataSource_) or through the engine
 * (handle_), and reads and writes the connection settings in the label's record. OpenLabelDatabase
 * chooses the way from the driver record; the engine way then tries an alias, a single file or a
 * folder, and repeats with a new password while the login is refused. A database or table that is
 * not at Alias is searched for, and resolvedPath_ holds the place used. Close chooses its branch
 * from DriverType as it is at that moment, so the order of closing and changing the type matters.
 */
#include "database/TVordDatabase.h"

#include "database/IBvDataSource.h"
#include "database/IBvDatabase.h"
#include "database/TDatabaseOwner.h"
#include "database/bv_catalogue.h"
#include "database/credentials.h"
#include "database/database_errors.h"
#include "database/driver_list.h"
#include "database/odbc_sources.h"

#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "services/textcompare.h"
#include "services/tracelog.h"
#include "services/utilities.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"

#include "platform/TXAuto.h"
#include "platform/TOutwardText.h"
#include "platform/message_service.h"
#include "platform/odbc_installer.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Stands in for the file version when there is no owner label; being above 26, it makes Read and
// Write handle the whole record.
constexpr int CurrentVersion = 29;
constexpr char ServerDatabaseType[] = "BVDS";
constexpr char LocateSubFolder[] = "database";
constexpr size_t MaxMaskExtension = 99;

// The outer loop runs over the preferences, so a list with TEXT before PARADOX still gives
// PARADOX. The list's own spelling is returned, because later tests such as DriverType ==
// "MSACCESS" heed case.
std::string DefaultDriver() {
    const std::vector<TDriverRecord>& drivers = DriverList();
    for (const char* preferred : {"PARADOX", "TEXT"}) {
        const auto it = std::find_if(drivers.begin(), drivers.end(), [&](const TDriverRecord& record) {
            return CompareTextNoCase(record.szType, preferred) == 0;
        });
        if (it != drivers.end()) return it->szType;
    }
    return drivers.empty() ? std::string() : std::string(drivers.front().szType);
}

// A refused login or a table that wants a password: the password prompt runs.
bool isPasswordError(uint16_t error) { return error == 0x271F || error == 0x2734 || (error >> 8) == 0x29; }

// True for a folder as well as a file; the callers pass both.
bool exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(platform::NativePath(path))); }

std::string folderOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(platform::NativePath(path))).path().toStdString();
}

std::string tableExtension(const std::string& driver) {
    if (driver == "DBASE") return ".DBF";
    if (driver == "ASCIIDRV") return ".TXT";
    return ".DB";
}

// A quote inside the name is doubled, a"b becoming "a""b", so that a comma or quote in a name does
// not break the list that GetTableList joins.
std::string quotedName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

}  // namespace

TVordDatabase::TVordDatabase(TDatabaseOwner* label)
    : Name(DeskTop().DatabaseDir), DriverType(DefaultDriver()), Alias(DeskTop().DatabaseDir), label_(label) {}

TVordDatabase::~TVordDatabase() {
    if (open_) Close();
    // Close clears madeSource_ once it has removed the source, so this takes only one that is
    // still there.
    if (madeSource_) {
        madeSource_ = false;
        RemoveOdbcSource(madeSourceName_);
    }
    for (const std::string& password : sessionPasswords_) DbiDropPassword(password);
    sessionPasswords_.clear();
    // A failed connect leaves the proxy in place with open_ false, and Close is then not called
    // for it.
    dataSource_.reset();
}

TVordDatabase& TVordDatabase::operator=(const TVordDatabase& other) {
    if (this == &other) return *this;
    // Must come before DriverType is copied: Close picks the server or the engine branch by the
    // old type.
    if (open_) Close();
    label_ = other.label_;
    DBPassword = other.DBPassword;
    Name = other.Name;
    DriverType = other.DriverType;
    Alias = other.Alias;
    IsAlias = other.IsAlias;
    Delimited = other.Delimited;
    Delimiter = other.Delimiter;
    Separator = other.Separator;
    FileMask = other.FileMask;
    AutoBrowse = other.AutoBrowse;
    madeSource_ = false;
    dataSource_.reset();
    return *this;
}

bool TVordDatabase::operator==(const TVordDatabase& other) const {
    return SameDriverName(DriverType, other.DriverType) && Name == other.Name && Alias == other.Alias &&
           IsAlias == other.IsAlias && Delimited == other.Delimited && Delimiter == other.Delimiter &&
           Separator == other.Separator;
}

bool TVordDatabase::Read(TIO& io) {
    bool held = false;
    return Read(io, true, held);
}

// The order of the fields is fixed and the same as in Write, so a new field must go into both at
// the same place. Version 13 ends after IsAlias, 14 adds the four text settings, 26 AutoBrowse and
// 27 the password.
bool TVordDatabase::Read(TIO& io, bool settingsInVersion, bool& settingsHeld) {
    const int version = label_ ? label_->GetVersion() : CurrentVersion;
    io.Read(Name);
    settingsHeld = false;
    // Each setting by its own key: one the record holds counts.
    const auto reads = [&](bool inVersion) {
        // Called on its own line, since a short-circuit `||` would skip the call once an earlier
        // setting had been held.
        const bool read = ReadsField(io, settingsInVersion && inVersion);
        settingsHeld = settingsHeld || read;
        return read;
    };
    const std::vector<TDriverRecord>& drivers = DriverList();
    if (reads(true)) {
        char stored[DriverNameSize] = {};
        io.Read(stored, DriverNameSize);
        stored[DriverNameSize - 1] = '\0';
        if (drivers.empty() || FindDriver(stored)) {
            DriverType = stored;
        } else {
            // Unlike the case of an empty list, the stored name is lost here: the next Write puts
            // the replacement into the record.
            DriverType = drivers.front().szType;
            TraceLogLine("Database driver " + platform::TOutwardText::FromModel(stored) + " is not here; " +
                         platform::TOutwardText::FromModel(DriverType) + " reads the database");
        }
    }
    // Without a driver list the record is still read to its end, so that the stream
    // stays in step and the stored driver is written back as it was.
    if (reads(true)) io.Read(Alias);
    if (reads(true)) io.Read(IsAlias);
    // Text tables of files before version 14 are comma-separated.
    Delimited = true;
    // Set before the reads, so that an older record read into a used object does not keep that
    // object's text settings. DriverType, Alias, IsAlias and DBPassword do keep their earlier
    // values when they are not read.
    Separator = ',';
    Delimiter = '"';
    FileMask = "*.txt";
    if (reads(version >= 14)) io.Read(Delimited);
    if (reads(version >= 14)) io.Read(Separator);
    if (reads(version >= 14)) io.Read(Delimiter);
    if (reads(version >= 14)) io.Read(FileMask);
    if (reads(version >= 26))
        io.Read(AutoBrowse);
    else
        AutoBrowse = true;
    if (reads(version > 26)) io.Read(DBPassword);
    // Tells only whether there is a driver list, not whether each setting was found.
    return !drivers.empty();
}

bool TVordDatabase::Write(TIO& io) {
    const int version = label_ ? label_->GetVersion() : CurrentVersion;
    io.Write(Name);
    // Cut to 31 characters, so that the name and its zero fit the 32-byte buffer in Read.
    io.Write(DriverType.substr(0, DriverNameSize - 1).c_str());
    io.Write(Alias);
    io.Write(IsAlias);
    // The same limits as in Read: > 13 matches >= 14 there, and > 25 matches >= 26.
    if (version > 13) {
        io.Write(Delimited);
        io.Write(Separator);
        io.Write(Delimiter);
        io.Write(FileMask);
    }
    if (version > 25) io.Write(AutoBrowse);
    // The layout keeps the field; the password itself stays in the credentials file.
    if (version > 26) io.Write(std::string());
    return true;
}

std::string TVordDatabase::FileMaskExtension() const {
    // "*.txt" gives ".txt". The start is held to the mask's length because substr throws when it
    // begins past the end, as 1 would for an empty mask.
    return FileMask.substr(std::min<size_t>(1, FileMask.size()), MaxMaskExtension);
}

const TDriverRecord* TVordDatabase::GetDriver() const { return FindDriver(DriverType); }

// Looked up at each call, so a changed DriverType counts at once. A type that the list lacks is
// treated as an engine driver.
bool TVordDatabase::IsServerDriver() const {
    const TDriverRecord* driver = GetDriver();
    return driver && std::strcmp(driver->szDbType, ServerDatabaseType) == 0;
}

void TVordDatabase::AddSessionPassword(const std::string& password) {
    DbiAddPassword(password);
    sessionPasswords_.push_back(password);
}

// Takes out one entry, the first match, so a password added twice is still listed once. One that
// this object did not add is left alone in the engine.
void TVordDatabase::DropSessionPassword(const std::string& password) {
    const auto it = std::find(sessionPasswords_.begin(), sessionPasswords_.end(), password);
    if (it == sessionPasswords_.end()) return;
    DbiDropPassword(password);
    sessionPasswords_.erase(it);
}

// Without an owner label the search gets an empty document path. The callers test the result with
// exists before they use it.
std::string TVordDatabase::locate(const std::string& path) const {
    static const std::string noDocument;
    const std::string& document = label_ ? label_->GetDocumentPath() : noDocument;
    return LocateFile(path, document, LocateSubFolder, DeskTop().DatabaseDir);
}

// The caller checks that dataSource_ is set. The destructor also comes here through Close, and a
// TXAuto that left a destructor would end the program.
void TVordDatabase::disconnectServer() {
    try {
        dataSource_->DisconnectDB();
    } catch (const TXAuto&) {
        // The proxy goes whatever the server answers.
    }
    dataSource_.reset();
    open_ = false;
}

bool TVordDatabase::openServerDatabase(const char* table) {
    if (open_ && dataSource_) disconnectServer();
    try {
        if (!dataSource_) {
            if (!BvCatalogue() && !CreateBvCatalogue()) return false;
            // Held locally until GetDataSet has returned, so that a throw leaves dataSource_ null
            // and the next open makes the proxy again.
            auto source = std::make_unique<IBvDataSource>();
            BvCatalogue()->GetDataSet(DriverType, *source);
            dataSource_ = std::move(source);
        }
        resolvedPath_ = Alias;
        // With a nonzero type Alias is a folder of table files: for C:\data, table cust and mask
        // *.txt, C:\data\cust.txt is looked for, and if it turns up elsewhere, its folder takes
        // the place of Alias. With zero, Alias itself is looked for.
        if (BvCatalogue()->GetDriverType(DriverType) != 0) {
            if (table && *table) {
                const std::string file = TablePathIn(Alias, table) + FileMaskExtension();
                if (!exists(file)) {
                    const std::string found = locate(file);
                    if (exists(found)) resolvedPath_ = folderOf(found);
                }
            }
        } else if (!exists(Alias)) {
            const std::string found = locate(Alias);
            if (exists(found)) resolvedPath_ = platform::NativePath(found);
        }
        // A folder or workbook that is not there is named with the reason.
        if (const std::string reason = platform::MissingFileReason(resolvedPath_); !reason.empty()) {
            ErrorStack().PushPath(reason);
            return false;
        }
        dataSource_->SetDatabaseName(resolvedPath_);
        open_ = dataSource_->ConnectDB();
    } catch (const TXAuto&) {
        return false;
    }
    return open_;
}

uint16_t TVordDatabase::openAlias(QWidget* parent, const std::string& password) {
    resolvedPath_ = Alias;
    const TDriverRecord* driver = GetDriver();
    const std::string dbType = driver ? driver->szDbType : "";
    uint16_t error = DbiOpenDatabase(Alias, dbType == "ODBC" ? std::string() : dbType, password, handle_);
    // The error is tested first because ShouldOfferOdbcSource uses up its single offer when
    // called.
    if (error != DBIERR_NONE && ShouldOfferOdbcSource(error)) {
        const std::string question = FormatText(LoadResString(OdbcOfferQuestion), {Alias});
        const int answer = platform::MessageBox(
            question, LoadResString(OdbcOfferTitle),
            platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2, parent);
        // The installer expects zero-terminated entries closed by an empty one. The zeros are
        // added as characters, since the literal "\0" would append nothing.
        const std::string attributes = "DSN=" + Alias + '\0' + '\0';
        if (answer == platform::IDYES &&
            ConfigOdbcDataSource(parent, ODBC_ADD_DSN, GetOdbcDriverName(DriverType), attributes.c_str())) {
            ImportOdbcSources();
            error = DbiOpenDatabase(Alias, dbType, password, handle_);
        }
    }
    open_ = error == DBIERR_NONE;
    // An alias of the standard driver is a folder: its tables are found there.
    if (std::string folder; open_ && DbiGetDirectory(handle_, folder) == DBIERR_NONE && !folder.empty())
        resolvedPath_ = folder;
    return error;
}

uint16_t TVordDatabase::openFile(const std::string& password) {
    resolvedPath_ = Alias;
    if (!exists(Alias)) {
        const std::string found = locate(Alias);
        if (exists(found)) resolvedPath_ = found;
    }
    std::string source;
    // A nonzero result is handed on as the error code; no source has been recorded by then.
    if (const int result = CreateOdbcSource(source, platform::NativePath(resolvedPath_)))
        return static_cast<uint16_t>(result);
    madeSource_ = true;
    madeSourceName_ = source;
    const bool noType = DriverType == "EXCEL" || !AccessOdbcDriverName().empty();
    const uint16_t error = DbiOpenDatabase(source, noType ? std::string() : std::string("MSACCESS"), password, handle_);
    // The password loop calls openFile again after a refusal and makes a new source each time, so
    // the refused one has to go here.
    if (error != DBIERR_NONE) {
        madeSource_ = false;
        RemoveOdbcSource(source);
    }
    open_ = error == DBIERR_NONE;
    return error;
}

uint16_t TVordDatabase::openFolder(const char* table, const std::string& password) {
    // The engine database is opened without name or type; DbiSetDirectory below ties it to the
    // folder.
    if (const uint16_t error = DbiOpenDatabase({}, {}, password, handle_)) return error;
    open_ = true;
    resolvedPath_ = Alias;
    // A SQLite file is the database itself: its tables are no files beside it, and a
    // probe for "<table>.DB" would find the file when it is named after its table.
    const bool databaseFile = QFileInfo(QString::fromStdString(platform::NativePath(Alias))).isFile();
    if (table && *table && !databaseFile) {
        // Alias C:\data with table cust and driver DBASE probes C:\data\cust.DBF. If the file is
        // found elsewhere, only its folder is taken.
        const std::string file = TablePathIn(Alias, table) + tableExtension(DriverType);
        if (!exists(file)) {
            const std::string found = locate(file);
            if (exists(found)) resolvedPath_ = folderOf(found);
        }
    }
    const uint16_t error = DbiSetDirectory(handle_, resolvedPath_);
    // The handle is already open at this point, so a refused folder has to close it again before
    // the error is returned.
    if (error != DBIERR_NONE) {
        DbiCloseDatabase(handle_);
        open_ = false;
    }
    return error;
}

bool TVordDatabase::openEngineDatabase(QWidget* parent, const char* table) {
    if (open_) Close();
    std::string password = DBPassword.empty() ? FindStoredPassword(DriverType, Alias, {}) : DBPassword;
    // Noted before the loop, which overwrites DBPassword with what the operator types.
    const bool keepPassword = !DBPassword.empty();
    bool prompted = false;
    uint16_t error;
    for (;;) {
        if (IsAlias) {
            error = openAlias(parent, password);
        } else if (DriverType == "MSACCESS" || DriverType == "EXCEL") {
            error = openFile(password);
        } else {
            error = openFolder(table, password);
        }
        // Only a password error goes round again. After a cancelled prompt the error is still set
        // and is reported below.
        if (error == DBIERR_NONE || !isPasswordError(error)) break;
        char buffer[PasswordBufferSize] = {};
        // Offers the refused password for editing. One byte less is copied because strncpy adds no
        // zero to a text it cuts; the cleared buffer supplies it.
        std::strncpy(buffer, password.c_str(), PasswordBufferSize - 1);
        if (!AskTablePassword(parent, buffer)) break;
        password = buffer;
        DBPassword = password;
        prompted = true;
    }
    // A password that came from the credentials file and opened at once is not stored again.
    if (open_ && !password.empty() && (prompted || keepPassword)) StorePassword(DriverType, Alias, {}, password);
    if (error != DBIERR_NONE) {
        ReportDatabaseError(error);
        ErrorStack().PushString(Alias);
    }
    return open_;
}

bool OpenLabelDatabase(TVordDatabase& database, QWidget* parent, const char* table) {
    return database.IsServerDriver() ? database.openServerDatabase(table) : database.openEngineDatabase(parent, table);
}

bool TVordDatabase::Close() {
    if (IsServerDriver()) {
        if (open_ && dataSource_) disconnectServer();
    } else {
        if (open_) DbiCloseDatabase(handle_);
        // Comes after the handle is closed, since the connection runs through this data source.
        if (madeSource_) {
            RemoveOdbcSource(madeSourceName_);
            madeSource_ = false;
        }
    }
    open_ = false;
    return true;
}

// The first call uses up the offer even when the answer is false. An offer needs an error other
// than a password error, an installed ODBC driver, and an Alias missing from the engine's list,
// compared exactly; a list that cannot be read counts as missing.
bool TVordDatabase::ShouldOfferOdbcSource(uint16_t error) {
    if (!offerOdbc_) return false;
    offerOdbc_ = false;
    if (isPasswordError(error)) return false;
    if (!IsOdbcDriverInstalled(GetOdbcDriverName(DriverType))) return false;
    std::vector<std::string> names;
    if (DbiOpenDatabaseList(names) != DBIERR_NONE) return true;
    return std::find(names.begin(), names.end(), Alias) == names.end();
}

// Opens the database and leaves it open, also when the list is refused; closing is up to the
// caller.
bool TVordDatabase::listTables(QWidget* parent, std::vector<TDbiTableDesc>& tables) {
    if (!OpenLabelDatabase(*this, parent, nullptr)) return false;
    bool systemTables = DeskTop().SystemTables;
    if (DriverType == "MSACCESS" || DriverType.find("*.mdb") != std::string::npos) {
        systemTables = false;
    } else if (DriverType.find("*.xls") != std::string::npos) {
        // The Excel ODBC driver lists worksheets such as Sheet1$ as system tables, so they would
        // be missing without this, whatever the desktop setting.
        systemTables = true;
    }
    const std::string wildcard = DriverType == "ASCIIDRV" ? FileMask : std::string();
    return DbiOpenTableList(handle_, systemTables, wildcard, tables) == DBIERR_NONE;
}

// For a server driver the database must already be open, while the engine way opens it and leaves
// it open. A failure gives an empty text, the same as a database without tables.
std::string TVordDatabase::GetTableList(QWidget* parent) {
    if (IsServerDriver()) {
        try {
            return dataSource_ ? dataSource_->GetTables() : std::string();
        } catch (const TXAuto&) {
            return {};
        }
    }
    std::vector<TDbiTableDesc> tables;
    if (!listTables(parent, tables)) return {};
    std::string list;
    for (const TDbiTableDesc& table : tables) {
        if (!list.empty()) list += ',';
        list += quotedName(table.name);
    }
    return list;
}

// Leaves the database closed on each path, even if it was open before. The table name must match
// exactly, but the type is compared without case and taken in the driver list's spelling; a type
// not in the list leaves DriverType as it is.
void TVordDatabase::AdoptTableDriver(QWidget* parent, const std::string& table) {
    std::vector<TDbiTableDesc> tables;
    // An open database whose table list is refused is closed all the same.
    if (!listTables(parent, tables)) {
        Close();
        return;
    }
    const auto it = std::find_if(tables.begin(), tables.end(), [&](const TDbiTableDesc& t) { return t.name == table; });
    if (it != tables.end() && it->type != DriverType) {
        for (const TDriverRecord& record : DriverList()) {
            if (CompareTextNoCase(record.szType, it->type.c_str()) == 0) DriverType = record.szType;
        }
    }
    Close();
}

std::string TablePathIn(const std::string& folder, const std::string& name) {
    // Either slash counts as an end: C:/data/ and cust give C:/data/cust. An empty folder gives
    // \cust.
    const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    return folder + (separated ? "" : "\\") + name;
}

// The entries must not be null. The result is the list's own pointer, not a copy.
TVordDatabase* FindDatabaseByName(const std::vector<TVordDatabase*>& list, const std::string& name) {
    for (TVordDatabase* database : list) {
        if (database->Name == name) return database;
    }
    return nullptr;
}
