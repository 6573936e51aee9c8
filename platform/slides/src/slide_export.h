// Exporting a presentation's slides as pictures through the host's office
// suite: a host script converts it to PDF and rasterises each page; the server
// waits for the script's marker file and names the pictures.
#pragma once

#include <string>

namespace slides {

struct ExportRequest {
    std::wstring presentation;  // Windows path of the presentation
    std::wstring folder;        // Windows folder the pictures go to
    int width = 0;
    int height = 0;
};

// Writes folder\幻灯片N.JPG (N from 1) for every slide. False with *error set
// when nothing could be exported; the folder then holds no new picture.
bool ExportSlidePictures(const ExportRequest& request, std::wstring* error);

// The host name of a Windows path (empty when there is none, e.g. not under Wine).
std::wstring HostPathOf(const std::wstring& path);

// Seconds the server waits for the host script's marker.
constexpr int kExportLimitSeconds = 120;

}  // namespace slides
