#include "platform/TPrintDialog.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TPrintDialogData, KeepsDevModeBytesAndNames) {
    TPrintDialog::TData data;
    EXPECT_EQ(data.GetDevMode(), nullptr);
    EXPECT_EQ(data.Copies, 1);

    unsigned char record[171] = {};
    record[0] = 'P';
    record[170] = 0x5A;  // the last driver extra byte
    data.SetDevMode(record, sizeof record);
    ASSERT_NE(data.GetDevMode(), nullptr);
    EXPECT_EQ(data.GetDevModeSize(), sizeof record);
    EXPECT_EQ(std::memcmp(data.GetDevModeBytes(), record, sizeof record), 0);

    // Replacing the record with a part of itself reads it before it goes.
    data.SetDevMode(data.GetDevModeBytes() + 100, 71);
    EXPECT_EQ(data.GetDevModeSize(), 71u);
    EXPECT_EQ(data.GetDevModeBytes()[70], 0x5A);

    data.SetDevMode(nullptr, 10);
    EXPECT_EQ(data.GetDevMode(), nullptr);

    data.SetDevNames("winspool", "PDF", "PDF:");
    EXPECT_EQ(data.GetDeviceName(), "PDF");
    EXPECT_EQ(data.GetOutputName(), "PDF:");
    data.ClearDevNames();
    EXPECT_TRUE(data.GetDriverName().empty());
}
