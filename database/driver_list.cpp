/*
 * Gathers the drivers and the engine's start result in one static state, which the lookups and
 * availability tests then read. The build adds the text driver, then the engine's drivers, then
 * the server's; this order matters because the server's Excel driver is taken only if no EXCEL
 * record exists yet. Closing the engine and emptying the list are separate steps, and both are
 * needed before a rebuild.
 */
#include "database/driver_list.h"

#include "database/IBvDatabase.h"
#include "database/bv_catalogue.h"

#include "services/TVordError.h"
#include "services/delimited.h"
#include "services/messages.h"
#include "services/tracelog.h"

#include "platform/TXAuto.h"
#include "platform/odbc_installer.h"

#include <cstdio>

namespace {

struct DriverState {
    std::vector<TDriverRecord> drivers;
    bool built = false;
    bool engineStarted = false;
    // The result of DbiInit, kept for the text shown when the engine did not start.
    uint16_t startError = 0;
    // Counts the records the server added, so that databases can count as available without the
    // engine.
    int bvdsDrivers = 0;
    std::string accessOdbcDriver;
    std::string excelOdbcDriver;
};

DriverState& state() {
    static DriverState drivers;
    return drivers;
}

constexpr int EngineListFailedMessage = 10013;
constexpr int EngineNotStartedMessage = 1154;
constexpr char ServerDatabaseType[] = "BVDS";

void addEngineDrivers() {
    std::vector<TDriverRecord> engineDrivers;
    const uint16_t result = DbiOpenDriverList(engineDrivers);
    TraceLog(".....DbiOpenDriverList DONE, Result = %d\r\n", result);
    if (result != DBIERR_NONE) {
        TraceLog("......DbiOpenDriver list failed\r\n");
        ShowMessageById(nullptr, EngineListFailedMessage);
        return;
    }
    for (const TDriverRecord& record : engineDrivers) {
        TraceLog("......DrvType: %s\r\n", record.szType);
        state().drivers.push_back(record);
        TraceLog("......DrvType: %s ADDED\r\n", record.szType);
        const std::string odbcDriver = GetOdbcDriverName(record.szType);
        // The record is in the list by now; skipping here keeps the engine's own Access type from
        // being taken for an ODBC driver.
        if (std::string(record.szType) == "MSACCESS") continue;
        // The first driver that names the file pattern wins; later ones leave the stored name
        // alone.
        if (odbcDriver.find("(*.mdb)") != std::string::npos && state().accessOdbcDriver.empty()) {
            state().accessOdbcDriver = odbcDriver;
        } else if (odbcDriver.find("(*.xls)") != std::string::npos && state().excelOdbcDriver.empty()) {
            state().excelOdbcDriver = odbcDriver;
        }
    }
    // Placed after the loop so that several ODBC drivers for Excel files still give a single EXCEL
    // record.
    if (!state().excelOdbcDriver.empty()) {
        state().drivers.push_back(MakeDriverRecord("EXCEL", "Excel driver", "ODBC"));
        TraceLog(".....EXCEL Added\r\n");
    }
}

// The server's text driver, and its Excel driver where no ODBC driver reads Excel files.
void scanServerDrivers() {
    try {
        if (!BvCatalogue()) {
            TraceLog("....BVDS driver scan\r\n");
            if (!CreateBvCatalogue()) return;
        }
        const std::string answer = BvCatalogue()->GetDrivers();
        for (int n = 1; !answer.empty(); ++n) {
            const std::string name = ExtractListEntry(answer, n);
            if (name.empty()) break;
            // An EXCEL record made from an ODBC driver blocks the server's one, and so does an
            // EXCEL entry added earlier in this loop.
            const bool excelFree = name == "EXCEL" && !FindDriver("EXCEL");
            if (name != "TEXT" && !excelFree) continue;
            TraceLog("....BVDS driver: %s\r\n", name.c_str());
            state().drivers.push_back(MakeDriverRecord(name, name, ServerDatabaseType));
            ++state().bvdsDrivers;
        }
    } catch (const TXAuto&) {
        // After an automation error the proxy is dropped, and IsBvTextDriver answers 0 until a new
        // catalogue is made.
        ReleaseBvCatalogue();
    }
}

}  // namespace

std::vector<TDriverRecord>& DriverList() { return state().drivers; }

// The pointer leads into the list's own storage, so adding records or emptying the list can
// invalidate it.
const TDriverRecord* FindDriver(const std::string& type) {
    for (const TDriverRecord& record : state().drivers) {
        if (SameDriverName(record.szType, type)) return &record;
    }
    return nullptr;
}

void BuildDriverList() {
    if (state().built) return;
    // Set before the work starts: IsDatabaseAvailable answers true while this is false, so the
    // check at the end would never report a failed engine start. It also keeps a failed start from
    // being tried again on each call.
    state().built = true;
    state().drivers.push_back(MakeDriverRecord("ASCIIDRV", "Text driver", "STANDARD"));
    TraceLog(".....ASCIIDRV Added\r\n");
    const uint16_t result = DbiInit();
    TraceLog(".....DbiInit: Result = %d\r\n", result);
    state().engineStarted = result == DBIERR_NONE;
    state().startError = result;
    if (state().engineStarted) addEngineDrivers();
    scanServerDrivers();
    // Asks about the engine alone, so the message appears even when server drivers were added.
    if (!IsDatabaseAvailable(true)) {
        char text[64];
        std::snprintf(text, sizeof text, "Error code: %d (0x%X)", state().startError, state().startError);
        ErrorStack().PushString(text);
        ShowMessageById(nullptr, EngineNotStartedMessage);
    }
}

bool IsDatabaseAvailable(bool engineOnly) {
    if (!state().built) return true;
    if (engineOnly) return state().engineStarted;
    return state().engineStarted || state().bvdsDrivers > 0;
}

void CloseDatabaseEngine() {
    // The records stay in the list. Since BuildDriverList appends without clearing, FreeDriverList
    // has to run before the next build or every driver would be listed twice.
    DbiExit();
    state().engineStarted = false;
    state().built = false;
}

void FreeDriverList() {
    DriverState& drivers = state();
    drivers.drivers.clear();
    drivers.bvdsDrivers = 0;
    drivers.accessOdbcDriver.clear();
    drivers.excelOdbcDriver.clear();
}

bool SameDriverName(const std::string& a, const std::string& b) { return a == b; }

// Falling back to the type name lets the build find "(*.mdb)" or "(*.xls)" in the type name itself
// when the engine has no ODBC driver entry for it.
std::string GetOdbcDriverName(const std::string& driverType) {
    const std::string name = DbiGetDriverConfig(driverType, "ODBC DRIVER");
    return name.empty() ? driverType : name;
}

bool IsOdbcDriverInstalled(const std::string& odbcDriver) { return IsOdbcDriverListed(odbcDriver); }

void ImportOdbcSources() { DbiImportODBC(); }

const std::string& AccessOdbcDriverName() { return state().accessOdbcDriver; }

const std::string& ExcelOdbcDriverName() { return state().excelOdbcDriver; }
