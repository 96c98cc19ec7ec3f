#include "TAutoObject.h"

#include "TXAuto.h"
#include "nocase.h"

#include <exception>
#include <utility>

namespace {

HRESULT fail(TExcepInfo* excep, HRESULT result, const std::string& source, const std::string& description) {
    if (excep) *excep = TExcepInfo{result, source, description};
    return result;
}

bool kindOffered(TAutoKind kind, uint16_t flags) {
    switch (kind) {
        case TAutoKind::Method: return flags & DISPATCH_METHOD;
        case TAutoKind::PropertyGet: return flags & DISPATCH_PROPERTYGET;
        case TAutoKind::PropertyPut: return flags & DISPATCH_PROPERTYPUT;
    }
    return false;
}

// The argument as the member declares it; an out-parameter's own variant is converted in place.
HRESULT convert(const TVariant& given, VARTYPE declared, TVariant& out) {
    if (!(declared & VT_BYREF)) return given.ChangeType(declared, out);
    TVariant* target = given.RefTarget();
    if (!target) return DISP_E_TYPEMISMATCH;
    const auto type = static_cast<VARTYPE>(declared & ~VT_BYREF);
    if (target->Type() != type) {
        TVariant converted;
        if (const HRESULT r = target->ChangeType(type, converted); FAILED(r)) return r;
        *target = std::move(converted);
    }
    out = given;
    return S_OK;
}

}  // namespace

TAutoObject::TAutoObject(std::string progId, const std::vector<TAutoMember>& members)
    : progId_(std::move(progId)), members_(members) {}

TAutoObject::~TAutoObject() = default;

uint32_t TAutoObject::AddRef() { return ++references_; }

uint32_t TAutoObject::Release() {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT TAutoObject::GetIDsOfNames(const std::string& name, LCID, DISPID* id) {
    if (!id) return E_POINTER;
    if (std::this_thread::get_id() != thread_) return RPC_E_WRONG_THREAD;
    for (const TAutoMember& member : members_)
        if (platform::EqualNoCase(member.Name, name)) {
            *id = member.Id;
            return S_OK;
        }
    return DISP_E_UNKNOWNNAME;
}

const TAutoMember* TAutoObject::Find(DISPID id, uint16_t flags) const {
    for (TAutoKind kind : {TAutoKind::Method, TAutoKind::PropertyGet, TAutoKind::PropertyPut}) {
        if (!kindOffered(kind, flags)) continue;
        for (const TAutoMember& member : members_)
            if (member.Id == id && member.Kind == kind) return &member;
    }
    return nullptr;
}

HRESULT TAutoObject::Invoke(DISPID id, LCID, uint16_t flags, const std::vector<TVariant>& args, TVariant* result,
                            TExcepInfo* excep) {
    if (std::this_thread::get_id() != thread_)
        return fail(excep, RPC_E_WRONG_THREAD, progId_, "The object was called from a thread other than its own.");
    const TAutoMember* member = Find(id, flags);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    if (args.size() > member->Params.size() || args.size() + member->Optional < member->Params.size())
        return DISP_E_BADPARAMCOUNT;
    std::vector<TVariant> converted(args.size());
    for (size_t i = 0; i < args.size(); ++i)
        if (const HRESULT r = convert(args[i], member->Params[i], converted[i]); FAILED(r)) return r;

    TAutoCall call(std::move(converted));
    try {
        Call(*member, call);
    } catch (const TXAuto& e) {
        return fail(excep, e.Result(), progId_, e.what());
    } catch (const std::exception& e) {
        return fail(excep, E_UNEXPECTED, progId_, e.what());
    } catch (...) {
        return fail(excep, E_UNEXPECTED, progId_, "Unexpected failure");
    }
    if (result) *result = member->Result == VT_EMPTY ? TVariant() : std::move(call.Result());
    return S_OK;
}
