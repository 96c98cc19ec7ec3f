#pragma once
// The print dialog's setup data: flags, copies, page range, the printer's driver,
// device and output names, and its DEVMODE. The DEVMODE is kept as the bytes of
// the record (fixed part plus driver extra bytes), as stored files and drivers
// hand it over; the printer layer gives it its layout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DEVMODE;

// Print dialog flags.
inline constexpr uint32_t PD_ALLPAGES = 0x0, PD_SELECTION = 0x1, PD_PAGENUMS = 0x2, PD_NOSELECTION = 0x4,
                          PD_NOPAGENUMS = 0x8, PD_COLLATE = 0x10, PD_PRINTTOFILE = 0x20, PD_PRINTSETUP = 0x40,
                          PD_NOWARNING = 0x80, PD_RETURNDC = 0x100, PD_RETURNIC = 0x200,
                          PD_RETURNDEFAULT = 0x400, PD_USEDEVMODECOPIES = 0x40000;

class TPrintDialog {
public:
    class TData {
    public:
        uint32_t Flags = PD_ALLPAGES;
        uint32_t Error = 0;
        int FromPage = -1;
        int ToPage = -1;
        int MinPage = -1;
        int MaxPage = -1;
        int Copies = 1;

        // Names in the label's code page.
        const std::string& GetDriverName() const { return driver_; }
        const std::string& GetDeviceName() const { return device_; }
        const std::string& GetOutputName() const { return output_; }
        void SetDevNames(const std::string& driver, const std::string& device, const std::string& output);
        void ClearDevNames();

        // The DEVMODE record, null when there is none.
        DEVMODE* GetDevMode();
        const DEVMODE* GetDevMode() const;
        const uint8_t* GetDevModeBytes() const { return devMode_.empty() ? nullptr : devMode_.data(); }
        size_t GetDevModeSize() const { return devMode_.size(); }
        // Keeps a copy of `size` bytes; null or 0 clears it.
        void SetDevMode(const void* record, size_t size);
        void ClearDevMode() { devMode_.clear(); }

    private:
        std::string driver_;
        std::string device_;
        std::string output_;
        std::vector<uint8_t> devMode_;
    };
};
