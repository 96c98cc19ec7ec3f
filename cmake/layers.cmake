# The ladder of the code base: each entry is a folder and its rung, lowest first. Code may
# include headers of its own rung and of lower rungs, never of a higher one. The most
# specific folder counts. A folder inside another folder may only hold a higher rung than its
# parent (controls/widgets over controls, dialogs/designer over dialogs), so the folder tree
# reads as the ladder; check_layers.cmake fails when one holds a lower rung.
# Read by check_layers.cmake, which a test runs over every source and header.
set(VORD_LAYERS
  platform            0   # stand-ins for the platform services
  controls            1   # trinket3: streams, profile form, units, library set-up
  controls/widgets    2   # trinket3_widgets: dialog bases, page manager, number and unit edits
  checkdigit          3   # verix3: check-digit algorithms
  barcode             4   # linum3: the barcode engine
  engine_dialogs      5   # the check digits' and the engine's dialogs: trinket3, verix3 and linum3 only
  services            10  # texts and messages, errors, trace log, settings, help, utilities
  variables           11  # variables and functions
  database            11  # connections, cursors and field descriptions
  printing            12  # engine binding, own-driver interface, printers
  label               13  # the label model and its font-metrics cache
  documents           14  # label documents, document manager, views, print run
  workspace           15  # bars, gadgets and the designer's small windows
  dialogs             15  # the database access's dialogs and wizards
  dialogs/designer    16  # the property dialogs and wizards of label editing
  app                 17  # the shell: application, frame, commands, job files
)
