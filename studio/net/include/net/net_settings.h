// Network settings of the program: section "Network" of ".//SetInfo.ini" in the
// working directory, read as strings with a default for every key.
#pragma once

#include <afx.h>

namespace NetSettings {

// Settings file and section of every key below.
extern const wchar_t* const kFile;
extern const wchar_t* const kSection;

// "SongDbUrl": the song database endpoint (the script at "/ceshi.php").
CString SongDbUrl();
// "SongServerUrl": the song download server, the base that "/audio/C/" and
// "/audio/Ksc/" follow (no "/" at its end).
CString SongServerUrl();
// "SongPlayerUrl": the song server base URL handed to the music player (its path
// is "/c/").
CString SongPlayerUrl();
// "ProbeUrl": the public address the connectivity probe posts to.
CString ProbeUrl();
// "DownloadHost": the only host the download credentials are ever sent to. Empty
// (the default) sends them nowhere.
CString DownloadHost();
// "DownloadAuth": user:password of the material downloads' basic authentication.
CStringA DownloadCredential();
// "FtpAuth": user:password of the remote delete.
CStringA FtpCredential();
// "CaFile": a PEM file of certificate authorities that TLS peers are verified
// against instead of the system's trusted roots (for a server with its own
// certificate). Empty: the system's roots. Verification itself is never off.
CString CaFile();
// "StallSeconds": a download that receives nothing for this long is cut off.
int StallSeconds();
// The largest file each download takes, in bytes (the settings count megabytes
// or kilobytes); a larger one fails and leaves nothing behind.
// "SongMaxMB": a song of the music tab (default 100 MB).
long long SongMaxBytes();
// "LyricMaxKB": a lyric script of the music tab (default 1024 KB).
long long LyricMaxBytes();
// "PackageMaxMB": a store material package (default 2048 MB).
long long PackageMaxBytes();
// "UnpackMaxMB": everything one package unpacks to, together (default 4096 MB).
long long UnpackMaxBytes();
// "UnpackMaxEntries": the most entries one package may hold (default 20000);
// each entry becomes a file, a record and a rename.
long long UnpackMaxEntries();
// "PictureMaxKB": the user picture fetched after a login (default 4096 KB).
long long PictureMaxBytes();
// "PictureSeconds": the user picture's whole download, connection included, ends
// after this long (default 30).
int PictureSeconds();
// "ShopUrl" and "HelpUrl": the maker's web shop and help pages that the main
// window opens in the default browser (placeholders until a deployment sets them).
CString ShopUrl();
CString HelpUrl();

}  // namespace NetSettings
