// Icon sets filled image by image; every image of a set has the set's size.
#include "skin/ZDMFC_MenuIcons.h"

IMPLEMENT_DYNAMIC(ZDMFC_MenuBitmaps, ZDMFC_MenuIcons)

ZDMFC_MenuBitmaps::ZDMFC_MenuBitmaps() = default;

ZDMFC_MenuBitmaps::~ZDMFC_MenuBitmaps() { m_TranspColors.RemoveAll(); }

// The first image fixes the size of the set: after a 16x16 image, a 24x24 one is refused. The last
// argument is the number of slots by which the list grows.
bool ZDMFC_MenuBitmaps::AcceptSize(CSize size) {
    if (m_IconsList.GetSafeHandle()) return GetIconSize() == size;
    return m_IconsList.Create(size.cx, size.cy, ILC_COLORDDB | ILC_MASK, 0, 10) != FALSE;
}

// An icon takes three neighbouring slots: normal, gloom, gray. A normal image at 6 has its shades
// at 7 and 8, so they must be added right after it and in this order.
void ZDMFC_MenuBitmaps::AppendShades(int normalIndex) {
    HICON icon = ImageList_GetIcon(m_IconsList.GetSafeHandle(), normalIndex, ILD_NORMAL);
    AddGloomIcon(icon, -1);
    AddGrayIcon(icon, -1);
    ::DestroyIcon(icon);
}

int ZDMFC_MenuBitmaps::Add(UINT bitmapId, DWORD mask) {
    int existing = FindIndex(bitmapId);
    if (existing >= 0) return existing;
    LPCWSTR name = MAKEINTRESOURCEW(bitmapId);
    HBITMAP bitmap = ::LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name);
    BITMAP info;
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info) || !AcceptSize(CSize(info.bmWidth, info.bmHeight))) {
        if (bitmap) ::DeleteObject(bitmap);
        return -1;
    }
    // One mask and one id are stored per three images, so entry k of these arrays belongs to image
    // 3k; adding to one without the others shifts all later icons.
    m_TranspColors.Add(mask);
    m_IDs.Add(bitmapId);
    int index = ImageList_AddMasked(m_IconsList.GetSafeHandle(), bitmap, mask);
    ::DeleteObject(bitmap);
    AppendShades(index);
    return index;
}

int ZDMFC_MenuBitmaps::Add(HICON icon, UINT command) {
    ICONINFO iconInfo;
    // GetIconInfo hands out copies of both bitmaps, which have to be deleted here. The icon itself
    // is left to the caller.
    if (!::GetIconInfo(icon, &iconInfo)) return -1;
    ::DeleteObject(iconInfo.hbmMask);
    BITMAP info;
    bool readable = iconInfo.hbmColor && ::GetObjectW(iconInfo.hbmColor, sizeof(info), &info);
    if (iconInfo.hbmColor) ::DeleteObject(iconInfo.hbmColor);
    if (!readable || !AcceptSize(CSize(info.bmWidth, info.bmHeight))) return -1;
    HIMAGELIST list = m_IconsList.GetSafeHandle();
    // Command 0 stands for no command and is never looked up, so such icons are always appended. A
    // known command has its three images replaced in place and keeps its index.
    int existing = command ? FindIndex(command) : -1;
    if (existing >= 0) {
        ImageList_ReplaceIcon(list, existing, icon);
        AddGloomIcon(icon, existing + 1);
        AddGrayIcon(icon, existing + 2);
        return existing;
    }
    m_TranspColors.Add(CLR_NONE);
    m_IDs.Add(command);
    int index = ImageList_ReplaceIcon(list, -1, icon);
    AddGloomIcon(icon, -1);
    AddGrayIcon(icon, -1);
    return index;
}

int ZDMFC_MenuBitmaps::Add(CBitmap* bitmap, DWORD mask) {
    BITMAP info;
    if (!bitmap || !bitmap->GetSafeHandle() || !::GetObjectW(bitmap->GetSafeHandle(), sizeof(info), &info) ||
        !AcceptSize(CSize(info.bmWidth, info.bmHeight)))
        return -1;
    m_TranspColors.Add(mask);
    // The bitmap comes without an id, but an entry is still needed to keep the arrays in step with
    // the images.
    m_IDs.Add(0);
    int index = ImageList_AddMasked(m_IconsList.GetSafeHandle(), (HBITMAP)bitmap->GetSafeHandle(), mask);
    AppendShades(index);
    return index;
}

// Rebuilds the two shades from the stored normal image. For k = 2 that reads image 6 and replaces
// 7 and 8; the normal image stays as it is.
void ZDMFC_MenuBitmaps::OnSysColorChange() {
    HIMAGELIST list = m_IconsList.GetSafeHandle();
    for (INT_PTR k = 0; k < m_IDs.GetSize(); ++k) {
        int normal = (int)k * 3;
        HICON icon = ImageList_GetIcon(list, normal, ILD_NORMAL);
        AddGloomIcon(icon, normal + 1);
        AddGrayIcon(icon, normal + 2);
        ::DestroyIcon(icon);
    }
}
