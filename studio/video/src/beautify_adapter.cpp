#include "video/beautify_adapter.h"

#include "Vistamat1080.h"

QelmoralibClass g_QelmoraLib;

void SetUpBeautifyAdapter() {
    QelmoralibClass::Qelmoralib_SetupSys();
    g_QelmoraLib.Qelmoralib_Init(1920, 1080);
    RunframeCallBack(&QelmoralibClass::Qelmoralib_RenderItemsApp);
}
