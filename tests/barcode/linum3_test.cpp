// The exported interface: initialisation and language, return codes, pre-encoded
// content, sizing, resizing, painting and the size check.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TEanBarcode.h"
#include "barcode/barcode_def.h"
#include "barcode/language_texts.h"
#include "platform/TDC.h"
#include "platform/TModule.h"
#include "platform/paths.h"

#include "TestSupport.h"

#include <QPicture>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace engine_test;

TEST(Linum3, EveryCallBeforeInitialisation) {
    ASSERT_EQ(GetVordBarServer(), nullptr);
    TDeviceScale device = Dpi(300);
    TBarcodeData data = TBarcodeData();
    TAxisData x(true), y(false);
    int size[2];
    const TSize newSize(1000, 1000);
    const TRect bounds(0, 0, 1000, 1000);
    QImage image(10, 10, QImage::Format_RGB32);
    TDC dc(image);
    HMETAFILE picture = nullptr;
    TBarcodeLimits limits;
    std::string property = "x";
    EXPECT_EQ(bsVordDefaults(&device, &data, 0), 20);
    EXPECT_EQ(bsVordDefineBarcode(&device, nullptr, &data, nullptr, 0, nullptr), 20);
    EXPECT_EQ(bsVordStartPrinterCache(nullptr), 20);
    EXPECT_EQ(bsVordEndPrinterCache(), 20);
    EXPECT_EQ(bsVordProcessBarcode(&device, nullptr, &data, "1", 1, &x, &y, size, 0), 20);
    EXPECT_EQ(bsVordResizeBarcode(&device, &data, &newSize, 0), 20);
    EXPECT_EQ(bsVordPaint(&device, &dc, &bounds, nullptr, &data, "1", 1, 0), 20);
    EXPECT_EQ(bsWinPaint(&device, 0, &picture, size, &data, "1", 1, 0), 20);
    EXPECT_EQ(bsVordLoad(nullptr, &data, 0), 20);
    EXPECT_EQ(bsVordSave(nullptr, &data, 0), 20);
    EXPECT_EQ(bsBarcodeStandard(&device, &data, "1", 1, &limits), 20);
    EXPECT_EQ(bsVordEnumFormats(nullptr), 0);
    EXPECT_EQ(*bsGetBarcodeProperty(&property, &data, "IsStructured"), "");
    EXPECT_EQ(bsWinInit(), 0);
    EXPECT_EQ(bsWinUnload(), 0);
    EXPECT_EQ(bsVordUnload(), 0);
    EXPECT_EQ(WEP(0), 1);
}

TEST(Linum3, LanguageModules) {
    struct Case {
        int language;
        const char* module;
    };
    // The engine's own module is the English module built in: the same texts and templates.
    for (const Case& c : {Case{0, "LINUM.DLL"}, Case{27, "LINUM.DLL"}, Case{1, "LXM3_ENG.DLL"}, Case{4, "LINUM.DLL"}}) {
        ASSERT_EQ(bsVordInit(c.language, platform::ProgramFolder().c_str(), nullptr, 0), 0);
        EXPECT_EQ(GetVordBarServer()->GetModuleName(), c.module) << c.language;
        std::string name;
        GetVordBarServer()->GetBarcodeName(1, name);
        EXPECT_EQ(name, "Ean-13");
        EXPECT_EQ(GetVordBarServer()->LoadString(1120), "Codabar");
        EXPECT_EQ(GetVordBarServer()->LoadString(1999), "Unknown string 1999.");
        // The range messages of the number edits on the engine's pages.
        EXPECT_EQ(GetVordBarServer()->LoadString(32522), "Value is not in the range %ld to %ld.");
        EXPECT_EQ(GetVordBarServer()->LoadString(32524), "Value is not in the range %g to %g.");
        for (TResId page : {TResId(501), TResId("IDSEC_GENERAL"), TResId("IDSEC_2DPHARMACODE"), TResId("IDSEC_LAETUS")})
            EXPECT_NE(GetVordBarServer()->GetModule().FindTemplate(page), nullptr) << page.Key();
        // A second initialisation keeps the first language.
        ASSERT_EQ(bsVordInit(c.language == 1 ? 0 : 1, "", nullptr, 0), 0);
        EXPECT_EQ(GetVordBarServer()->GetModuleName(), c.module);
        bsVordUnload();
    }
}

