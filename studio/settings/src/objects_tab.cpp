// The objects page: creation, layout, painting and the ends of its threads.
#include "settings/CChildSetView_TabDlg_ObjSel.h"

#include <algorithm>

#include "media_import.h"
#include "settings/objects_engine.h"
#include "skin/ZDUI_ControlAdding.h"

// Set near the end of OnInitDialog and cleared by the destructor; the keyboard hook tests it for
// null before it calls HotKey.
CChildSetView_TabDlg_ObjSel* g_pObjSelDlg = nullptr;
// Static because Windows calls the hook procedure without an object; the procedure passes it on to
// CallNextHookEx.
HHOOK CChildSetView_TabDlg_ObjSel::s_hKeyboardHook = nullptr;

namespace {

constexpr UINT WM_SKIN_NOTIFY = 10454;
const COLORREF kPageColour = RGB(0x1D, 0x1D, 0x1D);
const COLORREF kBarColour = RGB(0xEF, 0xC0, 0x15);
const COLORREF kTextColour = RGB(0xC4, 0xC4, 0xC4);
const wchar_t kContentFolder[] = L"Obj\\content";

ZDUI_CheckBox* AddCheckBox(ZDUI_Manager* manager, UINT id, LPCWSTR name, LPCWSTR picture) {
    return AddSkinControl<ZDUI_CheckBox>(manager, id, name, picture, BMPFMT_BMP);
}

// The grid starts with an empty rectangle and gets its real place from LayOutControls.
void CreateGrid(ImageListCtrl& grid, CWnd* parent, UINT id) {
    grid.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(), parent, id);
    grid.EnableDragSelect();
}

}  // namespace

BEGIN_MESSAGE_MAP(CChildSetView_TabDlg_ObjSel, ZDUI_Dialog)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_IMAGELIST_CLICK, OnImageListClick)
    ON_MESSAGE(WM_IMAGELIST_DELETE, OnThumbnailDelete)
    ON_MESSAGE(WM_SKIN_NOTIFY, OnDuiMessage)
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_OBJECTS_IMPORT_DONE, OnImportDone)
    ON_MESSAGE(WM_OBJECTS_IMPORT_BEGIN, OnImportBegin)
END_MESSAGE_MAP()

CChildSetView_TabDlg_ObjSel::CChildSetView_TabDlg_ObjSel(CWnd* pParent)
    : ZDUI_Dialog(IDD, pParent),
      m_nSecondSourceKind(kCamera2),
      m_pBtnAddCam2(nullptr),
      m_pBtnDelCam2(nullptr),
      m_pCheckBoxPlay(nullptr),
      m_pCheckBoxVolume(nullptr),
      m_pBtnCam2Pos{},
      m_pCheckBoxShowGif(nullptr),
      m_pBtnDelGif(nullptr),
      m_bClipPlaying(false),
      m_bSoundOn(false),
      m_nSlideCount(0),
      m_nCurrentSlide(0),
      m_bReady(false) {}

CChildSetView_TabDlg_ObjSel::~CChildSetView_TabDlg_ObjSel() {
    // Cleared first, so that the hook finds no page while the rest is taken down. The comparison
    // keeps a newer page's pointer.
    if (g_pObjSelDlg == this) g_pObjSelDlg = nullptr;
    // The animation thread walks the overlays under their lock: it ends before
    // either goes away.
    m_overlays.StopAnimation();
    if (s_hKeyboardHook != nullptr) {
        ::UnhookWindowsHookEx(s_hKeyboardHook);
        s_hKeyboardHook = nullptr;
    }
}

