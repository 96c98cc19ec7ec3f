#pragma once
// The profile text form: the same typed calls as TIO, written as keys of an INI file.
// Callers pass no key names; each typed call takes the next key of the current group
// of the profile key table, so a record's reader and writer call in its keys' order.
//
// The stream holds a ProfileSession on its file for its whole life, so a label
// template's hundreds of writes reach the disk once, when the last stream on the
// file goes (or on FlushFile). Numbers are written and read in the C locale.
#include "controls/TIO.h"
#include "controls/profile_keys.h"
#include "platform/profile.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class TProfileIO : public TIO {
public:
    static constexpr int MaxCounterFields = 10;

    explicit TProfileIO(const char* fileName);
    // A stream on the same file with the same version filter, for a nested record in
    // a section of its own while the outer stream keeps its place.
    explicit TProfileIO(const TProfileIO& outer);
    ~TProfileIO() override;
    TProfileIO& operator=(const TProfileIO&) = delete;

    // Values by key name, as a read of each key gives them.
    using TKeyValues = std::map<std::string, std::string>;
    // A stream on no file that goes on with the keys of `at` from where it stands: what
    // is written to it is kept (GetWritten), so that a record written there gives the
    // values for the same keys of `at`; a read from it gives the values set with
    // SetMissingKeyValues.
    static std::unique_ptr<TProfileIO> Follow(const TProfileIO& at);
    const TKeyValues& GetWritten() const { return written_; }
    // Keys missing from the file read as these values where they have one, instead of
    // the default of their type; null for the defaults again.
    void SetMissingKeyValues(const TKeyValues* values) { missing_ = values; }
    const TKeyValues* GetMissingKeyValues() const { return missing_; }
    // Only the keys these values hold are written, the others left out of the file; null
    // writes every key again.
    void SetWrittenKeys(const TKeyValues* only) { only_ = only; }
    const TKeyValues* GetWrittenKeys() const { return only_; }

    // Chooses the section and the key group (case-insensitive). An unknown group keeps
    // the rows chosen before, with the cursor back at their start.
    void SetSection(const char* section, const char* group);
    // Readers set the version found in the file, writers the one they write; -1 takes
    // every key.
    void SetVersion(int version) { version_ = version; }
    int GetVersion() const { return version_; }
    // A counted list whose items have n fields (at most 10): the next n keys of the
    // group become field keys, and each item's calls take them with the item number.
    void StartCounter(int n);
    void StopCounter();
    // Makes the next key current; every typed call calls it once, first.
    void GetNextTopic();
    // Whether a reader reads the next key, which the file's version has when `inVersion`.
    // A reader sets no version filter, and every key is read by its name whatever version
    // the file states: a key the file holds is read also where its version lacks it, and
    // the key of a field not read is passed, so that the next field reads its own key.
    bool ReadsKey(bool inVersion);

    const std::string& GetFileName() const { return fileName_; }
    // The file holds a section of that name with at least one key.
    bool HasSection(const std::string& section) const;
    const std::string& GetSection() const { return section_; }
    const std::string& GetCurrentKey() const { return key_; }
    // The value the file holds for that key of the current section; nothing when it has
    // none (or for a stream on no file).
    std::optional<std::string> FileValue(const std::string& key) const;
    // The next key as a count or other whole number: a value that is no whole number
    // fails with 10003 naming the key. A missing key reads as 0.
    int ReadWholeNumber();
    // Right after a count was read: the file holds a section of the pattern ("TEXT%d")
    // for each number from 1 to the count, and none for another number; else 10003
    // naming the count's key.
    void CheckCountedSections(const char* pattern, int count) const;
    // Writes the file's shared copy now; false when the file cannot be written, with the
    // system's reason in `reason` when given.
    bool FlushFile(std::error_code* reason = nullptr);

    // Raw blocks become hex keys k_1, k_2, ... of 32 bytes each under one key name k.
    void Read(void* buffer, int count) override;
    void Write(const void* buffer, int count) override;
    void Read(void* buffer, Long32 count) override;
    void Write(const void* buffer, Long32 count) override;
    void Read(int& value) override;
    void Write(int value) override;
    void Read(unsigned int& value) override;
    void Write(unsigned int value) override;
    void Read(unsigned short& value) override;
    void Write(unsigned short value) override;
    void Read(short& value) override;
    void Write(short value) override;
    void Read(Long32& value) override;
    void Write(Long32 value) override;
    void Read(double& value) override;
    void Write(double value) override;
    void Read(ULong32& value) override;
    void Write(ULong32 value) override;
    void Read(char& value) override;
    void Write(char value) override;
    void Read(unsigned char& value) override;
    void Write(unsigned char value) override;
    void Read(bool& value) override;
    void Write(bool value) override;
    void Read(char* buffer, int size) override;
    void Write(const char* text) override;
    void Read(std::string& text) override;
    void Write(const std::string& text) override;
    void Read(TColor& value) override;
    void Write(const TColor& value) override;