TEST(Linum3, LanguageModuleTablesLieBesideTheDesigners) {
    EXPECT_EQ(LanguageModulePath("/opt/suite", "LXM3_GER.DLL"), "/opt/suite/resources/lang/LXM3_GER.txt");
    for (const char* name : {"LINUM.DLL", "LXM3_.DLL", "LXM3_ENG.txt", ""})
        EXPECT_EQ(LanguageModulePath("/opt/suite", name), "") << name;
}

TEST(Linum3, BarcodeDefLimits) {
    testing_support::TempDir dir;
    std::ofstream(dir.file("BARCODE.DEF")) << "[13]\nDefined=0\nMinX=500\n[1]\nDefined=1\nMinX=2719\nMaxX=6798\n";
    TBarcodeLimits limits[BarcodeSlotCount];
    ReadBarcodeDef(BarcodeDefPath(dir.path()), limits);
    EXPECT_EQ(limits[13].Defined, 0);
    EXPECT_EQ(+limits[13].MinX, 0);
    EXPECT_EQ(limits[1].Defined, 1);
    EXPECT_EQ(+limits[1].MinX, 2719);
    EXPECT_EQ(+limits[1].MaxY, 0);
    EXPECT_EQ(+limits[46].Slot, 46);
    ReadBarcodeDef(BarcodeDefPath(dir.file("missing")), limits);
    EXPECT_EQ(limits[1].Defined, 0);
}

class Linum3Engine : public EngineTest {};

TEST_F(Linum3Engine, TypesWithoutAClass) {
    for (int type : {12, 40}) {
        TBarcodeData data;
        data.BarID = type;
        EXPECT_EQ(GetVordBarServer()->CreateFromData(data), nullptr);
        EXPECT_FALSE(TBarServer::IsKnownType(type));
        std::string name;
        GetVordBarServer()->GetBarcodeName(type, name);
        EXPECT_EQ(name, "Unknown barcode");
        // The designer's contract: no object, 21.
        EXPECT_EQ(Process(data, "123", Dpi(300)).code, 21) << type;
        TBarcodeLimits limits;
        limits.Defined = 1;
        EXPECT_EQ(bsBarcodeStandard(&*std::make_unique<TDeviceScale>(Dpi(300)), &data, "1", 1, &limits), 0);
        EXPECT_EQ(limits.Defined, 0) << "cleared";
    }
}

TEST_F(Linum3Engine, NullBarcodeBecomesAnEan13) {
    TBarcodeData data;
    const Processed p = Process(data, "978030640615", Dpi(300));
    ASSERT_EQ(p.code, 0);
    EXPECT_EQ(+data.BarID, 1);
    EXPECT_EQ(data.GetBarcodeName(), "Ean-13");
    EXPECT_EQ(+data.nDataLen, 12);
    EXPECT_EQ(data.HasCheckDigit, 1);
    EXPECT_EQ(data.CheckDigitComputed, 1);
    EXPECT_EQ(data.HandleMask, 255);
    EXPECT_EQ(data.RotateFlag, 7);
    EXPECT_EQ(+data.Version, 8u);
}

TEST_F(Linum3Engine, ProcessReportsTheSymbologysCode) {
    struct Case {
        int type;
        const char* text;
        int code;
    };
    for (const Case& c : {Case{1, "97803064061", 22}, Case{1, "9780306406158", 23}, Case{1, "97803064061X", 24},
                          Case{5, "", 24}, Case{36, "01234567890127", 23}, Case{17, "1234", 22},
                          Case{1, "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9", 24}}) {
        TBarcodeData data = Record(c.type);
        EXPECT_EQ(Process(data, c.text, Dpi(300)).code, c.code) << c.type << " " << c.text;
    }
}

