#include "controls/TDeviceScale.h"

#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <cstddef>

#include "platform/TDC.h"

namespace {

TDeviceScale At(int dpiX, int dpiY, int zoom = 100) {
    TDeviceScale scale;
    scale.Zoom = zoom;
    scale.ResolutionX = dpiX;
    scale.ResolutionY = dpiY;
    scale.ScaleX = dpiX * 0.03937007874015748;
    scale.ScaleY = dpiY * 0.03937007874015748;
    return scale;
}

TEST(TDeviceScale, LayoutIsSharedWithTheEngine) {
    EXPECT_EQ(offsetof(TDeviceScale, ScaleX), 4u);
    EXPECT_EQ(offsetof(TDeviceScale, ScaleY), 12u);
    EXPECT_EQ(offsetof(TDeviceScale, ResolutionX), 20u);
    EXPECT_EQ(offsetof(TDeviceScale, ResolutionY), 24u);
}

TEST(TDeviceScale, FreshRecordConvertsEverythingToZero) {
    const TDeviceScale scale;
    EXPECT_EQ(scale.Zoom, 100);
    for (int value : {1, -1, 2540, INT_MAX}) {
        EXPECT_EQ(scale.LabelToDevice(value, true), 0);
        EXPECT_EQ(scale.LabelToDevice(value, false), 0);
        EXPECT_EQ(scale.DeviceToLabel(value, true), 0);
        EXPECT_EQ(scale.DeviceToLabel(value, false), 0);
    }
}

TEST(TDeviceScale, Conversions) {
    struct Case {
        const char* name;
        TDeviceScale scale;
        int value;
        bool xAxis;
        int toDevice;
        int toLabel;
    };
    const Case cases[] = {
        {"25.4 mm at 300 dpi", At(300, 300), 2540, true, 300, 21505},
        {"300 dots are 25.4 mm", At(300, 300), 300, true, 35, 2540},
        {"the y axis uses its own scale", At(300, 600), 2540, false, 600, 10753},
        {"zoom 200 doubles", At(100, 100, 200), 2540, true, 200, 32258},
        {"-1.7 dots become -1", At(100, 100), -43, true, -1, -1091},
        {"-0.5 becomes 0", At(254, 254), -5, true, 0, -49},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.scale.LabelToDevice(c.value, c.xAxis), c.toDevice) << c.name;
        EXPECT_EQ(c.scale.DeviceToLabel(c.value, c.xAxis), c.toLabel) << c.name;
    }
}

TEST(TDeviceScale, DivisionByZeroGivesZero) {
    TDeviceScale noZoom = At(300, 300, 0);
    EXPECT_EQ(noZoom.DeviceToLabel(300, true), 0);
    EXPECT_EQ(noZoom.LabelToDevice(2540, true), 0);
    TDeviceScale noY = At(300, 0);
    EXPECT_EQ(noY.DeviceToLabel(300, false), 0);
    EXPECT_EQ(noY.DeviceToLabel(300, true), 2540);
}

TEST(TDeviceScale, HugeValuesStayInRange) {
    const TDeviceScale scale = At(1200, 1200, 1000);
    EXPECT_EQ(scale.LabelToDevice(INT_MAX, true), INT_MAX);
    EXPECT_EQ(scale.LabelToDevice(INT_MIN, true), INT_MIN);
}

TEST(TDeviceScale, PointSizeAndRectConvertEachCoordinateOnItsAxis) {
    const TDeviceScale scale = At(100, 200);
    EXPECT_EQ(scale.LabelToDevicePoint(2540, 2540), TPoint(100, 200));
    EXPECT_EQ(scale.DeviceToLabelPoint(100, 200), TPoint(2540, 2540));
    EXPECT_EQ(scale.LabelToDeviceSize(254, 254), TSize(10, 20));
    EXPECT_EQ(scale.DeviceToLabelSize(10, 20), TSize(254, 254));
    EXPECT_EQ(scale.LabelToDeviceRect(254, 254, 2540, 2540), TRect(10, 20, 100, 200));
    EXPECT_EQ(scale.DeviceToLabelRect(10, 20, 100, 200), TRect(254, 254, 2540, 2540));
}

TEST(TDeviceScale, SetFromDCTakesTheResolutionAndKeepsZoom) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.setDotsPerMeterX(11811);  // 300 dpi
    image.setDotsPerMeterY(23622);  // 600 dpi
    TDC dc(image);
    TDeviceScale scale;
    scale.Zoom = 150;
    scale.SetFromDC(dc);
    EXPECT_EQ(scale.Zoom, 150);
    EXPECT_EQ(scale.ResolutionX, 300);
    EXPECT_EQ(scale.ResolutionY, 600);
    EXPECT_DOUBLE_EQ(scale.ScaleX, 300 * 0.03937007874015748);
    EXPECT_DOUBLE_EQ(scale.ScaleY, 600 * 0.03937007874015748);
}

}  // namespace
