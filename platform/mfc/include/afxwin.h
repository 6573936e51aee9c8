// Windows, dialogs, GDI, menus, standard controls, threads and the application.
#pragma once

#include "afx.h"
#include "afxcoll.h"
#include "afxres.h"
#include "qelmfc/gdi.h"
#include "qelmfc/menu.h"
#include "qelmfc/msgmap.h"
#include "qelmfc/wnd.h"
#include "qelmfc/view.h"
#include "qelmfc/frame.h"
#include "qelmfc/controls.h"
#include "qelmfc/app.h"
