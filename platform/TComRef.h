#pragma once
// Holds one reference of a reference-counted automation object (IDispatch,
// IClassFactory) and gives it back when dropped.
#include <utility>

template <class T>
class TComRef {
public:
    TComRef() = default;
    // Takes a reference of its own on `object`.
    explicit TComRef(T* object) : object_(object) {
        if (object_) object_->AddRef();
    }
    TComRef(const TComRef& other) : TComRef(other.object_) {}
    TComRef(TComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    TComRef& operator=(TComRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~TComRef() { Reset(); }

    // Adopts a reference the caller already holds (a factory's or a call's result).
    static TComRef Adopt(T* object) {
        TComRef ref;
        ref.object_ = object;
        return ref;
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void Reset() {
        if (T* object = std::exchange(object_, nullptr)) object->Release();
    }
    // Drops the held reference and gives the slot for an out-parameter to fill.
    T** Receive() {
        Reset();
        return &object_;
    }

private:
    T* object_ = nullptr;
};
