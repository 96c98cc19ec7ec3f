#pragma once
// The defaults new objects of a kind start with, taken from an object set up in its dialog.
class TObject;

// Writes the object's defaults form into its kind's defaults block and into its file
// (e.g. DB.DOB) in the system folder. An unwritable folder leaves the file as it was;
// the block still serves new objects.
void WriteObjectDefaults(TObject& object);
