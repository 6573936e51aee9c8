// The embedded browser's base types: reference counting in the engine's way
// (CefBase, CefRefPtr, IMPLEMENT_REFCOUNTING) and its string (CefString).
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <utility>

// Every object the engine and the program hand each other is counted. The count
// starts at zero; the object deletes itself when a release brings it back to zero.
class CefBase {
public:
    // Const, like the other two counting methods, so that a pointer to a const object can hold a
    // count too.
    virtual void AddRef() const = 0;
    // True when this release deleted the object.
    virtual bool Release() const = 0;
    virtual bool HasOneRef() const = 0;

protected:
    // Protected, so code that holds a CefBase pointer cannot delete the object directly; it has to
    // give up its count through Release.
    virtual ~CefBase() {}
};

class CefRefCount {
public:
    // Relaxed order is enough here: a caller that can reach the object already has it, and the
    // increment publishes no other data.
    void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
    // fetch_sub returns the count before the subtraction, so 1 means it has just reached zero. The
    // acquire-release order makes other threads' earlier writes to the object visible before it is
    // deleted.
    bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }

private:
    mutable std::atomic<int> count_{0};
};

// Put this last in a class and end it with a semicolon: it leaves the access at private. The
// delete goes through ClassName, so name the class that holds the macro.
#define IMPLEMENT_REFCOUNTING(ClassName)                                     \
public:                                                                      \
    void AddRef() const override { ref_count_.AddRef(); }                    \
    bool Release() const override {                                          \
        if (ref_count_.Release()) {                                          \
            delete static_cast<const ClassName*>(this);                      \
            return true;                                                     \
        }                                                                    \
        return false;                                                        \
    }                                                                        \
    bool HasOneRef() const override { return ref_count_.HasOneRef(); }      \
                                                                             \
private:                                                                     \
    CefRefCount ref_count_

// A counted reference: holds one count of the object while it points to it.
template <class T>
class CefRefPtr {
public:
    CefRefPtr() : p_(nullptr) {}
    CefRefPtr(std::nullptr_t) : p_(nullptr) {}
    // Adopting a new object takes its count from 0 to 1, so the last reference to go deletes it.
    CefRefPtr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    CefRefPtr(const CefRefPtr& r) : CefRefPtr(r.p_) {}
    template <class U>
    CefRefPtr(const CefRefPtr<U>& r) : CefRefPtr(r.get()) {}
    // The count moves along with the pointer, so neither AddRef nor Release is needed.
    CefRefPtr(CefRefPtr&& r) noexcept : p_(r.p_) { r.p_ = nullptr; }
    ~CefRefPtr() {
        if (p_) p_->Release();
    }
    CefRefPtr& operator=(T* p) {
        // Counting the new object before releasing the old one makes self-assignment work: a sole
        // reference goes 1, 2, 1 and never touches zero.
        if (p) p->AddRef();
        T* old = p_;
        p_ = p;
        // Released last, when p_ already holds the new value, since the old object's destructor
        // may run here.
        if (old) old->Release();
        return *this;
    }
    CefRefPtr& operator=(const CefRefPtr& r) { return *this = r.p_; }
    template <class U>
    CefRefPtr& operator=(const CefRefPtr<U>& r) {
        return *this = r.get();
    }
    CefRefPtr& operator=(CefRefPtr&& r) noexcept {
        // Without this check a self-move would null p_ and then release the object it still needs.
        if (this != &r) {
            T* old = p_;
            p_ = r.p_;
            r.p_ = nullptr;
            if (old) old->Release();
        }
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    // Gives out the pointer without adding a count; it stays usable only while some reference
    // keeps the object.
    operator T*() const { return p_; }
    void swap(CefRefPtr& r) { std::swap(p_, r.p_); }

private:
    T* p_;
};

// The engine's string: UTF-16 inside, UTF-8 at the edges.
class CefString {
public:
    CefString() {}
    CefString(const wchar_t* s) : s_(s ? s : L"") {}
    CefString(const std::wstring& s) : s_(s) {}
    CefString(std::wstring&& s) : s_(std::move(s)) {}
    // Narrow text is taken as UTF-8, not as the system code page; null becomes an empty string.
    CefString(const char* utf8) : s_(FromUtf8(utf8 ? utf8 : "")) {}
    CefString(const std::string& utf8) : s_(FromUtf8(utf8)) {}

    const wchar_t* c_str() const { return s_.c_str(); }
    size_t length() const { return s_.length(); }
    size_t size() const { return s_.size(); }
    bool empty() const { return s_.empty(); }
    void clear() { s_.clear(); }
    std::wstring ToWString() const { return s_; }
    std::string ToString() const { return ToUtf8(s_); }
    operator std::wstring() const { return s_; }
    int compare(const CefString& o) const { return s_.compare(o.s_); }

    bool operator==(const CefString& o) const { return s_ == o.s_; }
    bool operator!=(const CefString& o) const { return s_ != o.s_; }
    // Orders by UTF-16 code units, with no regard to language or case.
    bool operator<(const CefString& o) const { return s_ < o.s_; }
    // Null compares equal to an empty string, matching what the constructor makes of null.
    bool operator==(const wchar_t* o) const { return s_ == (o ? o : L""); }
    bool operator!=(const wchar_t* o) const { return !(*this == o); }
    bool operator==(const char* o) const { return s_ == FromUtf8(o ? o : ""); }
    bool operator!=(const char* o) const { return !(*this == o); }

    static std::wstring FromUtf8(const std::string& utf8);
    static std::string ToUtf8(const std::wstring& text);

private:
    std::wstring s_;
};
