#pragma once
// The connection settings of a database that a label stores: with each database
// lookup, and in the named database list of labels before version 25. Opening and
// closing the connection belong to the database access; this is the stored record.
//
// The stored record keeps the database password as the file format has it: plain
// text from version 27 on. It is never logged.
#include <string>
#include <vector>

class TIO;
class TLabelContext;

class TVordDatabase {
public:
    static constexpr int DriverNameSize = 32;  // 31 characters and the terminating zero

    // Name and Alias are the database folder of the settings; the driver is the first
    // of "PARADOX", "TEXT" (compared without regard to case) and the list's first
    // entry that the driver list has, or none before the list is built.
    explicit TVordDatabase(TLabelContext* label);
    // Copies the stored settings and the owner label.
    TVordDatabase& operator=(const TVordDatabase& other);
    TVordDatabase(const TVordDatabase&) = delete;
    // Driver type names (exactly), Name, Alias, IsAlias, Delimited, Delimiter and
    // Separator are equal; FileMask, AutoBrowse and DBPassword are not compared.
    bool operator==(const TVordDatabase& other) const;

    // The fields at the owner label's file version. Read takes the stored driver when
    // the driver list has it, else the list's first driver; with no driver list at all
    // it keeps the stored name, reads the rest of the record and returns false.
    bool Read(TIO& io);
    bool Write(TIO& io);

    TLabelContext* GetLabel() const { return label_; }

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
    TLabelContext* label_;
};

// The type names of the program's driver list in list order; the database access
// fills it when it builds the list, and it is empty until then.
std::vector<std::string>& DriverTypeNames();

// The first database of the list whose Name equals `name` exactly, or null.
TVordDatabase* FindDatabaseByName(const std::vector<TVordDatabase*>& list, const std::string& name);
