// Data Matrix through the engine: painted at 300 dots per inch and read back, sizes,
// refusals, the native block and the stream part.
#include "MatrixTestSupport.h"

#include "barcode/TDataMatrixBarcode.h"

#include <gtest/gtest.h>

namespace {

using namespace engine_test;

class DataMatrix : public EngineTest {};

TEST_F(DataMatrix, ReadsBackSquareAndRectangularInEveryOrientation) {
    struct Case {
        const char* text;
        int rows, columns;  // requested
        int orientation;
        int wantRows, wantColumns;
    };
    const Case cases[] = {
        {"0104012345678901", 0, 0, 0, 14, 14},
        {"Lot 4711 expiry 2031-12", 0, 0, 1, 18, 18},
        {"RECT", 8, 32, 2, 8, 32},
        {"Batch ABC-123", 16, 36, 3, 16, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TBarcodeData data = Record(24);
        data.Orientation = uint8_t(c.orientation);
        Edit<TDataMatrixBarcode>(data, [&](TDataMatrixBarcode& dm) {
            dm.GetRecord().RequestedRows = c.rows;
            dm.GetRecord().RequestedColumns = c.columns;
            dm.GetRecord().ModuleWidth = dm.GetRecord().ModuleHeight = 4;
        });
        const Processed p = Process(data, c.text, Dpi(300));
        ASSERT_EQ(p.code, 0);
        EXPECT_EQ(p.y.StepUnit, c.wantRows);
        EXPECT_EQ(p.x.StepUnit, c.wantColumns);
        EXPECT_EQ(ReadOne(Render(data, c.text, 300, 40), "DataMatrix"), c.text);
    }
}
}  // namespace
