/*
 * Binds the ODBC installer library at run time and uses it to add or remove data sources, fetch
 * its errors and look up drivers. One shared table holds the library handle and its entry points,
 * and a non-null handle means that every entry point is bound. Configuring and driver look-up load
 * the library on demand, while fetching an error never does, since a fresh load would have no
 * earlier failure to report.
 */
#include "platform/odbc_installer.h"

#include <dlfcn.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The installer's C interface as unixODBC declares it (BOOL is int, WORD 16 bits).
using WriteDsnFn = int (*)(const char* dsn, const char* driver);
using WriteProfileFn = int (*)(const char* section, const char* entry, const char* value, const char* file);
using RemoveDsnFn = int (*)(const char* dsn);
using InstallerErrorFn = short (*)(uint16_t index, uint32_t* code, char* message, uint16_t size, uint16_t* length);
using InstalledDriversFn = int (*)(char* buffer, uint16_t size, uint16_t* length);

struct Installer {
    void* library = nullptr;
    WriteDsnFn writeDsn = nullptr;
    WriteProfileFn writeProfile = nullptr;
    RemoveDsnFn removeDsn = nullptr;
    InstallerErrorFn installerError = nullptr;
    InstalledDriversFn installedDrivers = nullptr;
};

// Built on first use, so it is ready even when called during another file's static initialisation.
Installer& installer() {
    static Installer bound;
    return bound;
}

// Leaves the target null when the library lacks the name; the loader checks for that afterwards.
template <typename Fn>
void bind(Fn& target, const char* name) {
    target = reinterpret_cast<Fn>(dlsym(installer().library, name));
}

constexpr int SqlNoData = 100;

}  // namespace

bool LoadOdbcInstaller() {
    if (installer().library) return true;
    void* library = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    // Stored before binding, because bind takes the handle from the shared table.
    installer().library = library;
    bind(installer().writeDsn, "SQLWriteDSNToIni");
    bind(installer().writeProfile, "SQLWritePrivateProfileString");
    bind(installer().removeDsn, "SQLRemoveDSNFromIni");
    bind(installer().installerError, "SQLInstallerError");
    bind(installer().installedDrivers, "SQLGetInstalledDrivers");
    const Installer& bound = installer();
    if (!bound.writeDsn || !bound.writeProfile || !bound.removeDsn || !bound.installerError ||
        !bound.installedDrivers) {
        FreeOdbcInstaller();
        return false;
    }
    return true;
}

void FreeOdbcInstaller() {
    if (installer().library) dlclose(installer().library);
    // Clears the pointers along with the handle, as they would otherwise lead into an unloaded
    // library.
    installer() = Installer{};
}

bool IsOdbcInstallerLoaded() { return installer().library != nullptr; }

bool ConfigOdbcDataSource(QWidget* /*window*/, uint16_t request, const std::string& driver, const char* attributes) {
    if (!LoadOdbcInstaller() || !attributes) return false;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string dsn;
    // Steps over each string and its NUL; an empty string ends the series.
    for (const char* at = attributes; *at; at += std::strlen(at) + 1) {
        const std::string_view entry(at);
        const size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        std::string key(entry.substr(0, equals));
        // Split at the first equals sign only, so "Options=a=b" gives the key "Options" and the
        // value "a=b".
        std::string value(entry.substr(equals + 1));
        // The name selects the section and is not written as an attribute; if given twice, the
        // last one counts.
        if (key == "DSN") {
            dsn = value;
        } else {
            pairs.emplace_back(std::move(key), std::move(value));
        }
    }
    if (dsn.empty()) return false;
    if (request == ODBC_REMOVE_DSN) return installer().removeDsn(dsn.c_str()) != 0;
    if (request != ODBC_ADD_DSN) return false;
    if (installer().writeDsn(dsn.c_str(), driver.c_str()) == 0) return false;
    for (const auto& [key, value] : pairs) {
        if (installer().writeProfile(dsn.c_str(), key.c_str(), value.c_str(), "ODBC.INI") == 0) {
            // Takes the partly written data source out again, so a failed add does not leave one
            // with missing attributes.
            installer().removeDsn(dsn.c_str());
            return false;
        }
    }
    return true;
}

void GetOdbcInstallerError(int index, uint32_t& code, char* message, uint16_t size, uint16_t& length) {
    code = 0;
    length = 0;
    if (message && size > 0) message[0] = '\0';
    if (!IsOdbcInstallerLoaded() || !message || size == 0) return;
    // No record at this index is an empty message, not a failure.
    if (installer().installerError(static_cast<uint16_t>(index), &code, message, size, &length) == SqlNoData) {
        message[0] = '\0';
        length = 0;
    }
}

bool IsOdbcDriverListed(const std::string& driver) {
    if (!LoadOdbcInstaller()) return false;
    // The size parameter has 16 bits; one byte is held back from the call and stays zero.
    std::vector<char> buffer(65535, '\0');
    uint16_t length = 0;
    if (installer().installedDrivers(buffer.data(), static_cast<uint16_t>(buffer.size() - 1), &length) == 0)
        return false;
    for (const char* at = buffer.data(); *at; at += std::strlen(at) + 1) {
        // The whole name must match, case included.
        if (driver == at) return true;
    }
    return false;
}
