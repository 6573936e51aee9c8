// The menu's look-ups of shared icon sets, its check-mark images and the bitmaps it
// turns into icons.
#include "skin/ZDMFC_Menu.h"

#include <vector>

#include "menu_internal.h"
#include "qelmfc/toolbar.h"

// Finds or builds the icon sets that menus share, ties their images to commands, and prepares
// check marks and filled bitmaps. A look-up walks the shared list first and makes a new set only
// when none there fits; the new set joins the list once it has loaded and is deleted if it fails.
// The LoadToolBar forms that find a set pass it to SetMenuIcons, which gives every command its
// image index through ModifyODMenu. Check marks stay outside the shared list, in an image list
// held by the menu.
template <class AddFn>
ZDMFC_MenuBitmaps* ZDMFC_Menu::SharedBitmapsTaking(int& image, AddFn add) {
    SharedIcons* shared = SharedMenuIcons();
    for (POSITION pos = shared->GetHeadPosition(); pos;) {
        ZDMFC_MenuIcons* set = shared->GetNext(pos);
        // The list also holds plain ZDMFC_MenuIcons sets, so the class must be tested before the
        // cast below.
        if (!set->IsKindOf(RUNTIME_CLASS(ZDMFC_MenuBitmaps))) continue;
        // Adding doubles as the test: a negative result means this set did not take the image, and
        // the next one is tried. When null is returned in the end, image is left negative.
        image = add((ZDMFC_MenuBitmaps*)set);
        if (image >= 0) return (ZDMFC_MenuBitmaps*)set;
    }
    ZDMFC_MenuBitmaps* set = new ZDMFC_MenuBitmaps;
    set->m_crTransparent = m_bitmapBackground;
    image = add(set);
    if (image < 0) {
        delete set;
        return nullptr;
    }
    shared->AddTail(set);
    return set;
}

ZDMFC_MenuBitmaps* ZDMFC_Menu::GetMenuIcon(int& image, int bitmapId) {
    COLORREF mask = m_bitmapBackground;
    return SharedBitmapsTaking(image, [&](ZDMFC_MenuBitmaps* set) { return set->Add((UINT)bitmapId, mask); });
}

ZDMFC_MenuBitmaps* ZDMFC_Menu::GetMenuIcon(int& image, UINT command, CImageList* list, int index) {
    // Set first so that the early return reports no image.
    image = -1;
    if (!list || !list->GetSafeHandle() || index < 0) return nullptr;
    // ImageList_GetIcon makes a new icon that the caller owns, so it is destroyed below whether or
    // not a set took it.
    HICON icon = ImageList_GetIcon(list->GetSafeHandle(), index, ILD_NORMAL);
    ZDMFC_MenuBitmaps* set =
        SharedBitmapsTaking(image, [&](ZDMFC_MenuBitmaps* candidate) { return candidate->Add(icon, command); });
    ::DestroyIcon(icon);
    return set;
}

ZDMFC_MenuBitmaps* ZDMFC_Menu::GetMenuIcon(int& image, CBitmap* bitmap) {
    image = -1;
    if (!bitmap) return nullptr;
    COLORREF mask = m_bitmapBackground;
    return SharedBitmapsTaking(image, [&](ZDMFC_MenuBitmaps* set) { return set->Add(bitmap, mask); });
}

ZDMFC_MenuIcons* ZDMFC_Menu::GetToolbarIcons(UINT toolBarId, HINSTANCE module) {
    LPCWSTR name = MAKEINTRESOURCEW(toolBarId);
    SharedIcons* shared = SharedMenuIcons();
    for (POSITION pos = shared->GetHeadPosition(); pos;) {
        ZDMFC_MenuIcons* set = shared->GetNext(pos);
        // The module is compared exactly as it was passed when the set was loaded. Asking for one
        // toolbar with null and then with an explicit handle therefore gives two sets.
        if (set->DoMatch(name, module)) return set;
    }
    ZDMFC_MenuIcons* set = new ZDMFC_MenuIcons;
    set->m_crTransparent = m_bitmapBackground;
    if (!set->LoadToolBar(name, module)) {
        delete set;
        return nullptr;
    }
    shared->AddTail(set);
    return set;
}

BOOL ZDMFC_Menu::LoadToolBar(UINT toolBarId, HINSTANCE module) {
    ZDMFC_MenuIcons* set = GetToolbarIcons(toolBarId, module);
    if (!set) return FALSE;
    SetMenuIcons(set);
    return TRUE;
}

// Expects a name made with MAKEINTRESOURCE, since only its low 16 bits are used, as the id.
BOOL ZDMFC_Menu::LoadToolBar(LPCWSTR toolBarName, HINSTANCE module) {
    return LoadToolBar((UINT)LOWORD((ULONG_PTR)toolBarName), module);
}

