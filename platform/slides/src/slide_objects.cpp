// The three automation objects: application, presentations collection and an
// opened presentation.
#include <shlobj.h>

#include "dispatch_object.h"
#include "slide_export.h"

namespace slides {
namespace {

// Tests the bit instead of comparing for equality, because a client may combine flags, such as
// DISPATCH_METHOD | DISPATCH_PROPERTYGET.
bool IsMethod(WORD flags) { return (flags & DISPATCH_METHOD) != 0; }

// Holds nothing but the path checked by Presentations; the file is not kept open, and each export
// starts again from the path.
class Presentation : public DispatchObject {
public:
    explicit Presentation(const std::wstring& path) : path_(path) {}

protected:
    HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO* excep, UINT* argErr) override {
        // The id and the call kind are checked before the argument count, so an unknown member
        // gives DISP_E_MEMBERNOTFOUND whatever arguments come with it.
        if (id != kDispExport || !IsMethod(flags)) return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 4) return DISP_E_BADPARAMCOUNT;
        VARIANT folder, filter, width, height;
        HRESULT hr = Argument(params, 0, VT_BSTR, &folder, argErr);
        if (FAILED(hr)) return hr;
        hr = Argument(params, 1, VT_BSTR, &filter, argErr);
        if (FAILED(hr)) {
            // The folder string was already converted and belongs to this call, so it has to be
            // freed before leaving.
            VariantClear(&folder);
            return hr;
        }
        ExportRequest request;
        request.presentation = path_;
        // A null BSTR is a valid empty string in COM, and building a std::wstring from a null
        // pointer is not allowed.
        request.folder = folder.bstrVal != nullptr ? folder.bstrVal : L"";
        const std::wstring kind = filter.bstrVal != nullptr ? filter.bstrVal : L"";
        // Both strings are copied and freed before the numbers are converted, so the early returns
        // below have nothing to release.
        VariantClear(&folder);
        VariantClear(&filter);
        if (FAILED(hr = Argument(params, 2, VT_I4, &width, argErr))) return hr;
        if (FAILED(hr = Argument(params, 3, VT_I4, &height, argErr))) return hr;
        request.width = width.lVal;
        request.height = height.lVal;
        if (_wcsicmp(kind.c_str(), L"jpg") != 0) return FailWithException(excep, L"only the jpg filter is offered");
        // Both limits are inclusive: 16 and 8192 pass, 15 and 8193 are refused. This happens
        // before any folder is made or script started.
        if (request.width < 16 || request.height < 16 || request.width > 8192 || request.height > 8192)
            return FailWithException(excep, L"picture size out of range");
        if (request.folder.empty()) return FailWithException(excep, L"no export folder");
        std::wstring error;
        if (!ExportSlidePictures(request, &error)) return FailWithException(excep, error);
        return S_OK;
    }

private:
    std::wstring path_;
};

class Presentations : public DispatchObject {
protected:
    HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override {
        if (id != kDispOpen || !IsMethod(flags)) return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 4) return DISP_E_BADPARAMCOUNT;
        VARIANT path;
        HRESULT hr = Argument(params, 0, VT_BSTR, &path, argErr);
        if (FAILED(hr)) return hr;
        std::wstring file = path.bstrVal != nullptr ? path.bstrVal : L"";
        VariantClear(&path);
        // The flags (read-only, untitled, without window) change nothing here:
        // the presentation is only ever read, and no window is ever shown.
        for (UINT i = 1; i < params->cArgs; ++i) {
            VARIANT flag;
            // The value is dropped, but the conversion still rejects a flag that cannot become an
            // integer. A VT_I4 result owns no memory, so nothing needs clearing.
            if (FAILED(hr = Argument(params, i, VT_I4, &flag, argErr))) return hr;
        }
        const DWORD attributes = GetFileAttributesW(file.c_str());
        if (file.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return FailWithException(excep, L"cannot open the presentation " + file);
        if (result == nullptr) return S_OK;  // opened and dropped at once
        result->vt = VT_DISPATCH;
        // The new object's first reference passes to the caller through result, so there is no
        // AddRef or Release here.
        result->pdispVal = new Presentation(file);
        return S_OK;
    }
};

class Application : public DispatchObject {
protected:
    HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
        if (id == kDispPresentations && (flags & DISPATCH_PROPERTYGET)) {
            if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
            if (result == nullptr) return S_OK;
            result->vt = VT_DISPATCH;
            // Each property get makes a separate collection. That is harmless because
            // Presentations has no state, but each one counts as a live object until released.
            result->pdispVal = new Presentations();
            return S_OK;
        }
        if (id == kDispQuit && IsMethod(flags)) {
            // The caller still holds this application object, so the count is above zero and the
            // server goes on until the last release.
            ServerQuitRequested();
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

}  // namespace

IDispatch* NewApplication() { return new Application(); }

}  // namespace slides
