#pragma once
// Shared set-up of the variables tests: a private settings folder (an empty WIN.INI
// unless a test writes one) and a fixed clock.
#include "TestSupport.h"
#include "variables/clock.h"

#include <gtest/gtest.h>

#include <QDateTime>

class VarsTest : public ::testing::Test {
protected:
    // Tuesday, 5 March 2030, 14:05:09: a year that no two-digit rule produces by chance.
    static QDateTime FixedNow() { return QDateTime(QDate(2030, 3, 5), QTime(14, 5, 9)); }

    void SetUp() override {
        SetClock([] { return FixedNow(); });
    }
    void TearDown() override { SetClock({}); }

    testing_support::ScopedSettingsFolder settings_;
};
