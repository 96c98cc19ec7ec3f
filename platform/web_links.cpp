/*
 * Checks an address, then hands it to the hook if one is set, otherwise to the desktop.
 */
#include "web_links.h"

#include "message_service.h"
#include "trace.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform {

namespace {

WebLinkHook hook;

}  // namespace

bool OpenWebLink(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Strict parsing leaves a malformed address invalid, and "http:" alone fails for want of a
    // host.
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        TraceLine("Link not opened, not a web address: " + address);
        return false;
    }
    // Asked before IsUnattended, so a hook also gets addresses in unattended runs.
    if (hook) return hook(address);
    if (IsUnattended()) return false;
    return QDesktopServices::openUrl(url);
}

void SetWebLinkHook(WebLinkHook newHook) { hook = std::move(newHook); }

}  // namespace platform
