#include "TClassFactory.h"

#include <exception>
#include <new>

TClassFactory::TClassFactory(Maker make, bool singleInstance) : make_(make), singleInstance_(singleInstance) {}

uint32_t TClassFactory::AddRef() { return ++references_; }

uint32_t TClassFactory::Release() { return --references_; }

HRESULT TClassFactory::CreateInstance(IDispatch** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    try {
        if (!singleInstance_) {
            *object = make_();
            return S_OK;
        }
        std::lock_guard<std::mutex> guard(lock_);
        if (!one_) one_ = TComRef<IDispatch>::Adopt(make_());
        *object = one_.Get();
        one_->AddRef();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception&) {
        return E_UNEXPECTED;
    }
}