namespace {

// The first shared set that match accepts, else a new one that load fills (listed
// as shared), else null.
template <class MatchFn, class LoadFn>
ZDMFC_MenuIcons* SharedSet(ZDMFC_Menu::SharedIcons* shared, MatchFn match, LoadFn load) {
    for (POSITION pos = shared->GetHeadPosition(); pos;) {
        ZDMFC_MenuIcons* set = shared->GetNext(pos);
        if (match(set)) return set;
    }
    ZDMFC_MenuIcons* set = new ZDMFC_MenuIcons;
    if (!load(set)) {
        delete set;
        return nullptr;
    }
    shared->AddTail(set);
    return set;
}

}  // namespace

// A shared set is reused when bitmap handle, image size and ids agree; the mask takes no part in
// that match. The ids end with a 0.
BOOL ZDMFC_Menu::LoadToolBar(HBITMAP bitmap, CSize size, UINT* ids, DWORD mask) {
    if (mask == (DWORD)-1) mask = GetBitmapBackground();
    ZDMFC_MenuIcons* set = SharedSet(
        SharedMenuIcons(), [&](ZDMFC_MenuIcons* candidate) { return candidate->DoMatch(bitmap, size, ids); },
        [&](ZDMFC_MenuIcons* fresh) { return fresh->LoadToolBar(bitmap, size, ids, mask); });
    if (!set) return FALSE;
    SetMenuIcons(set);
    return TRUE;
}

BOOL ZDMFC_Menu::LoadToolBar(WORD* data, DWORD mask) {
    // A mask of -1 stands for the menu's bitmap background. It has to be resolved before the
    // search, because DoMatch compares it with the colour stored in each set.
    if (mask == (DWORD)-1) mask = GetBitmapBackground();
    ZDMFC_MenuIcons* set = SharedSet(
        SharedMenuIcons(), [&](ZDMFC_MenuIcons* candidate) { return candidate->DoMatch(data, mask); },
        [&](ZDMFC_MenuIcons* fresh) { return fresh->LoadToolBar(data, mask); });
    if (!set) return FALSE;
    SetMenuIcons(set);
    return TRUE;
}

// Rewrites the toolbar resource into the layout that LoadToolBar(WORD*, DWORD) reads: bitmap id,
// width, height, ids, 0. With bitmap 200, a resource of 1, 16, 15, 3, 101, 0, 102 becomes 200, 16,
// 15, 101, 102, 0. Separators are zeros and must be left out, as a zero ends the list. The vector
// may die on return because the set copies the ids.
BOOL ZDMFC_Menu::LoadToolBar(UINT toolBarId, UINT bitmapId, DWORD mask, HINSTANCE module) {
    const WORD* bar = menu_internal::FindToolBarResource(MAKEINTRESOURCEW(toolBarId), module);
    if (!bar) return FALSE;
    std::vector<WORD> data = {(WORD)bitmapId, bar[1], bar[2]};
    for (WORD i = 0; i < bar[3]; ++i)
        if (bar[4 + i]) data.push_back(bar[4 + i]);
    data.push_back(0);
    return LoadToolBar(data.data(), mask);
}

// One failure does not stop the loop: the other toolbars still get their icons, and the result is
// FALSE. A count of 0 gives TRUE.
BOOL ZDMFC_Menu::LoadToolBars(const UINT* toolBarIds, int count, HINSTANCE module) {
    BOOL all = TRUE;
    for (int i = 0; i < count; ++i) {
        ZDMFC_MenuIcons* set = GetToolbarIcons(toolBarIds[i], module);
        if (set)
            SetMenuIcons(set);
        else
            all = FALSE;
    }
    return all;
}

DWORD ZDMFC_Menu::SetMenuIcons(ZDMFC_MenuIcons* set) {
    // Each command owns three neighbouring images, laid out by MakeImages, so the id at position 2
    // starts at image 6.
    for (INT_PTR k = set->m_IDs.GetSize() - 1; k >= 0; --k) ModifyODMenu(nullptr, set->m_IDs[k], set, (int)(3 * k));
    return (DWORD)set->m_dwRefCount;
}

// Asks a temporary toolbar which button carries the command, and returns TRUE when there is one.
// The desktop window stands in as parent when the application has no main window.
BOOL ZDMFC_Menu::LoadFromToolBar(UINT command, UINT toolBarId, int& image) {
    CWnd* parent = AfxGetMainWnd();
    if (!parent) parent = CWnd::GetDesktopWindow();
    CToolBar bar;
    BOOL found = FALSE;
    if (bar.Create(parent, 0x50002800, 0xE800) && bar.LoadToolBar(toolBarId)) {
        int index = bar.CommandToIndex(command);
        if (index >= 0) {
            UINT id = 0, style = 0;
            int barImage = 0;
            bar.GetButtonInfo(index, id, style, barImage);
            if (barImage > 0) image = barImage;
            found = TRUE;
        }
    }
    bar.DestroyWindow();
    return found;
}

