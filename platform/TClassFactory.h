#pragma once
// A server module's factory of one class. It lives as long as its module (a static
// object of the module): references are counted but never free it. A multi-instance
// class makes a new object per creation; a single-instance class makes one on first
// use and hands out that one from then on.
#include "platform/IClassFactory.h"
#include "platform/IDispatch.h"
#include "platform/TComRef.h"

#include <atomic>
#include <mutex>

class TClassFactory : public IClassFactory {
public:
    // `make` answers a new object with one reference, or throws.
    using Maker = IDispatch* (*)();

    TClassFactory(Maker make, bool singleInstance);

    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT CreateInstance(IDispatch** object) override;

private:
    Maker make_;
    bool singleInstance_;
    std::atomic<uint32_t> references_{0};
    std::mutex lock_;
    TComRef<IDispatch> one_;
};
