#pragma once
// The base of the client proxies: one bound object, called late-bound by member name
// with the proxy's locale on every call. A member's dispatch id is asked by name on
// its first call and kept for the rest of the run, shared by every proxy of the class
// (each proxy class holds its members as static TAutoProxy::Member objects).
// Failures of a bind or a call are thrown as TXAuto.
#include "platform/IDispatch.h"
#include "platform/TComRef.h"
#include "platform/TVariant.h"

#include <atomic>
#include <string>
#include <vector>

class TAutoProxy {
public:
    class Member {
    public:
        explicit constexpr Member(const char* name) : name_(name) {}
        const char* Name() const { return name_; }

    private:
        friend class TAutoProxy;
        const char* name_;
        std::atomic<bool> known_{false};
        std::atomic<DISPID> id_{0};
    };

    explicit TAutoProxy(LCID locale = LOCALE_ENGLISH_US);
    virtual ~TAutoProxy();
    TAutoProxy(const TAutoProxy&) = delete;
    TAutoProxy& operator=(const TAutoProxy&) = delete;

    // A new object of the class registered under `progId`; on failure the proxy stays
    // unbound and TXAuto says why.
    void Bind(const std::string& progId);
    // An object the caller has (another member's answer); the proxy takes its own reference.
    void Bind(IDispatch* object);
    void Unbind();
    bool IsBound() const { return static_cast<bool>(object_); }
    IDispatch* Object() const { return object_.Get(); }

protected:
    // Invokes the member with the arguments in declared order; answers its result.
    // A method that answers nothing is invoked without asking for one.
    TVariant Invoke(Member& member, uint16_t flags, const std::vector<TVariant>& args, bool wantResult = true) const;
    // An answer as a text, an integer or a boolean; TXAuto when it is none.
    static std::string ToText(const TVariant& answer);
    static int32_t ToInteger(const TVariant& answer);
    static bool ToBool(const TVariant& answer);

private:
    DISPID IdOf(Member& member) const;

    LCID locale_;
    TComRef<IDispatch> object_;
};