// Both ids must be positive; otherwise the present check marks stay as they are.
void ZDMFC_Menu::LoadCheckmarkBitmap(int uncheckedBitmapId, int checkedBitmapId) {
    if (uncheckedBitmapId <= 0 || checkedBitmapId <= 0) return;
    m_selectCheck = checkedBitmapId;
    m_unselectCheck = uncheckedBitmapId;
    // A list borrowed from the parent menu stays the parent's: this menu gets its own.
    if (m_pCheckmarkBitmaps && !m_bCheckmarkBitmapShared) {
        // An index of -1 removes every image but keeps the list itself, so popups sharing it see
        // the new images.
        ImageList_Remove(m_pCheckmarkBitmaps->GetSafeHandle(), -1);
    } else {
        m_pCheckmarkBitmaps = std::make_shared<CImageList>();
        m_bCheckmarkBitmapShared = FALSE;
        m_pCheckmarkBitmaps->Create(m_iconX, m_iconY, ILC_MASK, 2, 1);
    }
    // The order fixes the indexes: with one picture in each bitmap, unchecked becomes image 0 and
    // checked image 1.
    if (!AddBitmapToImageList(m_pCheckmarkBitmaps.get(), uncheckedBitmapId) ||
        !AddBitmapToImageList(m_pCheckmarkBitmaps.get(), checkedBitmapId)) {
        // Popups still sharing the list keep the object, now without images, and
        // fall back to the plain check mark as this menu does.
        m_pCheckmarkBitmaps->DeleteImageList();
        m_pCheckmarkBitmaps.reset();
    }
}

BOOL ZDMFC_Menu::AddBitmapToImageList(CImageList* list, UINT bitmapId) {
    // Gives null for anything but a 16-colour bitmap, which is then loaded below with its colours
    // unchanged.
    HBITMAP bitmap = LoadSysColorBitmap((int)bitmapId);
    if (!bitmap) {
        LPCWSTR name = MAKEINTRESOURCEW(bitmapId);
        bitmap = ::LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name);
    }
    if (!bitmap) return FALSE;
    // The image list keeps its own copy, so the bitmap can be deleted straight away.
    int index = ImageList_AddMasked(list->GetSafeHandle(), bitmap, GetBitmapBackground());
    ::DeleteObject(bitmap);
    return index >= 0;
}

HBITMAP ZDMFC_Menu::LoadSysColorBitmap(int bitmapId) {
    LPCWSTR name = MAKEINTRESOURCEW(bitmapId);
    HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
    HRSRC resource = ::FindResourceW(module, name, RT_BITMAP);
    HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
    const BITMAPINFOHEADER* header = loaded ? (const BITMAPINFOHEADER*)::LockResource(loaded) : nullptr;
    // The size test makes sure a whole header is present before its fields are read.
    if (!header || ::SizeofResource(module, resource) < sizeof(BITMAPINFOHEADER)) return nullptr;
    // A biClrUsed of 0 means the full palette for the bit depth, so 4 bits with 0 used also counts
    // as 16 colours. With 8 bits and 0 used, the result is null.
    bool sixteenColours = header->biClrUsed == 16 || (header->biClrUsed == 0 && header->biBitCount == 4);
    return sixteenColours ? AfxLoadSysColorBitmap(module, resource) : nullptr;
}

// Creates the bitmap in the caller's object, which must be empty on entry. A hatch of -1 fills
// with a solid colour; other values are hatch styles for CreateHatchBrush.
void ZDMFC_Menu::ColorBitmap(CDC* dc, CBitmap& bitmap, CSize size, COLORREF fill, COLORREF border, int hatch) {
    bitmap.CreateCompatibleBitmap(dc, size.cx, size.cy);
    HDC memory = ::CreateCompatibleDC(dc->GetSafeHdc());
    // The old objects are selected back at the end because GDI does not delete a pen or brush that
    // is in use, and the caller can select the bitmap elsewhere only once this DC has let go of
    // it.
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap.GetSafeHandle());
    HPEN pen = ::CreatePen(PS_SOLID, 1, border);
    HBRUSH brush = hatch == -1 ? ::CreateSolidBrush(fill) : ::CreateHatchBrush(hatch, fill);
    HGDIOBJ oldPen = ::SelectObject(memory, pen);
    HGDIOBJ oldBrush = ::SelectObject(memory, brush);
    ::Rectangle(memory, 0, 0, size.cx, size.cy);
    ::SelectObject(memory, oldBrush);
    ::SelectObject(memory, oldPen);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
    ::DeleteDC(memory);
}

void ZDMFC_Menu::OnSysColorChange() {
    // Separate from the time because 0 is a valid tick count and could not stand for never
    // refreshed.
    static bool refreshed = false;
    static DWORD lastRefresh = 0;
    DWORD now = ::GetTickCount();
    // The sets are shared, so one reload within two seconds serves all menus. Unsigned subtraction
    // survives the tick counter's wrap: from 256 ms before it to 500 ms after it gives 756, which
    // is still inside the limit.
    if (refreshed && now - lastRefresh <= 2000) return;
    refreshed = true;
    lastRefresh = now;
    SharedIcons* shared = SharedMenuIcons();
    for (POSITION pos = shared->GetHeadPosition(); pos;) shared->GetNext(pos)->OnSysColorChange();
}
