// The font enumeration of a printer and the text bar's collection of its entries: a
// face per character set with its script name, find mode, and the own driver's say
// over its device fonts.
#include "workspace/TFontEnumer.h"

#include "LabelTestSupport.h"

#include "printing/own_driver_records.h"
#include "platform/RecordingDriver.h"
#include "platform/font_enumeration.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds the record an enumeration hands to its callback, with the script name that belongs to the
// set. The face must fit lfFaceName together with its closing zero.
ENUMLOGFONTEX font(const char* face, int charSet) {
    ENUMLOGFONTEX f;
    std::strcpy(f.elfLogFont.lfFaceName, face);
    f.elfLogFont.lfCharSet = uint8_t(charSet);
    std::strcpy(f.elfScript, platform::CharSetScriptName(charSet).c_str());
    return f;
}

// Calls the callback as the enumeration does: the collector travels as an integer in the last
// parameter, and the result says whether to go on (1) or stop (0).
int give(TFontEnumer& enumer, const ENUMLOGFONTEX& f, int type) {
    TEXTMETRIC metrics;
    return FontFamilyEnumer(&f, &metrics, type, reinterpret_cast<intptr_t>(&enumer));
}

TEST(FontEnumer, AFaceInSeveralSetsGetsItsScriptInEveryEntry) {
    TFontEnumer enumer(nullptr, false);
    give(enumer, font("Arial", 0), TRUETYPE_FONTTYPE);
    give(enumer, font("Arial", 204), TRUETYPE_FONTTYPE);
    give(enumer, font("Arial", 161), TRUETYPE_FONTTYPE);
    give(enumer, font("Courier", 0), RASTER_FONTTYPE);
    // Courier stays a single entry without a script: the Macintosh set is skipped and the second
    // offer of set 0 is a duplicate.
    give(enumer, font("Courier", MAC_CHARSET), RASTER_FONTTYPE);
    give(enumer, font("Courier", 0), RASTER_FONTTYPE);
    const std::vector<std::string> names = {"Arial (Western)", "Arial (Cyrillic)", "Arial (Greek)", "Courier"};
    EXPECT_EQ(enumer.Names, names);
    // A value holds the character set in its low byte, the length of the bare face name in the
    // next and the font type from bit 16 up. "Arial (Cyrillic)" gives 204, 5 and 4; a name without
    // a script, such as Courier, has length 0.
    const std::vector<uint32_t> values = {0u | 5u << 8 | 4u << 16, 204u | 5u << 8 | 4u << 16,
                                          161u | 5u << 8 | 4u << 16, 0u | 1u << 16};
    EXPECT_EQ(enumer.Values, values);
}

TEST(FontEnumer, FindModeKeepsTheFirstFontAndStops) {
    TFontEnumer finder(nullptr, true);
    EXPECT_EQ(give(finder, font("Times", MAC_CHARSET), TRUETYPE_FONTTYPE), 1) << "Macintosh fonts are skipped";
    // The first font that is not skipped is kept and 0 ends the enumeration; find mode adds
    // nothing to Names.
    EXPECT_EQ(give(finder, font("Times", 238), TRUETYPE_FONTTYPE), 0);
    EXPECT_TRUE(finder.Found);
    EXPECT_STREQ(finder.FoundFont.lfFaceName, "Times");
    EXPECT_EQ(finder.FoundFont.lfCharSet, 238);
    EXPECT_TRUE(finder.Names.empty());
}

