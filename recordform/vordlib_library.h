#pragma once
// The type library "vordlib" of the record selection library: the class and library ids,
// ProgIDs and descriptions its clients and its registration rely on.
#include "platform/automation.h"

inline constexpr char kVordlibLibid[] = "{561754B1-381D-11D2-92E8-0060979EBBEA}";
inline constexpr char kRecordFormClsid[] = "{561754B4-381D-11D2-92E8-0060979EBBEA}";
inline constexpr char kSAPVarsClsid[] = "{42BD093E-4E1A-11D3-9470-0060979EBBEA}";
inline constexpr char kUtilitiesClsid[] = "{9B1F0AB4-A3E4-4F24-B06E-B7E9B774E6F5}";
inline constexpr char kRecordFormProgId[] = "vordlib.RecordForm";
inline constexpr char kSAPVarsProgId[] = "vordlib.SAPVars";
inline constexpr char kUtilitiesProgId[] = "vordlib.Utilities";

inline const platform::TTypeLibEntry kVordlibLibrary = {kVordlibLibid, "1.0", "vordlib Library"};

// The module's shared state belongs to the thread that loaded the module: a call from
// any other thread fails with RPC_E_WRONG_THREAD.
void CheckModuleThread();