TEST_F(Linum3Engine, SizesInWholeDotsAndAxisChoices) {
    TBarcodeData data = Record(1);
    TDeviceScale device = Dpi(300);
    const Processed p = Process(data, "978030640615", device);
    ASSERT_EQ(p.code, 0);
    // 103 modules of 4 dots, and the bars with the eight-module text line.
    EXPECT_EQ(device.LabelToDevice(p.size.cx, true), 412);
    EXPECT_EQ(+p.x.StepUnit, 103);
    EXPECT_EQ(+p.y.StepUnit, 18 * 4);
    EXPECT_EQ(p.x.GetValues(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(+p.y.MultipleCount, 0);

    TBarcodeData quiet = Record(1);
    quiet.QuietZone = 1;
    EXPECT_EQ(Process(quiet, "978030640615", device).x.StepUnit, 103 + 20);
    TBarcodeData upce = Record(4);
    upce.QuietZone = 1;
    EXPECT_EQ(Process(upce, "042100", device).x.StepUnit, 67 + 20);
}

TEST_F(Linum3Engine, PreEncodedContentGoesOnlyToAPrinterThatDrawsIt) {
    const std::string escaped = std::string("\x1b\x1b#") + "B1234XYZ";
    for (const std::string& content : {escaped, std::string("#!#ANYTHING")}) {
        TBarcodeData drawnByPrinter = Record(1);
        drawnByPrinter.PrnDoIt = 1;
        EXPECT_EQ(Process(drawnByPrinter, content, Dpi(300)).code, 0) << "not validated";

        TBarcodeData graphics = Record(1);
        graphics.PrnDoIt = 0;
        EXPECT_EQ(Process(graphics, content, Dpi(300)).code, 24);
        TBarcodeData forced = Record(1);
        forced.PrnDoIt = 1;
        forced.ForceGraphicsPrint = 1;
        EXPECT_EQ(Process(forced, content, Dpi(300)).code, 24);
    }
}

TEST_F(Linum3Engine, NativeBlockStaysWithoutACachedPrinter) {
    TBarcodeData data = Record(1);
    data.NativeBlock = GlobalAlloc(GHND, 9);
    const HGLOBAL native = data.NativeBlock;
    ASSERT_EQ(Process(data, "978030640615", Dpi(300)).code, 0);
    EXPECT_EQ(+data.NativeBlock, native);
}

TEST_F(Linum3Engine, InputFormats) {
    EXPECT_EQ(bsVordEnumFormats(nullptr), 6);
    TBarcodeInputFormat formats[6];
    // Every format, in this order: an enumeration that fills none is a failure.
    ASSERT_EQ(bsVordEnumFormats(formats), 6);
    const int order[6] = {2001, 2003, 2004, 2005, 2007, 2006};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(+formats[i].FormatId, order[i]);
        EXPECT_EQ(+formats[i].Size, 52);
    }
}

TEST_F(Linum3Engine, StandardSizes) {
    TDeviceScale device = Dpi(300);
    TBarcodeData data = Record(1);
    ASSERT_EQ(Process(data, "978030640615", device).code, 0);
    TBarcodeLimits limits;
    EXPECT_EQ(bsBarcodeStandard(&device, &data, "978030640615", 12, &limits), 0);
    EXPECT_EQ(limits.Defined, 1);
    EXPECT_EQ(+limits.Slot, 1);
    // One-dot modules are below 80 % of the nominal size, twelve-dot ones above 200 %.
    for (auto [modules, expected] : {std::pair{1, 1}, std::pair{12, 2}}) {
        TBarcodeData sized = data;
        auto object = GetVordBarServer()->CreateFromData(sized);
        object->SetDevice(device);
        TSize target(object->GetWidth() * modules / 4, object->GetHeight());
        object->Scale(device, target);
        object->ToBarcodeData(sized);
        EXPECT_EQ(bsBarcodeStandard(&device, &sized, "978030640615", 12, &limits), expected) << modules;
    }
}

TEST_F(Linum3Engine, ResizeFitsTheModuleWidth) {
    TDeviceScale device = Dpi(300);
    TBarcodeData data = Record(1);
    const Processed p = Process(data, "978030640615", device);
    const TSize twice(p.size.cx * 2, p.size.cy);
    ASSERT_EQ(bsVordResizeBarcode(&device, &data, &twice, 0), 0);
    TEanBarcode object(data);
    object.ReadData(data);
    EXPECT_EQ(object.GetModuleWidth(), 8);
    TBarcodeData none;
    none.BarID = 40;
    EXPECT_EQ(bsVordResizeBarcode(&device, &none, &twice, 0), 21);
}

TEST_F(Linum3Engine, PaintRefusesWhatItCannotDraw) {
    TDeviceScale device = Dpi(300);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDC dc(image);
    const TRect bounds(0, 0, 800, 800);
    TBarcodeData null;
    EXPECT_EQ(bsVordPaint(&device, &dc, &bounds, nullptr, &null, "978030640615", 12, 0), 21);
    TBarcodeData data = Record(1);
    EXPECT_EQ(bsVordPaint(&device, &dc, &bounds, nullptr, &data, "97803064061X", 12, 0), 24);
    EXPECT_EQ(image.pixelColor(50, 50), Qt::white) << "nothing drawn";
}

TEST_F(Linum3Engine, MirroredPaint) {
    const std::string text = "978030640615";
    TBarcodeData plain = Record(1);
    plain.nHumanPos = 0;
    const QImage normal = Render(plain, text, 300, 0);
    TBarcodeData mirrored = Record(1);
    mirrored.nHumanPos = 0;
    mirrored.HorMirror = 1;
    const QImage flipped = Render(mirrored, text, 300, 0);
    ASSERT_FALSE(normal.isNull());
    EXPECT_EQ(flipped, normal.mirrored(true, false));
    mirrored.HorMirror = 0;
    mirrored.VerMirror = 1;
    EXPECT_EQ(Render(mirrored, text, 300, 0), normal.mirrored(false, true));
}

TEST_F(Linum3Engine, RecordedDrawing) {
    TDeviceScale device = Dpi(300);
    TBarcodeData data = Record(5);
    ASSERT_EQ(Process(data, "12345670", device).code, 0);
    HMETAFILE picture = nullptr;
    int size[2] = {0, 0};
    ASSERT_EQ(bsWinPaint(&device, 0, &picture, size, &data, "12345670", 8, 0), 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->boundingRect().size(), QSize(size[0], size[1]));
    EXPECT_GT(size[0], 0);
    delete picture;
    EXPECT_EQ(bsWinPaint(&device, 0, &picture, size, &data, "1234X", 5, 0), 24);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(size[0], 0);
}

TEST_F(Linum3Engine, PropertyDialogWaits) {
    TDeviceScale device = Dpi(300);
    TBarcodeData data = Record(1);
    bool preview = true;
    EXPECT_EQ(bsVordDefineBarcode(&device, nullptr, &data, nullptr, 0, &preview), -1);
    std::string property;
    EXPECT_EQ(*bsGetBarcodeProperty(&property, &data, "IsStructured"), "");
}

}  // namespace

