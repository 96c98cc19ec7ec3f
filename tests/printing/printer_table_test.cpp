/*
 * Exercises the printer table through its free functions: the choice of default printer, look-ups
 * by name, filling a combo box, and the message box wrapper. The fixture sets the table up before
 * a test and clears it afterwards, and tests append rows straight into the array that the
 * functions read. The default is the marked row, or else the row that the "windows" profile
 * section names, so those tests write that profile entry first.
 */
#include "printing/printer_table.h"

#include "platform/message_service.h"
#include "platform/profile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>

namespace {

class PrinterTableTest : public ::testing::Test {
protected:
    void SetUp() override { InitPrinterTable(); }
    void TearDown() override { ExitPrinterTable(); }

    // Writes at the old count and raises it in the same expression, so the first call fills index
    // 0 and the next index 1; tests address rows by that order.
    void Add(const char* name, const char* port, bool isDefault = false) {
        TCXPrinterInfo& entry = PrinterTable()[PrinterTableCount()++];
        entry.PrinterName = name;
        entry.DriverName = "CUPS";
        entry.PortName = port;
        entry.IsDefault = isDefault ? 1 : 0;
    }

    testing_support::ScopedSettingsFolder settings_;
};

}  // namespace

TEST_F(PrinterTableTest, AnEmptyTableHasNoDefaultWhateverWinIniSays) {
    WriteProfileString("windows", "device", "Office,CUPS,CUPS:");
    EXPECT_EQ(GetDefaultPrinterName(), "");
}

TEST_F(PrinterTableTest, TheDefaultIsTheMarkedEntryElseWinIniUpToItsComma) {
    WriteProfileString("windows", "device", "Office,CUPS,CUPS:");
    // Lab comes first so that simply answering the first row would fail.
    Add("Lab", "CUPS:");
    Add("Office", "CUPS:");
    EXPECT_EQ(GetDefaultPrinterName(), "Office");
    Add("PDF", "PDF:", true);
    EXPECT_EQ(GetDefaultPrinterName(), "PDF");
}

TEST_F(PrinterTableTest, LookUpsIgnoreCaseAndAnswerEmptyForStrangers) {
    Add("Office", "CUPS:");
    Add("PDF", "PDF:");
    HGLOBAL block = GlobalAlloc(GHND, 156);
    PrinterTable()[1].SetDevMode(block);
    EXPECT_EQ(GetPrinterPortByName("pdf"), "PDF:");
    EXPECT_EQ(GetPrinterDevModeByName("PDF"), block);
    EXPECT_EQ(GetPrinterPortByName("Nowhere"), "");
    EXPECT_EQ(GetPrinterDevModeByName("Office"), 0u);
    EXPECT_EQ(GetPrinterDevModeByName("Nowhere"), 0u);
    // TearDown calls this again, so a second call on a cleared table has to be harmless.
    ExitPrinterTable();
    EXPECT_EQ(GlobalSize(block), 0u) << "the table frees its DEVMODE copies";
    EXPECT_EQ(GetPrinterPortByName("pdf"), "");
}

TEST_F(PrinterTableTest, TheComboListsEveryPrinterAndSelectsTheName) {
    Add("Office", "CUPS:");
    Add("PDF", "PDF:");
    QComboBox combo;
    // The stale item proves that filling empties the combo first: the count is 2, not 3.
    combo.addItem("stale");
    FillPrinterCombo(combo, "pdf");
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "Office");
    EXPECT_EQ(combo.currentIndex(), 1);
    FillPrinterCombo(combo, "Nowhere");
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(PrinterTableTest, MessageBoxesGoThroughTheMessageService) {
    std::string seen;
    platform::SetMessageAnswerer([&](const std::string& title, const std::string& text, unsigned style) {
        seen = title + "|" + text;
        return style == platform::MB_YESNOCANCEL ? platform::IDYES : platform::IDOK;
    });
    EXPECT_EQ(ShowMessageBox(nullptr, "Office", "Printer", platform::MB_YESNOCANCEL), platform::IDYES);
    EXPECT_EQ(seen, "Printer|Office");
    // The answerer writes to the local string, so it must go before the test returns.
    platform::SetMessageAnswerer(nullptr);
}
