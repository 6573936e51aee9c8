// Folder links for the updater's tests: a folder that leads to another folder,
// as a junction does on Windows.
#pragma once

#include <string>

namespace updatertest {

// For its lifetime, `link` (which must not exist) leads to the folder `target`:
// a junction made through the file system's reparse-point request where the
// system makes one; Wine 8 refuses that request, so under Wine it is a symbolic
// link of the host, which Wine shows as a folder with the reparse-point
// attribute. Made() is false when neither can be made. The link itself is
// removed at the end, never what it leads to.
class FolderLink {
public:
    FolderLink(const std::wstring& link, const std::wstring& target);
    ~FolderLink();
    bool Made() const { return m_made; }

private:
    FolderLink(const FolderLink&) = delete;
    FolderLink& operator=(const FolderLink&) = delete;

    std::wstring m_link;
    bool m_made;
};

}  // namespace updatertest
