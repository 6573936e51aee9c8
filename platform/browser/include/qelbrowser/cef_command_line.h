// The browser's command line: switches the application adds before the engine
// starts its browser program.
#pragma once

#include <map>
#include <vector>

#include "qelbrowser/cef_base.h"

class CefCommandLine : public virtual CefBase {
public:
    static CefRefPtr<CefCommandLine> CreateCommandLine();

    virtual void AppendSwitch(const CefString& name) = 0;
    virtual void AppendSwitchWithValue(const CefString& name, const CefString& value) = 0;
    virtual bool HasSwitch(const CefString& name) = 0;
    virtual CefString GetSwitchValue(const CefString& name) = 0;
    // Every switch in the order added, each as "--name" or "--name=value".
    virtual std::vector<CefString> GetSwitchArguments() = 0;
};
