// The objects page's imports: a worker thread per import (one at a time)
// brings pictures, clips and presentations in; the page's own thread adds
// what came in and shows it.
#include <afxdisp.h>
#include <afxdlgs.h>

#include <memory>

#include "clip_players.h"
#include "closing_flag.h"
#include "libqcap.h"
#include "settings/CChildSetView_TabDlg_ObjSel.h"
#include "settings/background_materials.h"
#include "settings/material_import.h"

struct ContentImport {
    int kind = 0;
    MaterialImport item;  // pictures and clips: the new content item, none when empty
    CString slideFolder;  // presentations
    int slideCount = 0;
};

namespace {

constexpr int kSecondVideoSlot = 8;
constexpr DWORD kPauseWaitMs = 100;
// How long an import waits for its page to answer before it takes the page for gone.
constexpr UINT kPageAnswerMs = 10000;
const wchar_t kContentFolder[] = L"Obj\\content\\";

int CountSlidePictures(const CString& folder) {
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(folder + L"\\*.JPG", &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        const CString name = found.cFileName;
        if (name.GetLength() >= 4 && name.Right(4) == L".JPG") ++count;
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return count;
}

// True when the folder is a folder of its own directly inside `parent` once the
// system has resolved it (".", "..", trailing dots and spaces, separators).
bool IsSlideFolderInside(const CString& parent, const CString& folder) {
    wchar_t resolvedParent[MAX_PATH * 2] = L"", resolved[MAX_PATH * 2] = L"";
    wchar_t* leaf = nullptr;
    const DWORD parentLength = ::GetFullPathNameW(parent, MAX_PATH * 2, resolvedParent, nullptr);
    const DWORD length = ::GetFullPathNameW(folder, MAX_PATH * 2, resolved, &leaf);
    if (parentLength == 0 || parentLength >= MAX_PATH * 2 || length == 0 || length >= MAX_PATH * 2) return false;
    if (leaf == nullptr || *leaf == 0 || leaf - resolved != static_cast<ptrdiff_t>(parentLength) + 1) return false;
    const CString leafName(leaf);
    if (leafName.SpanIncluding(L".").GetLength() == leafName.GetLength()) return false;
    return CString(resolved, static_cast<int>(parentLength)).CompareNoCase(resolvedParent) == 0 &&
           resolved[parentLength] == L'\\';
}

void RemoveFolder(const CString& folder) {
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(folder + L"\\*", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileW(folder + L"\\" + found.cFileName);
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(folder);
}

// PowerPoint's Presentations.Open and Presentation.Export, then Quit. Every
// object is released and the application quit whichever call fails.
void ExportThroughPowerPoint(const CString& path, const CString& folder) {
    COleDispatchDriver application, presentations, presentation;
    if (!application.CreateDispatch(L"PowerPoint.Application")) return;
    try {
        LPDISPATCH dispatch = nullptr;
        application.InvokeHelper(2001, DISPATCH_PROPERTYGET, VT_DISPATCH, &dispatch, nullptr);
        presentations.AttachDispatch(dispatch);
        static const BYTE openParams[] = VTS_BSTR VTS_I4 VTS_I4 VTS_I4;
        dispatch = nullptr;
        presentations.InvokeHelper(2005, DISPATCH_METHOD, VT_DISPATCH, &dispatch, openParams, (LPCWSTR)path, 1L, 1L,
                                   0L);
        presentation.AttachDispatch(dispatch);
        static const BYTE exportParams[] = VTS_BSTR VTS_BSTR VTS_I4 VTS_I4;
        presentation.InvokeHelper(2038, DISPATCH_METHOD, VT_EMPTY, nullptr, exportParams, (LPCWSTR)folder, L"jpg",
                                  1280L, 720L);
    } catch (CException* e) {
        e->Delete();
    }
    presentation.ReleaseDispatch();
    presentations.ReleaseDispatch();
    try {
        application.InvokeHelper(2021, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    } catch (CException* e) {
        e->Delete();
    }
    application.ReleaseDispatch();
}

}  // namespace

int CChildSetView_TabDlg_ObjSel::ExportSlides(CString path, CString name, CString* folder) {
    wchar_t current[MAX_PATH] = L"";
    ::GetCurrentDirectoryW(MAX_PATH, current);
    *folder = CString(current) + L"\\PPTImage\\" + name;
    // A name such as ".." or " " would make the slide folder PPTImage itself or
    // the program's folder, whose files the clean-up below would delete.
    if (!IsSlideFolderInside(CString(current) + L"\\PPTImage", *folder)) {
        folder->Empty();
        return 0;
    }
    const bool created = ::GetFileAttributesW(*folder) == INVALID_FILE_ATTRIBUTES && ::CreateDirectoryW(*folder, nullptr);
    // A folder without slides (an earlier export that failed) is exported into again.
    if (created || CountSlidePictures(*folder) == 0) ExportThroughPowerPoint(path, *folder);
    const int count = CountSlidePictures(*folder);
    // An empty folder would stop every later import of this presentation; only
    // a folder this export made is taken away again.
    if (count == 0 && created) RemoveFolder(*folder);
    return count;
}

void CChildSetView_TabDlg_ObjSel::TakeSlides(const CString& folder, int count) {
    m_strSlideFolder = folder;
    m_nSlideCount = count;
    m_nCurrentSlide = 0;
    if (count <= 0) return;
    m_nCurrentSlide = 1;
    m_strCurrentPicture.Format(L"%s\\幻灯片%d.JPG", (LPCWSTR)folder, m_nCurrentSlide);
    ShowSlidePicture(m_strCurrentPicture);
}

ImportGate& CChildSetView_TabDlg_ObjSel::ImportTurn() {
    static ImportGate gate;
    return gate;
}

UINT CChildSetView_TabDlg_ObjSel::ImportContentThread(LPVOID param) {
    // Only the window handle is kept: the page may be gone when the file dialog closes.
    const HWND window = static_cast<CChildSetView_TabDlg_ObjSel*>(param)->GetSafeHwnd();
    // The file dialog and the automation client need COM on this thread.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        ImportGate::Turn turn(ImportTurn());
        CFileDialog dialog(TRUE, L".", nullptr, 0x80000E, L"media|*.mp4;*.mpg;*.png;*.jpg|ppt|*.ppt;*.pptx||", nullptr,
                           0, TRUE);
        // An import that outlives its page (the program closed meanwhile) does nothing.
        DWORD_PTR begun = 0;
        if (dialog.DoModal() == IDOK && !IsProgramClosing() &&
            ::SendMessageTimeoutW(window, WM_OBJECTS_IMPORT_BEGIN, 0, 0, SMTO_ABORTIFHUNG, kPageAnswerMs, &begun) &&
            begun != 0) {
            ::Sleep(kPauseWaitMs);
            std::unique_ptr<ContentImport> result = ImportContent(dialog.GetPathName(), dialog.GetFileName());
            if (!IsProgramClosing() && ::PostMessageW(window, WM_OBJECTS_IMPORT_DONE, 0, LPARAM(result.get())))
                result.release();
        }
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
    return 0;
}

std::unique_ptr<ContentImport> CChildSetView_TabDlg_ObjSel::ImportContent(const CString& path, const CString& name) {
    const int dot = name.ReverseFind(L'.');
    CString extension = dot < 0 ? CString() : name.Mid(dot);
    extension.MakeLower();
    auto result = std::make_unique<ContentImport>();
    if (extension == L".ppt" || extension == L".pptx") {
        result->kind = kSlides;
        result->slideCount = ExportSlides(path, dot < 0 ? name : name.Left(dot), &result->slideFolder);
    } else {
        result->kind = IsPictureExtension(extension) ? kContentPicture : kContentClip;
        ImportMaterialFile(path, kContentFolder, &result->item);
    }
    return result;
}

LRESULT CChildSetView_TabDlg_ObjSel::OnImportBegin(WPARAM, LPARAM) {
    if (m_nSecondSourceKind == kCamera2) LIBQCAP_STOP(kSecondVideoSlot);
    g_secondVideoPlayer.Pause();
    return 1;
}

LRESULT CChildSetView_TabDlg_ObjSel::OnImportDone(WPARAM, LPARAM lParam) {
    std::unique_ptr<ContentImport> result(reinterpret_cast<ContentImport*>(lParam));
    m_nSecondSourceKind = result->kind;
    if (result->item.unreadable) TellUnreadableMaterial(this, result->item.name);
    if (!result->item.thumbnail.IsEmpty()) {
        m_contentList.AddItem(result->item.thumbnail, result->item.name);
        m_contentList.Refresh(true);
    }
    if (result->kind == kSlides) TakeSlides(result->slideFolder, result->slideCount);
    return 0;
}
