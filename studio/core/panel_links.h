// What the video panel touches of two settings-panel tabs that are built on
// their own: the music tab and the objects tab. Each tab derives from its link
// and stores itself in the link's global pointer at the end of its
// OnInitDialog. A null pointer means the tab does not exist: the video panel
// then skips whatever goes through it.
#pragma once

#include <afx.h>

#include <atomic>

// The music tab: the loaded song's length and name.
class MusicTabLink {
public:
    MusicTabLink(const MusicTabLink&) = delete;
    MusicTabLink& operator=(const MusicTabLink&) = delete;

    // Length in milliseconds of the song the tab loaded paused (the music
    // player's answer, negative when loading failed); 0 when there is none.
    int GetSongLength() const { return m_nSongLength.load(); }
    void SetSongLength(int milliseconds) { m_nSongLength.store(milliseconds); }

    // Empties the current song name and repaints the tab's title rectangle
    // (80, 7)-(800, 35) with erase. UI thread.
    virtual void ClearSongName() = 0;

protected:
    MusicTabLink() = default;
    // Takes the tab out of g_pMusicTabLink, waiting while the song-end watcher
    // reads the length through it.
    ~MusicTabLink();

    // Read by the song-end watcher's thread.
    std::atomic<int> m_nSongLength{0};
};

// Set by the music tab; read on the UI thread and, through ReadSongLength, by
// the song-end watcher.
extern std::atomic<MusicTabLink*> g_pMusicTabLink;

// The song length of the current music tab, 0 without one. Any thread.
int ReadSongLength();

// The objects tab: what feeds the second video layer, and its page keys.
class ObjectsTabLink {
public:
    ObjectsTabLink(const ObjectsTabLink&) = delete;
    ObjectsTabLink& operator=(const ObjectsTabLink&) = delete;

    // What feeds the second video: 0 slide pictures, 1 capture device 2
    // (capture slot 8), 2 a clip of the content list, 3 a picture of it.
    virtual int GetSecondSourceKind() const = 0;
    // Set by the camera window when camera 2 gets a source.
    virtual void SetSecondSourceKind(int kind) = 0;
    // The clip-playing flag and its play check box 4012 (repainted).
    virtual void SetClipPlaying(bool playing) = 0;

    // Slide pictures of the last export: their count, the 1-based number of
    // the one shown, their folder and the path of the picture shown.
    virtual int GetSlideCount() const = 0;
    virtual int GetCurrentSlide() const = 0;
    virtual void SetCurrentSlide(int number) = 0;
    virtual CString GetSlideFolder() const = 0;
    virtual void SetCurrentPicture(const CString& path) = 0;
    // Shows the picture as the second video at 1280 x 720.
    virtual void ShowSlidePicture(CString path) = 0;

    // The content list (thumbnail grid 4023).
    virtual int GetContentItemCount() const = 0;
    // Index of the first selected item, -1 when none.
    virtual int GetSelectedContentItem() const = 0;
    virtual void SetContentItemSelected(int index, bool selected) = 0;
    // Stores the index in the item and calls the tab's thumbnail-click
    // handler with the item and list id 4023.
    virtual void ClickContentItem(int index) = 0;

protected:
    ObjectsTabLink() = default;
    // Takes the tab out of g_pObjectsTabLink.
    ~ObjectsTabLink();
};

// Set by the objects tab; UI thread only.
extern ObjectsTabLink* g_pObjectsTabLink;