namespace {

using namespace engine_test;

// The quiet zone a symbol needs beyond what it draws, in its own modules: ten narrow bars at
// the ends of a linear symbol unless it draws them (or a bearer frame holds them), the
// standard's modules all round a matrix symbol.
TEST_F(Linum3Engine, EverySymbologyGivesTheQuietZoneItNeeds) {
    struct Case {
        int typeId;
        const char* value;
        bool drawsZone;
        int across, along;  // modules; 0, 0: none
    };
    const Case cases[] = {
        {11, "AB", false, 10, 0},          {11, "AB", true, 0, 0},          {6, "AB", false, 10, 0},
        {1, "590123412345", false, 10, 0}, {1, "590123412345", true, 0, 0}, {36, "1234567890123", false, 0, 0},
        {28, "AB", false, 4, 4},           {24, "AB", false, 1, 1},         {22, "AB", false, 2, 2},
        {27, "AB", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.typeId) + (c.drawsZone ? " drawing its zone" : ""));
        TBarcodeData data = Record(c.typeId);
        data.QuietZone = c.drawsZone;
        ASSERT_EQ(Process(data, c.value, Dpi(300)).code, 0);
        std::string module, zone;
        bsGetBarcodeProperty(&module, &data, ModuleWidthProperty);
        bsGetBarcodeProperty(&zone, &data, QuietZoneProperty);
        const int m = std::atoi(module.c_str());
        ASSERT_GT(m, 0);
        EXPECT_EQ(zone, c.across || c.along ? std::to_string(c.across * m) + " " + std::to_string(c.along * m) : "");
    }
}

}  // namespace
