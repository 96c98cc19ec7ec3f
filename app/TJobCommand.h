#pragma once
// One line of a job file as the parser gives it to the executor: the command code
// and the arguments of that command. The argument layouts share one storage area;
// only the layout that belongs to Code is meaningful.
#include <cstdint>

// Command codes; 8 and 9 are the parser's verdicts on a line it cannot take.
enum TJobCommandCode : int32_t {
    kCmdLabel = 1,         // LABEL, FILEOPEN
    kCmdSet = 2,           // SET
    kCmdPrint = 3,         // PRINT, FILEPRINT
    kCmdQuit = 4,          // QUIT, FILEEXIT
    kCmdReturn = 5,        // RETURN
    kCmdPort = 6,          // PORT
    kCmdClose = 7,         // FILECLOSE, LABELCLOSE
    kCmdSyntaxError = 8,   // not a valid command
    kCmdBadArgument = 9,   // a required value is empty or too long
    kCmdMessageBox = 10,   // MESSAGEBOX
    kCmdDeleteFile = 11,   // DELETEFILE
    kCmdCreateFile = 12,   // CREATEFILE
    kCmdLogin = 13,        // LOGIN
    kCmdOemToAnsi = 14,    // OEMTOANSI
    kCmdPrinter = 15,      // PRINTER
    kCmdPrintJobName = 16, // PRINTJOBNAME
    kCmdSessionStart = 17, // SESSIONSTART
    kCmdSessionPrint = 18, // SESSIONPRINT
    kCmdSessionEnd = 19,   // SESSIONEND
    kCmdImportLabel = 20,  // IMPORTLABEL
};

// PRINT quantities that are not a count.
inline constexpr int32_t kQuantityUnlimited = -1;
inline constexpr int32_t kQuantityVariable = -2;
// SET step and count when the line gives none.
inline constexpr int32_t kNotGiven = -9999;

struct TJobCommand {
    static constexpr int TextSize = 255;      // at most 254 characters and the zero
    static constexpr int LongTextSize = 260;  // at most 259 characters and the zero
    static constexpr int VarNameSize = 13;    // not terminated when full

    // LABEL, MESSAGEBOX, DELETEFILE, CREATEFILE, IMPORTLABEL.
    struct TTextLayout {
        char Text1[TextSize];
        char Text2[TextSize];
        int32_t Number1;  // import library index
        int32_t Number2;  // import format number
    };
    // PORT, PRINTER, PRINTJOBNAME.
    struct TLongNameLayout {
        char Text1[LongTextSize];
    };
    // LOGIN.
    struct TLoginLayout {
        char Text1[TextSize];
        int32_t LoginNumber;
    };
    // SET.
    struct TSetLayout {
        char VarName[VarNameSize];
        char Value[TextSize];
        int32_t Step;
        int32_t Count;
    };
    // PRINT, FILEPRINT, SESSIONPRINT.
    struct TPrintLayout {
        int32_t Quantity;       // a count, kQuantityUnlimited or kQuantityVariable
        int32_t StartPosition;  // empty label positions at the start of the first sheet
    };
    // OEMTOANSI.
    struct TOemLayout {
        uint8_t Convert;
    };

    int32_t Code;
    union {
        TTextLayout Text;
        TLongNameLayout LongName;
        TLoginLayout Login;
        TSetLayout Set;
        TPrintLayout Print;
        TOemLayout Oem;
    };
};
