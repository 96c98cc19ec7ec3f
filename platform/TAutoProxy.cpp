#include "TAutoProxy.h"

#include "TXAuto.h"
#include "automation.h"

#include <cstdio>

namespace {

std::string hexResult(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

}  // namespace

TAutoProxy::TAutoProxy(LCID locale) : locale_(locale) {}

TAutoProxy::~TAutoProxy() = default;

void TAutoProxy::Bind(const std::string& progId) {
    std::string error;
    TComRef<IDispatch> object;
    if (const HRESULT result = platform::CreateObject(progId, object, error); FAILED(result)) {
        object_.Reset();
        throw TXAuto(result, error, progId);
    }
    object_ = std::move(object);
}

void TAutoProxy::Bind(IDispatch* object) { object_ = TComRef<IDispatch>(object); }

void TAutoProxy::Unbind() { object_.Reset(); }

DISPID TAutoProxy::IdOf(Member& member) const {
    if (member.known_) return member.id_;
    DISPID id = 0;
    if (const HRESULT result = object_->GetIDsOfNames(member.name_, locale_, &id); FAILED(result))
        throw TXAuto(result, std::string("Unknown member name ") + member.name_ + " (" + hexResult(result) + ").");
    member.id_ = id;
    member.known_ = true;
    return id;
}

TVariant TAutoProxy::Invoke(Member& member, uint16_t flags, const std::vector<TVariant>& args, bool wantResult) const {
    if (!object_) throw TXAuto(E_POINTER, std::string("No object is bound for ") + member.name_ + ".");
    TVariant result;
    TExcepInfo excep;
    const HRESULT status =
        object_->Invoke(IdOf(member), locale_, flags, args, wantResult ? &result : nullptr, &excep);
    if (FAILED(status)) {
        const std::string description = excep.Description.empty()
                                            ? std::string("The call of ") + member.name_ + " failed (" +
                                                  hexResult(status) + ")."
                                            : excep.Description;
        throw TXAuto(status, description, excep.Source);
    }
    return result;
}

namespace {

TVariant converted(const TVariant& answer, VARTYPE type) {
    TVariant out;
    if (const HRESULT result = answer.ChangeType(type, out); FAILED(result))
        throw TXAuto(result, "The answer is not of the expected type (" + hexResult(result) + ").");
    return out;
}

}  // namespace

std::string TAutoProxy::ToText(const TVariant& answer) { return converted(answer, VT_BSTR).String(); }

int32_t TAutoProxy::ToInteger(const TVariant& answer) { return converted(answer, VT_I4).I4(); }

bool TAutoProxy::ToBool(const TVariant& answer) { return converted(answer, VT_BOOL).Bool(); }
