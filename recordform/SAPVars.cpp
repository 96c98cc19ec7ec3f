/*
 * Serves the automation calls of SAPVars on one list of name pairs that all objects of the module
 * share. Init starts the list empty, AddVar appends to it, GetSAPName searches it, Show lets the
 * operator edit it and Close drops it. Until Init, and again after Close, AddVar does nothing and
 * GetSAPName answers empty text.
 */
#include "SAPVars.h"

#include "TSAPVarsForm.h"
#include "langdef.h"
#include "vordlib_library.h"

#include <optional>
#include <string>
#include <vector>

namespace {

enum : DISPID { dispInit = 1, dispAddVar = 2, dispGetSAPName = 3, dispClose = 4, dispShow = 5, dispLanguage = 6 };

using K = TAutoKind;

const std::vector<TAutoMember> kMembers = {
    {dispInit, "Init", K::Method, {}},
    {dispAddVar, "AddVar", K::Method, {VT_BSTR, VT_BSTR}},
    {dispGetSAPName, "GetSAPName", K::Method, {VT_BSTR}, VT_BSTR},
    {dispClose, "Close", K::Method, {}},
    {dispShow, "Show", K::Method, {}, VT_BOOL},
    {dispLanguage, "Language", K::PropertyGet, {}, VT_I4},
    {dispLanguage, "Language", K::PropertyPut, {VT_I4}},
};

// The pairs every SAPVars object shares; none before Init.
struct TPairs {
    // Parallel lists: entry i of SAPNames belongs to entry i of Names. GetSAPName takes its index
    // from Names alone, so both must keep the same length.
    std::vector<std::string> Names;
    std::vector<std::string> SAPNames;
};

// An empty optional means not initialised, which differs from an initialised list without pairs.
std::optional<TPairs>& pairs() {
    static std::optional<TPairs> module;
    return module;
}

// Only an accepted form replaces the SAP names; Names stays as it was. Without Init the form opens
// on empty lists and its entries are not kept.
bool Show() {
    static const TPairs none;
    const TPairs& shown = pairs() ? *pairs() : none;
    TSAPVarsForm form(DictionaryIndexOf(ModuleLanguage()), shown.Names, shown.SAPNames);
    if (form.exec() != QDialog::Accepted) return false;
    if (pairs()) pairs()->SAPNames = form.SAPNames();
    return true;
}

}  // namespace

SAPVars::SAPVars() : TAutoObject(kSAPVarsProgId, kMembers) {}

IDispatch* SAPVars::Make() { return new SAPVars; }

void SAPVars::Call(const TAutoMember& member, TAutoCall& call) {
    CheckModuleThread();
    switch (member.Id) {
        case dispInit: pairs() = TPairs{}; break;
        case dispAddVar:
            if (pairs()) {
                pairs()->Names.push_back(call.String(0));
                pairs()->SAPNames.push_back(call.String(1));
            }
            break;
        case dispGetSAPName: {
            // The first match wins: after AddVar("A", "X") and AddVar("A", "Y"), "A" gives "X". An
            // unknown name gives empty text.
            std::string found;
            if (pairs())
                for (size_t i = 0; i < pairs()->Names.size(); ++i)
                    if (pairs()->Names[i] == call.String(0)) {
                        found = pairs()->SAPNames[i];
                        break;
                    }
            call.Return(found);
            break;
        }
        case dispClose: pairs().reset(); break;
        case dispShow: call.Return(TVariant::Boolean(Show())); break;
        case dispLanguage:
            if (member.Kind == K::PropertyPut)
                ModuleLanguage() = call.I4(0);
            else
                call.Return(ModuleLanguage() - 1);
            break;
        default: break;
    }
}
