/*
 * Shares made data sources between users by counting uses. Creation looks a source up by file and
 * makes one only if none is found, while removal looks it up by name and deletes it at the last
 * use. An entry enters the table only after its source was made and leaves only after its source
 * was removed, so the table matches what exists outside the program.
 */
#include "database/odbc_sources.h"

#include "database/driver_list.h"

#include "services/TVordError.h"

#include "platform/db_engine.h"
#include "platform/odbc_installer.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct MadeSource {
    std::string name;
    std::string file;
    // Creations that returned this source minus the removals so far; it never falls below 1 while
    // the entry exists.
    int uses = 1;
};

struct SourceTable {
    std::vector<MadeSource> sources;
    int counter = 1;
};

SourceTable& table() {
    static SourceTable made;
    return made;
}

bool isExcelFile(const std::string& file) {
    // Finds the text anywhere in the path and in any case, so "book.xlsx" counts as Excel too.
    return QString::fromStdString(file).toUpper().contains(QLatin1String(".XLS"));
}

// The counter is shared by all prefixes and never goes back, not even after a failure, so no name
// repeats during a run: VMA_EX_AL1 may be followed by VMA_AC_AL2.
std::string nextName(const char* prefix) { return prefix + std::to_string(table().counter++); }

// NUL-ended "key=value" strings and one more NUL.
std::string attributeList(std::initializer_list<std::string> entries) {
    std::string list;
    for (const std::string& entry : entries) list += entry + '\0';
    return list + '\0';
}

int reportInstallerFailure() {
    uint32_t code = 0;
    char message[255];
    uint16_t length = 0;
    GetOdbcInstallerError(1, code, message, sizeof message, length);
    ErrorStack().PushString(message);
    char text[32];
    std::snprintf(text, sizeof text, "Error code: %x", code);
    ErrorStack().PushString(text);
    return OdbcInstallerFailure;
}

}  // namespace

int CreateOdbcSource(std::string& name, const std::string& file) {
    for (MadeSource& source : table().sources) {
        // Paths are compared exactly as given; another spelling of the same file gets its own
        // source.
        if (source.file == file) {
            name = source.name;
            ++source.uses;
            return 0;
        }
    }
    if (isExcelFile(file)) {
        // The caller's name is overwritten before the source exists, so it is valid only when 0 is
        // returned.
        name = nextName("VMA_EX_AL");
        const std::string folder = QFileInfo(QString::fromStdString(file)).path().toStdString();
        const std::string attributes = attributeList({"DSN=" + name, "DBQ=" + file, "DefaultDir=" + folder,
                                                      "FIL=excel 8.0;", "READONLY=1"});
        if (!ConfigOdbcDataSource(nullptr, ODBC_ADD_DSN, ExcelOdbcDriverName(), attributes.c_str()))
            return reportInstallerFailure();
    } else if (!AccessOdbcDriverName().empty()) {
        name = nextName("VMA_AC_AL");
        const std::string attributes = attributeList({"DSN=" + name, "DBQ=" + file});
        if (!ConfigOdbcDataSource(nullptr, ODBC_ADD_DSN, AccessOdbcDriverName(), attributes.c_str()))
            return reportInstallerFailure();
    } else {
        name = nextName("VMA_AZ_AL");
        // A refused alias is the open's failure, with the engine's error.
        if (const uint16_t result = DbiAddAlias(name, "MSACCESS", "DATABASE NAME:" + file)) return result;
    }
    table().sources.push_back({name, file, 1});
    return 0;
}

void RemoveOdbcSource(const std::string& name) {
    auto& sources = table().sources;
    const auto it = std::find_if(sources.begin(), sources.end(), [&](const MadeSource& s) { return s.name == name; });
    // A name that was not made here is left alone.
    if (it == sources.end()) return;
    if (it->uses > 1) {
        --it->uses;
        return;
    }
    bool removed;
    // Repeats the choice made at creation and so depends on the same driver names. Removal must
    // come before FreeDriverList clears them, or an ODBC source for Access would be treated as an
    // engine alias.
    if (isExcelFile(it->file) || !AccessOdbcDriverName().empty()) {
        const std::string& driver = isExcelFile(it->file) ? ExcelOdbcDriverName() : AccessOdbcDriverName();
        removed = ConfigOdbcDataSource(nullptr, ODBC_REMOVE_DSN, driver, attributeList({"DSN=" + name}).c_str());
    } else {
        removed = DbiDeleteAlias(name) == DBIERR_NONE;
    }
    // If the removal fails, the entry stays with one use, so the source can still be shared and a
    // later call tries again.
    if (removed) sources.erase(it);
}

int OdbcSourceUseCount(const std::string& name) {
    for (const MadeSource& source : table().sources) {
        if (source.name == name) return source.uses;
    }
    return 0;
}
