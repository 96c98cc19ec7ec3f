#pragma once
// The downloader of stand-alone printers, an outside automation server ("Pelldrop.
// Downloader"): it sends the printer file and the variables file that the export
// wrote to the printer. Failures are thrown as TXAuto.
#include "platform/TAutoProxy.h"

#include <cstdint>
#include <string>

class TIDownloaderProxy : public TAutoProxy {
public:
    // The server's method is called by its fixed dispatch id, never looked up by name.
    static constexpr DISPID DownloadDispId = 1;

    // The export folder as the settings hold it, the label's name without folder and
    // extension, and the window the downloader's own windows belong to.
    void Download(const std::string& folder, const std::string& labelName, int32_t window);
};

class TIPelldropProxy : public TIDownloaderProxy {
public:
    static constexpr const char* ProgId = "Pelldrop.Downloader";
};
