#pragma once
// The print-out of one print job of a label. The shell builds it and hands it to the
// label's printer object, whose page loop calls it page by page. It owns the print
// run, tells the page loop how many identical copies each sheet may be printed with,
// places the labels of a sheet in the stock's print order and draws each one, or
// exchanges the sheet with one of the suite's own printer drivers.
//
// Pages: every sheet of labels is printed once per label page (settings key
// "nPages"); page p (from 1) is label page (p - 1) mod nPages + 1 of sheet
// (p - 1) / nPages + 1.
#include "TProduction.h"
#include "printing/own_driver_records.h"

#include "platform/TPrintout.h"
#include "platform/geometry.h"

#include <string_view>
#include <vector>

class QWidget;
class TLabel;
class TSessionLabels;
class TVordPrinter;
struct DEVMODE;
struct TPrintRequest;

class APXPrintOut : public TPrintout {
public:
    // Item kind of a driver that asks for the prompted variables (sub-code 6121).
    static constexpr int WantedVariables = 310;

    APXPrintOut(TVordPrinter& printer, std::string_view title, QWidget* parent, TLabel& label, int mode,
                TPrintRequest& request);
    ~APXPrintOut() override;

    void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    void BeginPrinting() override;
    bool HasPage(int page) override;
    void PrintPage(int page, TRect& rect, unsigned flags) override;
    void EndPrinting() override;

    // The label's printer runs one of the suite's own drivers.
    void SetOwnDriver(bool ownDriver) { OwnDriver = ownDriver; }
    bool IsOwnDriver() const { return OwnDriver; }
    // The job's DEVMODE (the shell's locked copy, not owned); its dmCopies follows the
    // sheet copies of an ordinary printer. Null: the copies stay as the printer has them.
    void SetDevMode(DEVMODE* devMode) { DevMode = devMode; }
    DEVMODE* GetDevMode() const { return DevMode; }

    // A print of a print session: its run makes the labels' values, and its sheets put
    // them into `labels` for the session's print-out instead of drawing them. It runs
    // with no device context (TVordPrinter::MakeSessionPrint).
    void MakeLabelsFor(TSessionLabels& labels);
    // The print-out of a print session: its sheets draw the labels the session's prints made.
    void DrawLabelsOf(TSessionLabels& labels);

    TProduction& GetProduction() { return Production; }
    const TCountRecord& GetCountRecord() const { return CountRecord; }
    int GetSheetCopies() const { return SheetCopies; }

private:
    void DeriveCopies();
    // The job DEVMODE's dmCopies becomes the sheet copies; true when it changed.
    bool TakeCopiesIntoDevMode();
    void ResetDC();
    // A new sheet: the run prepares it. False when the page ends here.
    bool PrepareSheet(int sheet, bool prepareCall);
    void DrawSheet(const TRect& rect);
    // A print of a session: the labels of the sheet go to the session, on its first label page.
    void KeepSheet();
    void ExchangeSheet();
    // The label's origin on the page for a sheet position, in printer dots.
    TPoint PrintOffsetOf(TPoint position) const;
    // The positions to print this time, in print order: (sheet position index, column, row).
    struct TSlot {
        int Index;
        TPoint Position;
    };
    std::vector<TSlot> SheetSlots() const;
    void SendVariableRecords();
    void SendCountRecord();

    TVordPrinter& Printer;
    TPrintRequest& Request;
    TLabel& Label;
    TCountRecord CountRecord;
    DEVMODE* DevMode = nullptr;
    TProduction Production;
    int SheetCopies = 1;
    bool DeferredReset = false;
    bool RunEnded = false;
    bool OwnDriver = false;
    int PreviousStart = 0;
    TSessionLabels* Making = nullptr;
};
