#pragma once
// Stands between a client and an automation object: forwards every call and counts the
// member names asked, and notes the locale of every call.
#include "platform/IDispatch.h"
#include "platform/TComRef.h"
#include "platform/TVariant.h"

#include <string>
#include <vector>

class CountingDispatch : public IDispatch {
public:
    explicit CountingDispatch(IDispatch* inner) : inner_(inner) {}
    uint32_t AddRef() override { return ++references_; }
    uint32_t Release() override { return --references_; }
    HRESULT GetIDsOfNames(const std::string& name, LCID locale, DISPID* id) override {
        namesAsked.push_back(name);
        return inner_->GetIDsOfNames(name, locale, id);
    }
    HRESULT Invoke(DISPID id, LCID locale, uint16_t flags, const std::vector<TVariant>& args, TVariant* result,
                   TExcepInfo* excep) override {
        locales.push_back(locale);
        return inner_->Invoke(id, locale, flags, args, result, excep);
    }

    std::vector<std::string> namesAsked;
    std::vector<LCID> locales;

private:
    TComRef<IDispatch> inner_;
    uint32_t references_ = 1;
};
