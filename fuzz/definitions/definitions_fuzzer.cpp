// Reads outside bytes as each definition file of the system folder (PICTURES.DEF,
// FORMATS.DEF, XHELPS.DEF, EURO.DEF, APPI.DEF) as the settings load interprets it, then
// puts what was read to use: the predefined pictures format a value, the character
// formats make a sample and take a value, the currencies convert, the identifiers are
// looked up. A damaged entry must be left out, never read past or crash on.
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/TDeskTop.h"
#include "input_file.h"
#include "services/TVordProfile.h"
#include "platform/TXOwl.h"
#include "platform/paths.h"
#include "variables/TAppID.h"
#include "variables/TDefPicture.h"
#include "variables/TDefinitionFileReader.h"
#include "variables/TEuroCurrency.h"
#include "variables/TFormat.h"
#include "variables/TPicture.h"

namespace {

void WriteInput(const char* name, const uint8_t* data, size_t size) {
    WriteInputFile(platform::JoinPath(InputFolder(), name), data, size);
}

void UseWhatWasRead() {
    for (const TDefPicture& defined : DefaultPictures()) {
        auto picture = TPicture::Create(defined.PictureType);
        if (!picture) continue;
        picture->SetText(defined.Picture);
        std::string out;
        picture->Format("20240229", out, nullptr);
        picture->GetSampleText(out);
    }
    for (const TFormat* format : ApplicationFormats()) {
        std::string sample;
        format->MakeSample(sample, 12, 2);
    }
    for (const TEuroCurrency& currency : Currencies()) currency.FromBase(currency.ToBase(100.0));
    FindAppIdByText("01");
    FindAppIdByText("8003");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QTemporaryDir settings;
    setenv("BRIMVALE_SETTINGS_DIR", settings.path().toUtf8().constData(), 1);
    DeskTop().SystemDir = InputFolder();
    // The object defaults are of this program's version, so the reader keeps its files.
    const int32_t version = TDefinitionFileReader::ObjectDefaultsVersion;
    WriteInput("DEFVER.DV", reinterpret_cast<const uint8_t*>(&version), sizeof version);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {"PICTURES.DEF", "FORMATS.DEF", "XHELPS.DEF", "EURO.DEF", "APPI.DEF"})
        WriteInput(name, data, size);
    ReleaseProfileCache();
    TDefinitionFileReader reader;
    try {
        reader.ReadPictures(DeskTop());
        reader.ReadDefinitions(DeskTop());
    } catch (const TXOwl&) {
        // A definition file that is no text, or a FORMATS.DEF without a format, refuses
        // the start, naming the file; what was read before it is still taken apart below.
    }
    LoadAppIDs(platform::JoinPath(InputFolder(), "APPI.DEF"));
    UseWhatWasRead();
    FreeAppIDs();
    ClearApplicationFormats();
    return 0;
}
