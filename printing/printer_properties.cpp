/*
 * Shows the printer setup dialog for one installed printer and hands the accepted settings back in
 * the caller's own block. The given settings pass through a size-checked copy and a merge for that
 * printer before the dialog sees them, and any failure on the way ends in false with the caller's
 * block untouched.
 */
#include "printer_properties.h"

#include "TPrintSetupDialog.h"
#include "platform/DevModeBlock.h"
#include "platform/message_service.h"
#include "platform/printers.h"

#include <QComboBox>

#include <cstring>
#include <optional>
#include <span>
#include <string>

bool EditPrinterDevMode(QWidget* parent, DEVMODE* settings) {
    if (!settings || platform::IsUnattended()) return false;
    const size_t size = size_t{settings->dmSize} + settings->dmDriverExtra;
    const std::optional<platform::DevModeBlock> given = platform::DevModeBlock::FromStored(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(settings), size));
    // The name may fill its whole field without a closing zero, so the length is bounded by the
    // field.
    const std::string name(settings->dmDeviceName, strnlen(settings->dmDeviceName, sizeof settings->dmDeviceName));
    const std::optional<platform::PrinterEntry> printer = platform::FindPrinter(name);
    if (!given || !printer) return false;
    const std::optional<platform::DevModeBlock> merged = platform::MergeDevMode(name, *given);
    if (!merged) return false;

    TPrintDialog::TData data;
    data.Flags = PD_PRINTSETUP;
    data.SetDevNames(printer->driver, printer->name, printer->port);
    data.SetDevMode(merged->Bytes().data(), merged->TotalSize());
    TPrintSetupDialog dialog(parent, data);
    // The properties of this one printer: another cannot be chosen here.
    dialog.Printers()->setEnabled(false);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Apply();
    // The caller's block holds exactly `size` bytes, so a longer result would overrun it.
    if (data.GetDevModeSize() == size) std::memcpy(settings, data.GetDevModeBytes(), size);
    return true;
}
