#pragma once
// The base of a server's automation classes. A class declares its member table (the
// dispatch ids, names, kinds and parameter types of its contract) and implements
// Call; this base finds members by name, checks and converts the arguments, refuses
// calls from a thread other than the one that made the object, and turns a failure
// thrown by a member into its HRESULT and exception record.
#include "platform/IDispatch.h"
#include "platform/TAutoCall.h"
#include "platform/TVariant.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

enum class TAutoKind : uint8_t { Method, PropertyGet, PropertyPut };

struct TAutoMember {
    DISPID Id;
    const char* Name;
    TAutoKind Kind;
    // Declared types in order; VT_BYREF | type marks an in-out parameter.
    std::vector<VARTYPE> Params;
    // VT_EMPTY for a member that answers nothing.
    VARTYPE Result = VT_EMPTY;
    // How many trailing parameters a caller may leave out.
    uint8_t Optional = 0;
};

class TAutoObject : public IDispatch {
public:
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT GetIDsOfNames(const std::string& name, LCID locale, DISPID* id) override;
    HRESULT Invoke(DISPID id, LCID locale, uint16_t flags, const std::vector<TVariant>& args, TVariant* result,
                   TExcepInfo* excep) override;

    const std::string& ProgId() const { return progId_; }

protected:
    // The object starts with one reference, its maker's. `members` must outlive it.
    TAutoObject(std::string progId, const std::vector<TAutoMember>& members);
    ~TAutoObject() override;

    // Runs the member. A thrown TXAuto fails the call with its HRESULT, any other
    // exception with E_UNEXPECTED; the description is the exception's text.
    virtual void Call(const TAutoMember& member, TAutoCall& call) = 0;

private:
    const TAutoMember* Find(DISPID id, uint16_t flags) const;

    std::string progId_;
    const std::vector<TAutoMember>& members_;
    std::atomic<uint32_t> references_{1};
    std::thread::id thread_ = std::this_thread::get_id();
};
