#pragma once
// Counted texts kept as raw data resources (RCDATA) of a module.
class TModule;

// Empties the buffer and copies into it the counted text of the module's raw data
// resource `id`: a length byte, then that many characters. True when the text and a
// terminating zero fit the buffer and were copied, and for an unfilled placeholder (a
// resource whose bytes 0, 5 and 10 are all 'a'), which leaves the buffer empty. False
// for a missing resource, one shorter than its length byte says, and a text that does
// not fit.
bool LoadRCData(const TModule* module, int id, char* buffer, int size);
