// Constants the thumbnail grid's sources share.
#pragma once

// Thumbnails are scaled once to this square when loaded.
const int kThumbnailSide = 200;
// Between cells: 20 pixels across, 30 down (the caption's 24 rows sit in the 30).
const int kCellGapX = 20;
const int kCellGapY = 30;
const int kCaptionHeight = 24;
// The first cell's offset from the client area's corner.
const int kCellMargin = 5;
// An operation called on another thread, sent to the window's thread (lParam: the
// call). Outside the notification range 11024 to 11029.
const UINT WM_IMAGELIST_RUN = WM_APP + 0x2B10;
