#pragma once
// The engine's result codes: what its exported calls return, and what the symbologies'
// checks and encoders return for the calls to pass on.
inline constexpr int BS_OK = 0;
// No module object: bsVordInit has not been called, or failed.
inline constexpr int BS_NOT_INITIALISED = 20;
// No object of the barcode type could be made.
inline constexpr int BS_NO_TYPE = 21;
// A length the symbology does not allow.
inline constexpr int BS_BAD_LENGTH = 22;
// The check digit given is not the one the data calls for.
inline constexpr int BS_BAD_CHECK_DIGIT = 23;
// Characters the symbology cannot encode.
inline constexpr int BS_BAD_DATA = 24;
// The symbol could not be made.
inline constexpr int BS_ENCODING_FAILED = 25;
