#pragma once
// The direction of a dialog's data transfer between its controls and their fields.
enum TTransferDirection { tdGetData, tdSetData, tdSizeData };