// Sets the page up in an order that matters: grids and skin controls first, then the content list
// and the animation, and only then the global pointers and m_bReady, which let hot keys and OnSize
// reach the controls.
BOOL CChildSetView_TabDlg_ObjSel::OnInitDialog() {
    ZDUI_Dialog::OnInitDialog();
    // The thread id limits the hook to this thread's key messages; a null module is right for a
    // procedure inside this process.
    s_hKeyboardHook = ::SetWindowsHookExW(WH_KEYBOARD, KeyboardHookProc, nullptr, ::GetCurrentThreadId());
    // A failed hook is only reported: the page goes on without hot keys.
    if (s_hKeyboardHook == nullptr) AfxMessageBox(L"键盘钩子安装失败");
    // ExportSlides later makes one folder per presentation in here with CreateDirectoryW, which
    // cannot create a missing parent.
    if (::GetFileAttributesW(L"PPTImage") == INVALID_FILE_ATTRIBUTES) ::CreateDirectoryW(L"PPTImage", nullptr);

    CreateGrid(m_contentList, this, kContentList);
    CreateGrid(m_layerList, this, kLayerList);
    m_layerList.SetItemSize(CSize(75, 60));
    m_layerList.Refresh(true);
    // The order of these three is fixed by OnThumbnailClick, which reads index 0 as the whole
    // camera, 1 as the person and 2 as the second video.
    m_layerList.AddItem(L"res/wholesel.bmp", L"wholesel.bmp");
    m_layerList.AddItem(L"res/peosel.bmp", L"peosel.bmp");
    m_layerList.AddItem(L"res/pptsel.bmp", L"pptsel.bmp");
    // Entry 3 + k stands for sticker k: the three fixed entries cannot go.
    m_layerList.SetFixedItems(kFirstStickerLayer);

    CreateControls();

    // The path is two levels deep, more than one CreateDirectoryW could make when Obj is missing
    // too.
    if (::GetFileAttributesW(kContentFolder) == INVALID_FILE_ATTRIBUTES) MakeDirectories(kContentFolder);
    FillContentList(kContentFolder);

    m_bClipPlaying = true;
    m_overlays.StartAnimation();
    g_pObjSelDlg = this;
    g_pObjectsTabLink = this;
    // OnSize ignored the sizes that came before this point, so the layout is done once by hand
    // below.
    m_bReady = true;
    CRect client;
    GetClientRect(&client);
    LayOutControls(client.Width(), client.Height());
    return TRUE;
}

// Creates the skin controls without positions, which LayOutControls supplies. It must run before
// m_bReady is set, because the layout uses these pointers unchecked.
void CChildSetView_TabDlg_ObjSel::CreateControls() {
    ZDUI_Manager* manager = GetDuiManager();
    m_pBtnAddCam2 = AddSkinButton(manager, kAddContent, L"m_pBtnAddCam2", L"res//btn_tranwnd_open.png");
    m_pBtnDelCam2 = AddSkinButton(manager, kDeleteContent, L"m_pBtnDelCam2", L"res//btn_tranwnd_del.png");
    // The two check boxes share their name; their ids tell them apart.
    m_pCheckBoxPlay = AddCheckBox(manager, kPlayClip, L"m_CheckBoxCam2Vol", L"res//btn_tranwnd_playpause.png");
    m_pCheckBoxVolume = AddCheckBox(manager, kSound, L"m_CheckBoxCam2Vol", L"res//btn_volume.png");
    m_volumeSlider.Create(WS_VISIBLE | TBS_TOOLTIPS | WS_CHILD, CRect(140, 566, 260, 584), this, kVolume);
    // The slider position is handed to the player as the volume without conversion, so this range
    // is also the volume range.
    m_volumeSlider.SetRange(0, 100);
    m_volumeSlider.SetPos(0);
    // Names and pictures count from 1, ids from 0: i = 2 gives m_pBtnCam2Pos3, btn_campos3.png and
    // id kCam2Pos1 + 2, from which OnDuiMessage gets back the 2.
    for (int i = 0; i < 4; ++i) {
        CString name, picture;
        name.Format(L"m_pBtnCam2Pos%d", i + 1);
        picture.Format(L"res//btn_campos%d.png", i + 1);
        m_pBtnCam2Pos[i] = AddSkinButton(manager, kCam2Pos1 + i, name, picture);
    }
    m_pCheckBoxShowGif = AddCheckBox(manager, kShowSticker, L"m_CheckBoxShowGif", L"res//btn_showppt1.png");
    m_pBtnDelGif = AddSkinButton(manager, kDeleteSticker, L"m_pBtnDelGif", L"res//btn_tranwnd_del.png");
    m_pCheckBoxPlay->SetCheck(true, true);
    // Checked stands for silence: m_bSoundOn starts false with the slider at 0, and OnHScroll
    // unchecks the box when it turns the sound on.
    m_pCheckBoxVolume->SetCheck(true, true);
}

// Places the controls for a client area of cx by cy. Widths and the right-hand buttons follow cx,
// but only the two sticker controls at the bottom follow cy. With cx = 500 the grids run from 35
// to 495 and the delete button starts at 430.
void CChildSetView_TabDlg_ObjSel::LayOutControls(int cx, int cy) {
    m_contentList.MoveWindow(35, 30, cx - 40, 515);
    m_layerList.MoveWindow(35, 610, cx - 40, 210);
    m_pBtnAddCam2->SetPos(CRect(CPoint(10, 560), CSize(33, 32)));
    m_pBtnDelCam2->SetPos(CRect(CPoint(cx - 70, 560), CSize(33, 32)));
    m_pCheckBoxPlay->SetPos(CRect(CPoint(60, 560), CSize(33, 32)));
    m_pCheckBoxVolume->SetPos(CRect(CPoint(100, 566), CSize(25, 17)));
    m_volumeSlider.MoveWindow(140, 566, 120, 18);
    for (int i = 0; i < 4; ++i) m_pBtnCam2Pos[i]->SetPos(CRect(CPoint(280 + 50 * i, 553), CSize(43, 37)));
    m_pCheckBoxShowGif->SetPos(CRect(CPoint(cx - 140, cy - 48), CSize(50, 36)));
    m_pBtnDelGif->SetPos(CRect(CPoint(cx - 70, cy - 45), CSize(33, 32)));
}

