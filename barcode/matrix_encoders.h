#pragma once
// The check and encode calls of the two-dimensional encoders, over libzint.
//
// Each check call returns 0 when the record's data can be encoded with its settings.
// Each encode call returns 0 and stores in *block a new movable memory block with the
// result (the caller frees it); on failure *block is 0. Every nonzero result is one of
// the engine's codes: BS_BAD_LENGTH data too long for the symbol, BS_BAD_DATA data or
// settings the encoder cannot make, BS_ENCODING_FAILED encoding failed. A refusal also leaves a plain sentence in
// the trace (SetEncoderTrace).
//
// Result blocks:
//   QR Code      int32 N, then N rows of 23 bytes, lowest bit first (N by N modules)
//   Aztec Code   int32 width, int32 height, then rows of (width + 7) / 8 bytes
//   Data Matrix  int16 rows, int16 columns, then rows of (columns + 7) / 8 bytes
//   PDF417       int16 width, int16 rows, then rows of (width + 7) / 8 bytes
//   MaxiCode     int16 width, int16 height (pixels), then rows of (width + 7) / 8 bytes
// all but QR Code highest bit first, 1 = dark.
//
// The data are Windows-1252 bytes. Pure ASCII data carry no ECI. Other data name
// their character set so that a reader gives back what was typed: data whose bytes
// above ASCII all lie from 0xA0 up go as they stand with ECI 3 (ISO 8859-1), data
// holding Windows-1252's characters of 0x80 to 0x9F as they stand with ECI 23
// (Windows-1252), and data holding a code Windows-1252 leaves unassigned as UTF-8 with
// ECI 26.
//
// What the settings that the engine only passes through mean here:
//   QR Code option code: 0 and 9 let the encoder choose the data mask by the
//     standard's penalty rules; 1 to 8 force mask pattern 000 to 111 (code - 1).
//     Model 1 cannot be made (refused); levels 'L', 'M', 'Q', 'H'.
//   Aztec Code: the first flag makes a reader initialisation symbol; the second flag
//     is carried only. An error-correction percentage takes the encoder's next level
//     up (10, 23, 36 or 50 % plus 3 codewords); above 50 % it is refused. A symbol
//     count above 1 (structured append) is refused: the record does not say which
//     symbol of the series it is. The identifier is carried only.
//   Data Matrix: only ECC 200 is made; ECC 000 to 140 are refused. The format code,
//     option number and flag describe ECC 000 to 140 encodations and are carried
//     only (the format code also chooses the sample text). Requested rows and
//     columns pick an ECC 200 size: both 0 the smallest square that holds the data;
//     both given the size of exactly that many rows and columns; one given the
//     smallest size with that many that holds the data; none fits: refused (BS_BAD_DATA).
//   PDF417: security level 0 to 8, columns 0 (automatic) or 1 to 30, rows 0
//     (automatic) or 3 to 90; data that does not fit the columns and rows asked for
//     is refused (BS_BAD_DATA). The settings at offsets 24, 32 and 36 are carried only.
//   MaxiCode: structured messages are mode 2 for country code 840 (5-digit postal
//     code and 4-digit extension) and mode 3 otherwise; unstructured ones mode 4.
//     DLLMaxiCode draws hexagons of 7 pixels (about 0.89 mm at 200 dpi),
//     DLLMaxiCode300 of 10 pixels (0.85 mm at 300 dpi, the largest that fits the
//     record's bitmap area).
#include "matrix_records.h"

#include "platform/global_memory.h"

#include <functional>
#include <string>

// Settings the encoders never make, whatever the data; their calls refuse them.
bool CanMakeQRModel(int model);                 // model 2 only
bool CanMakeDataMatrixEcc(int ecc);             // ECC 200 (value 26) only
bool CanMakeAztecSymbolCount(int symbolCount);  // one symbol, no series

int TestQRData(sQRData* data);
int DLLQR(sQRData* data, HGLOBAL* block);
int TestAztecData(sAztecData* data);
int DLLAztec(sAztecData* data, HGLOBAL* block);
int TestDataMatrixData(sDataMatrixData* data);
int DLLDMatrix(sDataMatrixData* data, HGLOBAL* block);
int TestPDF417Data(sPDF417Data* data);
int DLLPDF417(sPDF417Data* data, HGLOBAL* block);
int TestMaxi3Data(sMaxiCodeData* data);
int DLLMaxiCode(sMaxiCodeData* data, HGLOBAL* block);
int DLLMaxiCode300(sMaxiCodeData* data, HGLOBAL* block);

// Receives one sentence for every refusal of the calls above ("QR Code: model 1 cannot
// be made ..."); the designer connects its trace log here. Null: sentences are dropped.
using EncoderTrace = std::function<void(const std::string& text)>;
void SetEncoderTrace(EncoderTrace trace);