TEST(FontEnumeration, ThePrintersFamiliesComeOncePerSetTheyCover) {
    TFontEnumer enumer(nullptr, false);
    LOGFONT all;
    // The default character set with no face name asks for all families in all their sets.
    all.lfCharSet = DEFAULT_CHARSET;
    platform::EnumFontFamiliesEx(all, FontFamilyEnumer, reinterpret_cast<intptr_t>(&enumer),
                                 {{"PRINTER 10", {{10, 20}, {12, 24}}}, {"PRINTER SCALE", {}}});
    // The result is wider than the stored values, so -1 for a missing name cannot equal one of
    // them.
    const auto value = [&enumer](const std::string& name) -> int64_t {
        const auto it = std::find(enumer.Names.begin(), enumer.Names.end(), name);
        return it == enumer.Names.end() ? -1 : int64_t(enumer.Values[size_t(it - enumer.Names.begin())]);
    };
    EXPECT_EQ(value("Liberation Sans (Western)"), 0 | 15 << 8 | 4 << 16);
    EXPECT_EQ(value("Liberation Sans (Central European)"), 238 | 15 << 8 | 4 << 16);
    EXPECT_EQ(value("Liberation Sans (Cyrillic)"), 204 | 15 << 8 | 4 << 16);
    EXPECT_EQ(value("DejaVu Sans (Arabic)"), 178 | 11 << 8 | 4 << 16);
    // Type 3 joins the raster bit (1) and the device bit (2), because this font lists sizes;
    // PRINTER SCALE lists none and has the device bit alone.
    EXPECT_EQ(value("PRINTER 10"), 0 | 3 << 16) << "a device font of fixed sizes";
    EXPECT_EQ(value("PRINTER SCALE"), 0 | 2 << 16);

    // A face and a set pick that font only.
    TFontEnumer finder(nullptr, true);
    LOGFONT wanted;
    std::strcpy(wanted.lfFaceName, "Liberation Serif");
    wanted.lfCharSet = 204;
    platform::EnumFontFamiliesEx(wanted, FontFamilyEnumer, reinterpret_cast<intptr_t>(&finder));
    ASSERT_TRUE(finder.Found);
    EXPECT_STREQ(finder.FoundFont.lfFaceName, "Liberation Serif");
    EXPECT_EQ(finder.FoundFont.lfCharSet, 204);
    TFontEnumer none(nullptr, true);
    std::strcpy(wanted.lfFaceName, "No Such Face");
    platform::EnumFontFamiliesEx(wanted, FontFamilyEnumer, reinterpret_cast<intptr_t>(&none));
    EXPECT_FALSE(none.Found);
}

class OwnDriverFonts : public LabelTest {};

// Each row gives the driver's raw version, the length of the query record it expects, the offset
// of the word that must be -1 and the offsets of words that must be zero.
TEST_F(OwnDriverFonts, TheDriverIsAskedByARecordOfItsVersionAndMayHideADeviceFont) {
    struct Case {
        int16_t rawVersion;
        size_t length, minusOneAt;
        std::vector<size_t> zeroWords;
    } cases[] = {{2, 26, 20, {}}, {3, 68, 20, {28, 45}}, {505, 128, 68, {76, 93, 120, 122, 124, 126}}};
    for (const Case& c : cases) {
        auto label = MakeLabel();
        auto driver = InstallOwnDriver(*label, c.rawVersion);
        // Forgets what installing the driver recorded, so the queries counted below come from the
        // enumeration.
        driver->ClearRecords();
        driver->AnswerWith([](const platform::RecordingDriver::Record& request)
                               -> std::optional<platform::RecordingDriver::Reply> {
            // Other requests get no answer from here. The length check comes first because the
            // name comparison reads bytes 4 to 9 of the data.
            if (request.subCode != sdFontQuery || request.data.size() < 10) return std::nullopt;
            const bool hidden = std::memcmp(request.data.data() + 4, "HIDDEN", 6) == 0;
            // A result of -1 hides the font from the list, 0 lets it in.
            return platform::RecordingDriver::Reply{1, int16_t(hidden ? -1 : 0), {}};
        });
        TFontEnumer enumer(&label->GetVisor(), false);
        ENUMLOGFONTEX shown = font("SHOWN FONT LONGER THAN SIXTEEN", 0);
        // The hidden font goes first, so queries[1] further down is the record for the shown one.
        give(enumer, font("HIDDEN", 0), DEVICE_FONTTYPE);
        give(enumer, shown, DEVICE_FONTTYPE);
        give(enumer, font("Outline", 0), TRUETYPE_FONTTYPE);
        EXPECT_EQ(enumer.Names, (std::vector<std::string>{"SHOWN FONT LONGER THAN SIXTEEN", "Outline"}))
            << c.rawVersion;
        const std::vector<platform::RecordingDriver::Record> queries = driver->RecordsOf(sdFontQuery);
        ASSERT_EQ(queries.size(), 2u) << "only device fonts are offered";
        const std::vector<uint8_t>& record = queries[1].data;
        ASSERT_EQ(record.size(), c.length);
        // The record opens with its own length, low byte first.
        EXPECT_EQ(record[0] | record[1] << 8, int(c.length));
        // The name field starts at byte 4 and takes 32 bytes in the longest record, 16 in the
        // others. The 30-character name is therefore cut to "SHOWN FONT LONGE" in 16 bytes and
        // padded with two zeros in 32.
        const size_t field = c.length == 128 ? 32 : 16;
        std::string expected = std::string("SHOWN FONT LONGER THAN SIXTEEN").substr(0, field);
        expected.resize(field, '\0');
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 4), field), expected);
        EXPECT_EQ(int16_t(record[c.minusOneAt] | record[c.minusOneAt + 1] << 8), -1);
        for (size_t at : c.zeroWords) EXPECT_EQ(record[at] | record[at + 1], 0) << at;
    }
}

}  // namespace
