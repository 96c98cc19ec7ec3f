#pragma once
// A connection: a folder whose *.TXT and *.CSV files are tables (bdkText), or one
// workbook whose worksheets are tables (bdkExcel). Tables find it by its name and
// register while they are open; disconnecting closes them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDataSet;
class TSheetCells;
class TWorkbook;

enum class TBvDbDriver : uint8_t { bdkText = 0, bdkExcel = 1 };
enum class TConnectionState : uint8_t { Disconnected, Connecting, Connected, Disconnecting };

class TBvDatabase {
public:
    explicit TBvDatabase(std::string name);
    ~TBvDatabase();
    TBvDatabase(const TBvDatabase&) = delete;
    TBvDatabase& operator=(const TBvDatabase&) = delete;

    const std::string& Name() const { return name_; }
    TBvDbDriver Driver() const { return driver_; }
    // Both setters fail while connected.
    void SetDriver(TBvDbDriver driver);
    // The folder of the tables or the workbook's path (Windows-1252; a Windows path is mapped).
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName);
    // FileName as a path of this machine.
    std::string NativeFileName() const;

    bool Connected() const { return state_ == TConnectionState::Connected; }
    // A text folder that does not exist leaves the connection disconnected without an error.
    void SetConnected(bool connected);
    TConnectionState State() const { return state_; }

    // The table names: for a folder its *.TXT files, then its *.CSV files (each group
    // by name, without extension and without regard to case); for a workbook its
    // worksheets' names, each followed by "$". Connects for the listing when needed, and
    // answers nothing when that fails.
    std::vector<std::string> GetTableNames();
    // The cells of the connected workbook's sheet of that name (one trailing "$" ignored,
    // matched without regard to case); null when there is none or the connection is not
    // a connected workbook. Throws EDatabaseError with the reason when the sheet cannot be read.
    std::shared_ptr<const TSheetCells> GetSheet(std::string_view name);

    void RegisterClient(TDataSet& table);
    void UnregisterClient(TDataSet& table);

private:
    void Connect();
    void Disconnect();
    void CheckDisconnected() const;

    std::string name_;
    TBvDbDriver driver_ = TBvDbDriver::bdkText;
    std::string fileName_;
    TConnectionState state_ = TConnectionState::Disconnected;
    std::vector<TDataSet*> clients_;
    // While a workbook connection is connected: its workbook, read from the file.
    std::unique_ptr<TWorkbook> workbook_;
};
