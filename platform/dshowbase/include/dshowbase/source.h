// Source filters: CSource owns its output pins; CSourceStream is an output pin
// with a worker thread that fills and delivers buffers while the filter runs.
// The worker thread obeys commands (init, pause, run, stop, exit) sent by the
// filter's state changes.
#pragma once

#include "dshowbase/base_filter.h"
#include "dshowbase/output_pin.h"

#include <vector>

class CSourceStream;

class CSource : public CBaseFilter {
public:
    CSource(const wchar_t* objectName, REFCLSID clsid);
    // Deletes the pins still attached.
    ~CSource() override;

    int GetPinCount() override;
    CBasePin* GetPin(int n) override;

    // Called by CSourceStream's constructor and destructor.
    HRESULT AddPin(CSourceStream* pStream);
    HRESULT RemovePin(CSourceStream* pStream);

protected:
    CCritSec m_cStateLock;
    std::vector<CSourceStream*> m_paStreams;
};

class CSourceStream : public CBaseOutputPin {
public:
    CSourceStream(const wchar_t* objectName, HRESULT* phr, CSource* filter, const wchar_t* pinName);
    ~CSourceStream() override;

    // Fills one sample: S_OK delivers it, S_FALSE ends the stream, an error aborts.
    virtual HRESULT FillBuffer(IMediaSample* pSample) = 0;
    virtual HRESULT OnThreadCreate() { return S_OK; }
    virtual HRESULT OnThreadDestroy() { return S_OK; }
    virtual HRESULT OnThreadStartPlay() { return S_OK; }
    // Fills and delivers until a stop command or the end of the stream.
    virtual HRESULT DoBufferProcessingLoop();

    // A pin with a single type answers this one; position 0 then maps to it.
    virtual HRESULT GetMediaType(CMediaType* pmt);
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    // By default only the single type of GetMediaType(CMediaType*).
    HRESULT CheckMediaType(const CMediaType* pmt) override;

    HRESULT Active() override;
    HRESULT Inactive() override;

    bool ThreadExists() const { return m_hThread != nullptr; }

protected:
    enum Command { CMD_INIT, CMD_PAUSE, CMD_RUN, CMD_STOP, CMD_EXIT };

    HRESULT Init() { return CallWorker(CMD_INIT); }
    HRESULT Exit() { return CallWorker(CMD_EXIT); }
    HRESULT RunStream() { return CallWorker(CMD_RUN); }
    HRESULT PauseStream() { return CallWorker(CMD_PAUSE); }
    HRESULT StopStream() { return CallWorker(CMD_STOP); }

    // Worker side: waits for the next command / looks without waiting / answers it.
    Command GetRequest();
    bool CheckRequest(Command* pCom);
    void Reply(HRESULT hr);

    CSource* m_pFilter;

private:
    HRESULT CallWorker(Command cmd);
    DWORD ThreadProc();
    static DWORD WINAPI InitialThreadProc(LPVOID param);
    void CloseThread();

    HANDLE m_hThread = nullptr;
    HANDLE m_evRequest;  // manual reset: a command waits
    HANDLE m_evReply;    // auto reset: the worker answered
    Command m_command = CMD_INIT;
    HRESULT m_replyResult = S_OK;
    CCritSec m_callerLock;  // one command at a time
};
