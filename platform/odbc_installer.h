#pragma once
// The ODBC installer, unixODBC's libodbcinst loaded at run time, all of its entry points
// or none. A data source is added by writing its section of odbc.ini (the driver name,
// then each attribute) and removed by deleting it; the drivers' own set-up libraries
// are not used, since Debian's PostgreSQL driver has none.
#include <cstdint>
#include <string>

class QWidget;

inline constexpr uint16_t ODBC_ADD_DSN = 1;
inline constexpr uint16_t ODBC_REMOVE_DSN = 3;
// Installer error codes the callers look at.
inline constexpr uint32_t ODBC_ERROR_COMPONENT_NOT_FOUND = 6;

// Loads the library; false (and nothing loaded) when it or an entry point is missing.
// Configuring a data source or asking for a driver loads it when it is not yet loaded.
bool LoadOdbcInstaller();
void FreeOdbcInstaller();
bool IsOdbcInstallerLoaded();

// Adds or removes a data source. `attributes` is a series of NUL-ended "key=value"
// strings ended by one more NUL; ODBC_ADD_DSN needs "DSN=<name>" among them. False
// when the installer is not loaded or refuses; the installer's error then tells why.
bool ConfigOdbcDataSource(QWidget* window, uint16_t request, const std::string& driver, const char* attributes);
// The installer's error `index` (from 1): its code and message, at most `size` - 1
// characters. The message is cleared first; nothing more when the installer is not loaded.
void GetOdbcInstallerError(int index, uint32_t& code, char* message, uint16_t size, uint16_t& length);
// Whether the installed-driver list names the driver; false when the installer is not loaded.
bool IsOdbcDriverListed(const std::string& driver);
