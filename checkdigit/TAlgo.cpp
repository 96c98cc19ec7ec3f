/*
 * Holds the check-digit algorithms as one linked list, fills it from algo.def, the built-in table
 * and the plug-ins, and calculates with the record a caller picks. An id is simply a position in
 * that list, so inserting or deleting a record shifts the ids behind it. The constructor loads the
 * plug-ins; Setup then reads the file and appends the plug-in records, which gives the order user
 * algorithms, enabled built-ins, plug-ins. A record's Modulus decides how Calc treats it, and a
 * value not above 0 marks it as predefined. New, Edit and Delete write the file again.
 */
#include "TAlgo.h"

#include "TAlgoDialogProvider.h"
#include "algo_rules.h"
#include "plugin_registry.h"
#include "program_paths.h"
#include "verix_plugin.h"
#include "weight_lists.h"

#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/suite_log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include <dlfcn.h>

namespace {

struct BuiltinAlgorithm {
    const char* name;
    const char* description;
    int32_t modulus;
    std::array<int32_t, 15> weights;
    bool products;
    bool complements;
    bool oneDigit;
    bool enabledByDefault;
};

// In the order they join the set, after the user algorithms.
constexpr std::array<BuiltinAlgorithm, 7> kBuiltins{{
    {"Modulo 43", "Modulo 43 Algorithm", kModulo43, {}, true, true, false, true},
    {"Custom 01", "Custom Algorithm 01", kCustom01, {}, false, true, false, false},
    {"Modulo 11", "postal code 39", kModulo11, {8, 6, 4, 2, 3, 5, 9, 7}, true, true, false, true},
    {"Taiwan Modulo 11", "Taiwan Modulo 11", kTaiwanModulo11, {1, 3, 2, 4}, true, true, true, true},
    {"Tarn Vessa", "Description of Tarn Vessa", kTarnVessa, {4, 3, 2, 7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2}, true,
     true, true, true},
    {"MOD 36", "MOD 36 Check-digit", kMod36, {}, true, true, true, true},
    {"Taiwan Modulo 10", "Taiwan Modulo 10", kTaiwanModulo10, {}, true, true, true, true},
}};

// One byte of the name field stays free for the terminating zero. The message in ReadUserAlgorithm
// spells this limit out as 31, so the two have to change together.
constexpr int kMaxNameLength = kAlgoNameSize - 1;

// One provider serves all TAlgo objects and is not owned here. While it is null, EditStr returns
// false and Manipulate returns -1.
TAlgoDialogProvider* g_dialogProvider = nullptr;

// The caller owns the new record; ReadDefFile hands it straight to Append.
tagAlgoStr* makeBuiltin(const BuiltinAlgorithm& b) {
    auto* record = new tagAlgoStr;
    std::strncpy(record->Name, b.name, kMaxNameLength);
    record->Description = b.description;
    record->Modulus = b.modulus;
    std::copy(b.weights.begin(), b.weights.end(), record->Weights);
    record->Products = b.products;
    record->Complements = b.complements;
    record->OneDigit = b.oneDigit;
    return record;
}

// Cuts to what the record's name field holds.
void setName(tagAlgoStr& record, std::string_view name) {
    std::memset(record.Name, 0, sizeof record.Name);
    // Ends the name at an embedded zero. Without one, find gives npos, which is larger than the
    // size, so the whole name is kept.
    name = name.substr(0, std::min(name.size(), name.find('\0')));
    std::memcpy(record.Name, name.data(), std::min<size_t>(name.size(), kMaxNameLength));
}

// The sizes are compared first because this form of std::equal takes no end for b and would read
// past a shorter one. The casts are needed since std::tolower is undefined for negative char
// values.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string sectionName(int n) { return "ALGO" + std::to_string(n); }

std::string readString(const std::string& file, const std::string& section, const char* key, const char* fallback,
                       uint32_t size) {
    std::string buffer(size, '\0');
    // The call returns the number of characters without the terminator, so a size of 80 gives at
    // most 79 characters.
    uint32_t n = GetPrivateProfileString(section.c_str(), key, fallback, buffer.data(), size, file.c_str());
    buffer.resize(n);
    return buffer;
}

// Copies `text` into a zero-filled field of `size` bytes, keeping its last byte zero.
void copyField(char* field, size_t size, std::string_view text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The weights text for a field of `size` bytes: cut after the last whole number that fits.
std::string fitWeights(std::string text, size_t size) {
    // The terminator needs a byte too, so a text as long as the field is already cut. The search
    // includes index size - 1, since a comma there leaves a text that just fits. With a size of 8,
    // "10,20,30" becomes "10,20", not a list ending in a partial number; a single number that is
    // too long gives an empty text.
    if (text.size() < size) return text;
    size_t cut = text.rfind(',', size - 1);
    return cut == std::string::npos ? std::string() : text.substr(0, cut);
}

}  // namespace

// Only the built-in flags and the plug-in libraries are prepared here; the list is filled by
// ReadDefFile and Setup.
TAlgo::TAlgo() {
    for (size_t i = 0; i < kBuiltins.size(); ++i) builtinEnabled_[i] = kBuiltins[i].enabledByDefault;
    LoadPlugins();
}

// The entries in modules_ hold handles of the libraries, so they are dropped before the libraries
// are closed.
TAlgo::~TAlgo() {
    Reset();
    modules_.clear();
    for (void* library : libraries_) dlclose(library);
}

std::string TAlgo::DefFilePathIn(const char* folder) {
    return platform::NativePath(platform::JoinPath(ProgramRelativePath(folder ? folder : ""), "algo.def"));
}

// The order matters: ReadDefFile empties the list before filling it, so the plug-in records have
// to be appended afterwards. Calling ReadDefFile alone leaves the list without them.
bool TAlgo::Setup(const char* folder, TModule* resources) {
    resources_ = resources;
    defFile_ = DefFilePathIn(folder);
    const bool read = ReadDefFile();
    AddExternalModulesToInternal();
    return read;
}

// Returns 0 for an unknown id, a null pointer or an output without room. The default branch serves
// the user algorithms and also the built-ins Modulo 11 and Taiwan Modulo 11, which work from the
// weights in their record.
int TAlgo::Calc(int id, char* data, unsigned char* out, int outLength) {
    tagAlgoStr* record = GetStruct(id);
    if (!record || !data || !out || outLength <= 0) return 0;
    switch (record->Modulus) {
    case kPluginAlgorithm: return CalcPlugin(*record, data, out, outLength);
    case kModulo43: return CalcModulo43(data, out, outLength);
    case kCustom01: return CalcCustom01(data, out, outLength);
    case kTarnVessa: return CalcTarnVessa(*record, data, out, outLength);
    case kMod36: return CalcMod36(data, out, outLength);
    case kTaiwanModulo10: return CalcTaiwanModulo10(data, out, outLength);
    default: return CalcGenericRule(*record, data, out, outLength);
    }
}

// The record carries no handle, so the plug-in is found again by name. That works because
// WriteModules and setName cut names to the same length. With equal names the first entry in
// modules_ is used.
int TAlgo::CalcPlugin(const tagAlgoStr& record, char* data, unsigned char* out, int outLength) const {
    for (const TAlgoModuleEntry& entry : modules_) {
        if (entry.Name != record.Name) continue;
        auto calc = reinterpret_cast<CalcCheckDigitProc>(dlsym(entry.Library, kCalcCheckDigit));
        if (!calc) return 0;
        const int result = calc(entry.Index, data, out, outLength);
        // Whatever the plug-in wrote, callers get a terminated text.
        out[outLength - 1] = '\0';
        // A plug-in reports success as 0, while callers of Calc expect 0 for failure, so the
        // result is turned round.
        return result == 0 ? 1 : 0;
    }
    return 0;
}

// The comparison is case-sensitive and the first match wins, so a user algorithm hides a built-in
// or plug-in of the same name, which stands later in the list after Setup.
int TAlgo::GetID(const std::string& name) const {
    int id = 0;
    for (const tagAlgoStr* r = first_; r; r = r->Next, ++id)
        if (name == r->Name) return id;
    return -1;
}

bool TAlgo::GetName(int id, std::string& name) const {
    const tagAlgoStr* record = GetStruct(id);
    if (!record) return false;
    name = record->Name;
    return true;
}

// Two characters unless the record is marked OneDigit; an unknown id counts as one.
int TAlgo::GetCDLen(int id) const {
    const tagAlgoStr* record = GetStruct(id);
    return record && !record->OneDigit ? 2 : 1;
}

// A user algorithm read with a modulus of 0 or less counts as predefined too. An unknown id does
// not.
bool TAlgo::IsPredefined(int id) const {
    const tagAlgoStr* record = GetStruct(id);
    return record && record->Modulus <= 0;
}

// Walks the list from its head. The pointer stays valid only until the record is deleted, which
// Delete, Reset and ReadDefFile do.
tagAlgoStr* TAlgo::GetStruct(int id) const {
    if (id < 0 || id >= count_) return nullptr;
    tagAlgoStr* record = first_;
    for (int i = 0; i < id && record; ++i) record = record->Next;
    return record;
}

// Takes over the record only on success; after -1 it still belongs to the caller. With three
// records, position 1 puts the new one between the first two, position 3 puts it at the end, and
// position 4 fails because there is no record 3 to follow.
int TAlgo::Add(int position, tagAlgoStr* record) {
    if (!record || position < 0) return -1;
    if (position == 0) {
        record->Next = first_;
        first_ = record;
    } else {
        tagAlgoStr* previous = GetStruct(position - 1);
        if (!previous) return -1;
        record->Next = previous->Next;
        previous->Next = record;
    }
    ++count_;
    return position;
}

void TAlgo::Append(tagAlgoStr* record) {
    record->Next = nullptr;
    // Following the address of the link rather than the record makes an empty list no special
    // case: the link is then first_ itself.
    tagAlgoStr** link = &first_;
    while (*link) link = &(*link)->Next;
    *link = record;
    ++count_;
}

bool TAlgo::Delete(int id) {
    if (id < 0 || id >= count_) return false;
    tagAlgoStr** link = &first_;
    // Needs no null check as long as count_ equals the length of the list, which is why each
    // insertion and removal must keep the two in step.
    for (int i = 0; i < id; ++i) link = &(*link)->Next;
    tagAlgoStr* record = *link;
    *link = record->Next;
    DeleteStruct(record);
    --count_;
    WriteDefFile();
    return true;
}

bool TAlgo::DeleteStruct(tagAlgoStr* record) {
    if (!record) return false;
    delete record;
    return true;
}

// Frees the records but keeps modules_ and the built-in flags, and does not touch the file, so the
// list can be built again from them.
bool TAlgo::Reset() {
    while (first_) {
        tagAlgoStr* next = first_->Next;
        DeleteStruct(first_);
        first_ = next;
    }
    count_ = 0;
    return true;
}

// Offers a record with modulus 10, a first weight of 1 and one digit. Returns its position, -2
// when the dialog was not confirmed or there is no provider, and -1 when the position does not
// exist; in both failures the record is freed here.
int TAlgo::New(TWindow* parent, int position) {
    auto* record = new tagAlgoStr;
    record->Modulus = 10;
    record->Weights[0] = 1;
    record->OneDigit = true;
    int result = -2;
    if (EditStr(parent, record)) {
        result = Add(position, record);
        if (result < 0) DeleteStruct(record);
    } else {
        DeleteStruct(record);
    }
    WriteDefFile();
    return result;
}

bool TAlgo::Edit(TWindow* parent, int id) {
    // A negative id is taken as 0, the first record.
    tagAlgoStr* record = GetStruct(std::max(id, 0));
    if (!record || !EditStr(parent, record)) return false;
    WriteDefFile();
    return true;
}

// The dialog works on a copy in fixed-size fields. The record is changed only after the answer 1,
// so a cancelled dialog leaves it as it was.
bool TAlgo::EditStr(TWindow* parent, tagAlgoStr* record) {
    TAlgoDialogProvider* provider = g_dialogProvider;
    if (!record || !provider) return false;

    TAlgoXfer xfer;
    std::memset(&xfer, 0, sizeof xfer);
    copyField(xfer.Name, sizeof xfer.Name, record->Name);
    copyField(xfer.Description, sizeof xfer.Description, record->Description);
    xfer.Modulus = record->Modulus;
    copyField(xfer.Weights, sizeof xfer.Weights, fitWeights(FormatWeights(record->Weights, kMaxWeights),
                                                             sizeof xfer.Weights));
    xfer.Products = record->Products;
    // Products and Digits are two opposite choices in the dialog; only Products is read back.
    xfer.Digits = !record->Products;
    xfer.Complements = record->Complements;
    xfer.OneDigit = record->OneDigit;

    if (provider->ExecuteAlgoDialog(parent, xfer, first_, resources_) != 1) return false;

    // The dialog may have filled a field to its last byte, so the texts are terminated again
    // before they are read as strings.
    xfer.Name[sizeof xfer.Name - 1] = '\0';
    xfer.Description[sizeof xfer.Description - 1] = '\0';
    xfer.Weights[sizeof xfer.Weights - 1] = '\0';
    setName(*record, xfer.Name);
    record->Description = xfer.Description;
    record->Modulus = xfer.Modulus;
    unsigned values[kMaxWeights];
    ParseWeightList(xfer.Weights, values, kMaxWeights);
    // The parsed weights are unsigned and are capped before the cast: 3000000000 becomes
    // 2147483647, where a plain cast would give a negative weight.
    for (int i = 0; i < kMaxWeights; ++i)
        record->Weights[i] = int32_t(std::min<unsigned>(values[i], std::numeric_limits<int32_t>::max()));
    record->Products = xfer.Products == 1;
    record->Complements = xfer.Complements == 1;
    record->OneDigit = xfer.OneDigit == 1;
    return true;
}

// Returns the position the dialog leaves behind, or -1 when it was not confirmed. The dialog gets
// this object itself, so it can change the list while it is open.
int TAlgo::Manipulate(TWindow* parent, int selected) {
    TAlgoDialogProvider* provider = g_dialogProvider;
    if (!provider) return -1;
    int position = selected;
    return provider->ExecuteAlgosDialog(parent, *this, &position, defFile_, resources_) == 1 ? position : -1;
}

void TAlgo::SetDialogProvider(TAlgoDialogProvider* provider) { g_dialogProvider = provider; }

TAlgoDialogProvider* TAlgo::GetDialogProvider() { return g_dialogProvider; }

void TAlgo::Problem(std::string text) {
    // The fixed "%s" keeps a percent sign in a file's text from being read as a format. Logging
    // comes before the move, which gives the text away.
    qCWarning(platform::SuiteLog, "%s", text.c_str());
    problems_.push_back(std::move(text));
}

bool TAlgo::ReadDefFile() {
    // Frees the old records, so pointers from GetStruct must not be kept across a read.
    Reset();
    problems_.clear();
    // Before Setup there is no file: the built-ins in their current state.
    std::unique_ptr<platform::ProfileSession> session;
    if (!defFile_.empty()) session = std::make_unique<platform::ProfileSession>(defFile_);

    int n = 0;
    if (session) {
        // User sections are numbered from 0 without gaps, and the first one lacking a name ends
        // the reading. With ALGO0, ALGO1 and ALGO3 in the file, two are read, n stays at 2 and
        // ALGO3 is reported as lying behind the gap.
        for (;; ++n) {
            const std::string name = readString(defFile_, sectionName(n), "Name", "", 80);
            if (name.empty()) break;
            ReadUserAlgorithm(n, name);
        }
        ReportSectionsAfterGap(n);
    }
    for (size_t i = 0; i < kBuiltins.size(); ++i) {
        // A built-in without an entry in the file falls back to the table's default, not to its
        // current flag.
        if (session)
            builtinEnabled_[i] =
                GetPrivateProfileInt(kBuiltins[i].name, "enabled", kBuiltins[i].enabledByDefault, defFile_.c_str()) != 0;
        if (builtinEnabled_[i]) Append(makeBuiltin(kBuiltins[i]));
    }
    return true;
}

// Odd values do not reject an algorithm: each is reported through Problem, replaced by what could
// be read, and the record still joins the list. Leaving one out would shift the ids of those after
// it.
void TAlgo::ReadUserAlgorithm(int n, const std::string& name) {
    const std::string section = sectionName(n);
    const std::string where = "algo.def [" + section + "]: ";
    auto* record = new tagAlgoStr;

    setName(*record, name);
    if (name.size() > size_t(kMaxNameLength))
        Problem(where + "the name \"" + name + "\" is longer than 31 characters; it is cut to \"" + record->Name + "\".");

    // As long as the editor lets it be, so that a rewrite loses none of it.
    record->Description = readString(defFile_, section, "Description", "", sizeof(TAlgoXfer::Description));

    const std::string modulus = readString(defFile_, section, "Modulus", "", 80);
    // Parsed once as a 32-bit number and once more widely; a difference between the two shows that
    // the value did not fit.
    record->Modulus = platform::ParseInt32(modulus);
    if (platform::ParseInteger(modulus) != record->Modulus)
        Problem(where + "the modulus " + modulus + " is beyond the 32-bit range; it is cut to " +
                std::to_string(record->Modulus) + ".");
    if (record->Modulus <= 0)
        Problem(where + "the modulus \"" + modulus + "\" is not above 0, so the algorithm counts as predefined: it "
                "cannot be edited and is left out when the file is written again.");

    const std::string weights = readString(defFile_, section, "Weights", "", 1024);
    const WeightsValue read = ReadWeightsValue(weights, record->Weights, kMaxWeights);
    if (read.stoppedEarly)
        Problem(where + "the weights \"" + weights + "\" hold a character other than digits, commas and blanks; only "
                "the weights before it are taken.");
    if (read.tooMany) Problem(where + "more than 32 weights; the first 32 are taken.");
    if (read.clamped) Problem(where + "a weight beyond the 32-bit range is cut to 2147483647.");

    // Only the "on" word, in upper or lower case, sets the flag. "Product" for Sum therefore reads
    // as Digits and is reported, while an empty value is off without a message. The fallback
    // applies to a missing key, so a missing OneDigit is on.
    auto flag = [&](const char* key, const char* fallback, const char* on, const char* off) {
        const std::string value = readString(defFile_, section, key, fallback, 80);
        if (!value.empty() && !equalNoCase(value, on) && !equalNoCase(value, off))
            Problem(where + key + " \"" + value + "\" is neither " + on + " nor " + off + "; it reads as " + off + ".");
        return equalNoCase(value, on);
    };
    record->Products = flag("Sum", "", "Products", "Digits");
    record->Complements = flag("Complements", "", "ON", "OFF");
    record->OneDigit = flag("OneDigit", "On", "ON", "OFF");
    Append(record);
}

void TAlgo::ReportSectionsAfterGap(int end) {
    for (const std::string& section : platform::ProfileSections(defFile_)) {
        // Skips a bare "ALGO", and the digits test below skips names such as "ALGORITHM", which
        // merely begin the same way.
        if (section.size() <= 4 || !equalNoCase(section.substr(0, 4), "ALGO")) continue;
        const std::string digits = section.substr(4);
        if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
        if (platform::ParseInteger(digits) > end)
            Problem("algo.def [" + section + "]: follows the gap at [" + sectionName(end) +
                    "] and is not read; the next rewrite drops it.");
    }
}

bool TAlgo::WriteDefFile() {
    if (defFile_.empty()) return false;
    const char* file = defFile_.c_str();
    // The whole file is rebuilt in memory and replaces the old one in one rename.
    platform::ProfileSession session(defFile_);
    // A null key removes the whole section. Everything in the file goes, so sections other than
    // those written below do not survive a rewrite.
    for (const std::string& section : platform::ProfileSections(defFile_))
        WritePrivateProfileString(section.c_str(), nullptr, nullptr, file);

    WritePrivateProfileString("Version", "Ver", "1.1", file);
    int n = 0;
    for (const tagAlgoStr* r = first_; r; r = r->Next) {
        // Built-ins are stored by their flags below and plug-ins come from their libraries, so
        // only records with a modulus above 0 are written. The number advances only for these,
        // which keeps the sections free of the gaps that would end a later read.
        if (r->Modulus <= 0) continue;
        const std::string section = sectionName(n++);
        const char* s = section.c_str();
        WritePrivateProfileString(s, "Name", r->Name, file);
        WritePrivateProfileString(s, "Description", r->Description.c_str(), file);
        WritePrivateProfileString(s, "Modulus", std::to_string(r->Modulus).c_str(), file);
        WritePrivateProfileString(s, "Weights", FormatWeights(r->Weights, kMaxWeights).c_str(), file);
        WritePrivateProfileString(s, "Sum", r->Products ? "Products" : "Digits", file);
        WritePrivateProfileString(s, "Complements", r->Complements ? "ON" : "OFF", file);
        WritePrivateProfileString(s, "OneDigit", r->OneDigit ? "ON" : "OFF", file);
    }
    for (size_t i = 0; i < kBuiltins.size(); ++i)
        WritePrivateProfileString(kBuiltins[i].name, "enabled", builtinEnabled_[i] ? "1" : "0", file);
    return session.Flush();
}

void TAlgo::LoadPlugins() {
    for (const std::string& path : RegisteredPluginFiles()) {
        // RTLD_NOW makes a library with unresolved functions fail here rather than during a
        // calculation; RTLD_LOCAL keeps the equally named functions of several plug-ins apart.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qCWarning(platform::SuiteLog, "Check-digit plug-in %s is not loaded: %s", path.c_str(), dlerror());
            continue;
        }
        auto introduce = reinterpret_cast<IntroduceCheckDigitsProc>(dlsym(library, kIntroduceCheckDigits));
        if (!introduce) {
            qCWarning(platform::SuiteLog, "Check-digit plug-in %s has no %s.", path.c_str(), kIntroduceCheckDigits);
            dlclose(library);
            continue;
        }
        char names[256] = {};
        int count = 0;
        // The plug-in is told of 255 bytes out of 256, and the last one is set to zero afterwards,
        // so the names end inside the buffer.
        introduce(names, 255, &count);
        names[sizeof names - 1] = '\0';
        // The growth of modules_ shows whether the library supplied a name. If not, it is closed
        // at once; otherwise it must stay open, because CalcPlugin looks up its function through
        // the handle.
        const size_t before = modules_.size();
        WriteModules(names, library, count);
        if (modules_.size() == before)
            dlclose(library);
        else
            libraries_.push_back(library);
    }
}

void TAlgo::WriteModules(const char* names, void* library, int count) {
    if (!names) return;
    std::string_view rest(names);
    // The index also counts empty names, since it is the number the plug-in expects back in
    // CalcPlugin. "A;;B" with a count of 3 gives A index 0 and B index 2. Entries go in at the
    // front, so B comes before A and later libraries before earlier ones. Reading ends at the
    // count or at the last name, whichever comes first.
    for (int index = 0; index < count; ++index) {
        const size_t end = rest.find(';');
        const std::string_view name = rest.substr(0, end);
        if (!name.empty())
            modules_.insert(modules_.begin(), {std::string(name.substr(0, kMaxNameLength)), library, index});
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

// The records carry just a name and the plug-in marker; the rest is looked up by that name in
// CalcPlugin. A second call without a Reset in between would list each plug-in algorithm twice.
void TAlgo::AddExternalModulesToInternal() {
    for (const TAlgoModuleEntry& entry : modules_) {
        auto* record = new tagAlgoStr;
        setName(*record, entry.Name);
        record->Modulus = kPluginAlgorithm;
        Append(record);
    }
}
