#include "variables/TVordDatabase.h"

#include "app/services/TDeskTop.h"
#include "app/services/textcompare.h"
#include "controls/TIO.h"
#include "variables/TLabelContext.h"
#include "variables/function_support.h"

#include <algorithm>

namespace {

constexpr int CurrentVersion = 29;

std::string DefaultDriver() {
    const std::vector<std::string>& drivers = DriverTypeNames();
    for (const char* preferred : {"PARADOX", "TEXT"}) {
        const auto it = std::find_if(drivers.begin(), drivers.end(), [&](const std::string& name) {
            return CompareTextNoCase(name.c_str(), preferred) == 0;
        });
        if (it != drivers.end()) return *it;
    }
    return drivers.empty() ? std::string() : drivers.front();
}

}  // namespace

std::vector<std::string>& DriverTypeNames() {
    static std::vector<std::string> names;
    return names;
}

TVordDatabase::TVordDatabase(TLabelContext* label)
    : Name(DeskTop().DatabaseDir), DriverType(DefaultDriver()), Alias(DeskTop().DatabaseDir), label_(label) {}

TVordDatabase& TVordDatabase::operator=(const TVordDatabase& other) {
    if (this == &other) return *this;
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
    return *this;
}

bool TVordDatabase::operator==(const TVordDatabase& other) const {
    return DriverType == other.DriverType && Name == other.Name && Alias == other.Alias && IsAlias == other.IsAlias &&
           Delimited == other.Delimited && Delimiter == other.Delimiter && Separator == other.Separator;
}

bool TVordDatabase::Read(TIO& io) {
    const int version = label_ ? label_->GetVersion() : CurrentVersion;
    io.Read(Name);
    const std::string stored = ReadText(io, DriverNameSize);
    const std::vector<std::string>& drivers = DriverTypeNames();
    const bool known = std::find(drivers.begin(), drivers.end(), stored) != drivers.end();
    DriverType = known || drivers.empty() ? stored : drivers.front();
    // Without a driver list the record is still read to its end, so that the stream
    // stays in step and the stored driver is written back as it was.
    io.Read(Alias);
    io.Read(IsAlias);
    if (version < 14) {
        Delimited = true;
        Separator = ',';
        Delimiter = '"';
        FileMask = "*.txt";
    } else {
        io.Read(Delimited);
        io.Read(Separator);
        io.Read(Delimiter);
        io.Read(FileMask);
    }
    if (version < 26) {
        AutoBrowse = true;
    } else {
        io.Read(AutoBrowse);
    }
    if (version > 26) io.Read(DBPassword);
    return !drivers.empty();
}

bool TVordDatabase::Write(TIO& io) {
    const int version = label_ ? label_->GetVersion() : CurrentVersion;
    io.Write(Name);
    io.Write(DriverType.substr(0, DriverNameSize - 1).c_str());
    io.Write(Alias);
    io.Write(IsAlias);
    if (version > 13) {
        io.Write(Delimited);
        io.Write(Separator);
        io.Write(Delimiter);
        io.Write(FileMask);
    }
    if (version > 25) io.Write(AutoBrowse);
    if (version > 26) io.Write(DBPassword);
    return true;
}

TVordDatabase* FindDatabaseByName(const std::vector<TVordDatabase*>& list, const std::string& name) {
    for (TVordDatabase* database : list) {
        if (database->Name == name) return database;
    }
    return nullptr;
}