void CChildSetView_TabDlg_ObjSel::OnSize(UINT nType, int cx, int cy) {
    ZDUI_Dialog::OnSize(nType, cx, cy);
    // Size messages can arrive while the dialog is being created, when the control pointers are
    // still null.
    if (!m_bReady) return;
    LayOutControls(cx, cy);
}

// Claims the background as erased, since DoPaint fills the whole client area; erasing here as well
// would flicker.
BOOL CChildSetView_TabDlg_ObjSel::OnEraseBkgnd(CDC*) { return TRUE; }

// Paints back to front: page colour, the two bars, the caption and last the skin controls, which
// the fill would otherwise cover.
void CChildSetView_TabDlg_ObjSel::DoPaint(CDC* pDC, const CRect&) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kPageColour);
    pDC->FillSolidRect(CRect(3, 25, client.Width() - 6, 28), kBarColour);
    pDC->FillSolidRect(CRect(3, 600, client.Width() - 6, 603), kBarColour);
    pDC->SetTextColor(kTextColour);
    pDC->SetBkColor(kPageColour);
    CRect caption(3, 2, 35, 32);
    pDC->DrawText(L"内容", &caption, DT_LEFT | DT_TOP | DT_SINGLELINE);
    DrawDuiControls(pDC);
}

void CChildSetView_TabDlg_ObjSel::FillContentList(CString folder) {
    if (folder.Find(L'.') < 0) folder += L"/*";
    // Either separator may come last. With neither, cut is -1 and base is empty, so the names stay
    // relative.
    const int cut = std::max(folder.ReverseFind(L'/'), folder.ReverseFind(L'\\'));
    const CString base = folder.Left(cut + 1);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(folder, &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const CString name = found.cFileName;
        // In a do-while loop, continue goes to the condition, so FindNextFileW still moves on.
        if (name == L"." || name == L"..") continue;
        const CString path = base + name;
        CString lower = name;
        lower.MakeLower();
        const int dot = lower.ReverseFind(L'.');
        const CString extension = dot < 0 ? CString() : lower.Mid(dot);
        if (extension == L".mpg" || extension == L".mp4") {
            // Both clip extensions have four characters, so "a.mp4" gives "a.bmp". Such .bmp files
            // match neither branch and get no entry of their own.
            const CString thumbnail = path.Left(path.GetLength() - 4) + L".bmp";
            // A thumbnail is made only when missing, so later starts reuse it.
            if (::GetFileAttributesW(thumbnail) == INVALID_FILE_ATTRIBUTES) MakeClipThumbnail(path, thumbnail);
            m_contentList.AddItem(thumbnail, name);
        } else if (extension == L".jpg" || extension == L".png") {
            m_contentList.AddItem(path, name);
        } else {
            continue;
        }
        m_contentList.Refresh(true);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

int CChildSetView_TabDlg_ObjSel::GetContentItemCount() const {
    return const_cast<ImageListCtrl&>(m_contentList).GetItemCount();
}

// Callers take a negative result as no selection: DeleteSelectedContent gives up, and the right
// arrow key moves from -1 to item 0.
int CChildSetView_TabDlg_ObjSel::GetSelectedContentItem() const {
    return const_cast<ImageListCtrl&>(m_contentList).GetSelectedItem();
}

void CChildSetView_TabDlg_ObjSel::SetContentItemSelected(int index, bool selected) {
    m_contentList.SetItemSelected(index, selected);
}

// Sends a hot key's choice down the same path as a mouse click. The item lives on the stack, so
// the handler may use it only during the call.
void CChildSetView_TabDlg_ObjSel::ClickContentItem(int index) {
    ImageListItem item;
    item.path = m_contentList.GetItemPath(index);
    item.index = index;
    OnThumbnailClick(&item, kContentList);
}

// Changes only the flag and the check box; the caller has to open or pause the player itself, as
// ShowContentItem does.
void CChildSetView_TabDlg_ObjSel::SetClipPlaying(bool playing) {
    m_bClipPlaying = playing;
    m_pCheckBoxPlay->SetCheck(playing, true);
}
