#pragma once
// The program's one catalogue proxy of the data source server: made on first use (the
// driver list's build), released at shut-down. It is missing when the server could not
// be made, and a missing catalogue answers every driver as no text driver.
#include <cstdint>
#include <string>

class IBvDatabase;

// Binds the catalogue and calls its Init, once; false (and no catalogue) when the server
// cannot be made. The automation error is not thrown.
bool CreateBvCatalogue();
// The catalogue; null when it is missing.
IBvDatabase* BvCatalogue();
void ReleaseBvCatalogue();
// IsText of the catalogue, or 0 without a catalogue.
int16_t IsBvTextDriver(const std::string& driver);
