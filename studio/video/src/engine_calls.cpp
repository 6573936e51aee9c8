/*
 * Carries out the calls that the preview editing functions return, in list order. Operands travel
 * as doubles and are converted here to what each engine function takes; the integer casts cut
 * toward zero, and the resize calls use only the first operand.
 */
#include "Vistamat1080.h"
#include "video/preview_editing.h"

void RunEngineCalls(const EngineCalls& calls) {
    for (const EngineCall& call : calls) {
        const int x = static_cast<int>(call.a), y = static_cast<int>(call.b);
        switch (call.op) {
            case EngineCall::TouchMove: touchmove(x, y); break;
            case EngineCall::SetRoleXY: setrolexy(x, y); break;
            case EngineCall::PicDragMovXY: picdragmovxy(x, y); break;
            case EngineCall::MouseMovXY: mousemovxy(x, y); break;
            case EngineCall::TouchResize: touchresize(static_cast<float>(call.a)); break;
            case EngineCall::SetRoleSize: setrolesize(static_cast<float>(call.a)); break;
            case EngineCall::PicResize: picresize(x); break;
        }
    }
}
