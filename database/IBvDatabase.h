#pragma once
// The designer's client of the data source server's driver catalogue (BvDatabase),
// bound by the ProgID "VORDLabel.BvDatabase". Automation errors are thrown as TXAuto.
#include "platform/TAutoProxy.h"

#include <cstdint>
#include <string>

class IBvDataSource;

class IBvDatabase : public TAutoProxy {
public:
    static constexpr char ProgId[] = "VORDLabel.BvDatabase";

    void Init();
    // The driver names, one per line.
    std::string GetDrivers();
    // Binds `source` to a new data source of the driver.
    void GetDataSet(const std::string& driver, IBvDataSource& source);
    // 0: the database is a file; any other value: a folder.
    int32_t GetDriverType(const std::string& driver);
    int16_t IsText(const std::string& driver);
    int32_t GetFileTypeFilterCount(const std::string& driver);
    // The file filters count from 0.
    std::string GetFileTypeNameEx(const std::string& driver, int32_t index);
    std::string GetFileTypeFilterEx(const std::string& driver, int32_t index);
};
