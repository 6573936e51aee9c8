// The kinds of picture data a skin image loads.
#pragma once

enum BitmapFormat {
    BMPFMT_AUTO = 0,  // PNG by its signature, else a Windows bitmap, else (files) the OLE picture loader
    BMPFMT_BMP = 1,   // Windows bitmap; 32 bits per pixel counts as alpha
    BMPFMT_PNG = 2,   // PNG
    BMPFMT_OLE = 3,   // any picture the OLE picture loader reads (files only)
};
