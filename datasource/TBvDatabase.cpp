/*
 * Opens and closes a connection and lists the tables it offers. Connect moves the state through
 * Connecting to Connected or back to Disconnected; the workbook driver keeps its workbook in
 * workbook_, while a folder is merely checked for existence. Open tables stand in clients_ as
 * plain pointers that the connection does not own, and Disconnect closes them before it lets the
 * workbook go. The constructor and destructor enter and remove the connection in the shared list
 * by which tables find it.
 */
#include "TBvDatabase.h"

#include "EDatabaseError.h"
#include "TBvDatabases.h"
#include "TDataSet.h"
#include "TWorkbook.h"
#include "ansi_paths.h"

#include "platform/nocase.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Empty text counts as blank too, since all_of holds for no characters.
bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

void addTables(const QDir& folder, const char* pattern, std::vector<std::string>& names) {
    // Without QDir::CaseSensitive the pattern matches in either case; completeBaseName cuts only
    // the last extension, so "a.b.txt" is listed as "a.b".
    const QFileInfoList files =
        folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) names.push_back(AnsiFromPath(file.completeBaseName()));
}

}  // namespace

TBvDatabase::TBvDatabase(std::string name) : name_(std::move(name)) { TBvDatabases::Add(*this); }

// A destructor must not throw, so a std::exception from Disconnect ends here and the connection
// still leaves the list.
TBvDatabase::~TBvDatabase() {
    try {
        Disconnect();
    } catch (const std::exception&) {
        // A table's failure to write at close cannot be reported from here.
    }
    TBvDatabases::Remove(*this);
}

void TBvDatabase::CheckDisconnected() const {
    if (Connected()) DatabaseError("Cannot perform this operation on an open database");
}

void TBvDatabase::SetDriver(TBvDbDriver driver) {
    CheckDisconnected();
    driver_ = driver;
}

void TBvDatabase::SetFileName(std::string fileName) {
    CheckDisconnected();
    fileName_ = std::move(fileName);
}

std::string TBvDatabase::NativeFileName() const { return NativePathFromAnsi(fileName_); }

void TBvDatabase::SetConnected(bool connected) {
    if (connected == Connected()) return;
    if (connected)
        Connect();
    else
        Disconnect();
}

void TBvDatabase::Connect() {
    if (isBlank(fileName_)) DatabaseError("FileName missing.");
    if (Connected()) return;
    state_ = TConnectionState::Connecting;
    if (driver_ == TBvDbDriver::bdkExcel) {
        // Connecting opens the workbook's own file, read-only; nothing else is ever taken up.
        try {
            workbook_ = TWorkbook::Open(NativeFileName());
        } catch (const EDatabaseError&) {
            state_ = TConnectionState::Disconnecting;
            workbook_.reset();
            state_ = TConnectionState::Disconnected;
            DatabaseError("Cannot connect to database '%s'", fileName_);
        }
        state_ = TConnectionState::Connected;
        return;
    }
    // A path that is missing or is a file, not a folder, ends in Disconnected with no exception;
    // callers have to look at Connected().
    state_ = QFileInfo(PathToQString(NativeFileName())).isDir() ? TConnectionState::Connected
                                                                 : TConnectionState::Disconnected;
}

void TBvDatabase::Disconnect() {
    if (state_ == TConnectionState::Disconnected) return;
    state_ = TConnectionState::Disconnecting;
    std::exception_ptr failure;
    // Takes the tables from the back and removes each one even when its Close throws, so the loop
    // ends; the first failure is kept and rethrown once everything is released.
    while (!clients_.empty()) {
        TDataSet* table = clients_.back();
        try {
            table->Close();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        UnregisterClient(*table);
    }
    workbook_.reset();
    state_ = TConnectionState::Disconnected;
    if (failure) std::rethrow_exception(failure);
}

std::vector<std::string> TBvDatabase::GetTableNames() {
    std::vector<std::string> names;
    // A connection made just for the listing is closed again at the end; one that was open stays
    // open.
    const bool connectedHere = !Connected();
    if (connectedHere) {
        try {
            Connect();
        } catch (const EDatabaseError&) {
            return names;
        }
        if (!Connected()) return names;
    }
    if (driver_ == TBvDbDriver::bdkExcel) {
        for (const std::string& sheet : workbook_->SheetNames()) names.push_back(sheet + "$");
    } else {
        const QDir folder(PathToQString(NativeFileName()));
        addTables(folder, "*.TXT", names);
        addTables(folder, "*.CSV", names);
    }
    if (connectedHere) Disconnect();
    return names;
}

std::shared_ptr<const TSheetCells> TBvDatabase::GetSheet(std::string_view name) {
    if (!Connected() || !workbook_) return nullptr;
    if (!name.empty() && name.back() == '$') name.remove_suffix(1);
    const std::vector<std::string>& sheets = workbook_->SheetNames();
    for (size_t i = 0; i < sheets.size(); ++i)
        if (platform::EqualNoCase(sheets[i], name)) return workbook_->Sheet(i);
    return nullptr;
}

void TBvDatabase::RegisterClient(TDataSet& table) {
    // A second registration of the same table changes nothing.
    if (std::find(clients_.begin(), clients_.end(), &table) == clients_.end()) clients_.push_back(&table);
}

void TBvDatabase::UnregisterClient(TDataSet& table) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), &table), clients_.end());
}