private:
    TProfileIO() = default;

    std::optional<std::string> readValue(const std::string& key) const;
    std::string readValue(const std::string& key, const char* defaultValue) const;
    // The current key with its section, as messages name it.
    std::string describeKey() const;
    void writeValue(const std::string& key, const std::string& value);
    std::string nextGroupKey();
    // The next key, the cursor left where it stands.
    std::string peekKey();
    // The file holds the key, or the hex keys of a raw block under its name.
    bool holds(const std::string& key) const;

    std::string fileName_;
    std::string group_;
    const ProfileKey* rows_ = nullptr;
    int row_ = -1;
    bool pastEnd_ = false;
    std::string key_;
    std::string section_;
    int item_ = 0;
    int fields_ = 0;
    int fieldIndex_ = 0;
    bool counting_ = false;
    std::string fieldKeys_[MaxCounterFields];
    int spare_ = 0;
    int version_ = -1;
    // None for a stream on no file.
    std::optional<platform::ProfileSession> session_;
    TKeyValues written_;
    const TKeyValues* missing_ = nullptr;
    const TKeyValues* only_ = nullptr;
};

// For its life, the keys a record leaves out of a template read as `given` holds them
// (such as a record written to a stream on no file, see Follow); then as before. Does
// nothing for a stream that is no profile stream or without `given`.
class TMissingKeyScope {
public:
    TMissingKeyScope(TIO& io, const TProfileIO::TKeyValues* given);
    ~TMissingKeyScope();
    TMissingKeyScope(const TMissingKeyScope&) = delete;
    TMissingKeyScope& operator=(const TMissingKeyScope&) = delete;

private:
    TProfileIO* io_;
    const TProfileIO::TKeyValues* before_ = nullptr;
};

// For its life, a record writes to a template only the keys `only` holds (such as the keys
// a template gave); then every key again. Does nothing for a stream that is no profile
// stream or without `only`.
class TWrittenKeysScope {
public:
    TWrittenKeysScope(TIO& io, const TProfileIO::TKeyValues* only);
    ~TWrittenKeysScope();
    TWrittenKeysScope(const TWrittenKeysScope&) = delete;
    TWrittenKeysScope& operator=(const TWrittenKeysScope&) = delete;

private:
    TProfileIO* io_;
    const TProfileIO::TKeyValues* before_ = nullptr;
};

// Reads a stored count of records or items. A count the binary form cannot hold (outside
// 0 to 32767) is damage in either form: it fails with 10003, naming the count's key in
// the text form, before anything is made for it.
int ReadCount(TIO& io);

// Whether a reader reads the next field, which the file's version has when `inVersion`:
// just then in the binary form; in the text form also when the file holds the field's own
// key, the key of a field not read passed (TProfileIO::ReadsKey). A reader asks it of
// each field a version gates, so that every field is read by its own key.
bool ReadsField(TIO& io, bool inVersion);
