#pragma once
// The defaults new objects of a kind start with, taken from an object set up in its dialog.
class QWidget;
class TObject;

// Writes the object's defaults form into its kind's defaults block and into its file
// (e.g. DB.DOB) in the user's settings folder, where the next start reads it before the
// system folder's. A file that cannot be written is reported (10004, naming the file and
// the system's reason) over `parent`; the block still serves new objects of this run.
void WriteObjectDefaults(TObject& object, QWidget* parent);
