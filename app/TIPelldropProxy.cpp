#include "TIPelldropProxy.h"

#include "platform/TXAuto.h"

#include <vector>

void TIDownloaderProxy::Download(const std::string& folder, const std::string& labelName, int32_t window) {
    if (!IsBound()) throw TXAuto(E_POINTER, "The downloader is not bound.");
    const std::vector<TVariant> args = {TVariant(folder), TVariant(labelName), TVariant(window)};
    TExcepInfo excep;
    const HRESULT result = Object()->Invoke(DownloadDispId, LOCALE_ENGLISH_US, DISPATCH_METHOD, args, nullptr, &excep);
    if (FAILED(result))
        throw TXAuto(result, excep.Description.empty() ? "The downloader failed." : excep.Description, excep.Source);
}
