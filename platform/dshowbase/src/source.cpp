/*
 * Runs a source filter whose pins each produce samples on a worker thread of their own. CSource
 * keeps the list of pins under the state lock, and each CSourceStream adds itself on construction
 * and removes itself on destruction. CallWorker hands the thread one command at a time and waits
 * for its Reply; ThreadProc answers commands and DoBufferProcessingLoop fills and delivers samples
 * between them. The thread must get CMD_INIT first and CMD_EXIT before CloseThread waits for it.
 */
#include "dshowbase/source.h"

#include <algorithm>
#include <evcode.h>
#include <vfwmsgs.h>

// --- CSource ---------------------------------------------------------------------

CSource::CSource(const wchar_t* objectName, REFCLSID clsid) : CBaseFilter(objectName, &m_cStateLock, clsid) {}

CSource::~CSource() {
    // Each pin's destructor removes it from the list.
    while (!m_paStreams.empty()) delete m_paStreams.back();
}

int CSource::GetPinCount() {
    CAutoLock lock(&m_cStateLock);
    return static_cast<int>(m_paStreams.size());
}

// The returned pointer carries no added reference.
CBasePin* CSource::GetPin(int n) {
    CAutoLock lock(&m_cStateLock);
    if (n < 0 || n >= static_cast<int>(m_paStreams.size())) return nullptr;
    return m_paStreams[n];
}

HRESULT CSource::AddPin(CSourceStream* pStream) {
    CAutoLock lock(&m_cStateLock);
    m_paStreams.push_back(pStream);
    return S_OK;
}

HRESULT CSource::RemovePin(CSourceStream* pStream) {
    CAutoLock lock(&m_cStateLock);
    auto it = std::find(m_paStreams.begin(), m_paStreams.end(), pStream);
    if (it == m_paStreams.end()) return S_FALSE;
    m_paStreams.erase(it);
    return S_OK;
}

// --- CSourceStream ---------------------------------------------------------------

CSourceStream::CSourceStream(const wchar_t* objectName, HRESULT* phr, CSource* filter, const wchar_t* pinName)
    : CBaseOutputPin(objectName, filter, filter->pStateLock(), phr, pinName),
      m_pFilter(filter),
      m_evRequest(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_evReply(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    // The request event is manual-reset and the reply event auto-reset. The pin joins the filter's
    // list only if both exist.
    HRESULT hr = (m_evRequest != nullptr && m_evReply != nullptr) ? filter->AddPin(this) : E_OUTOFMEMORY;
    if (phr != nullptr && FAILED(hr)) *phr = hr;
}

// The worker waits on the events, so it has to be gone before their handles are closed.
CSourceStream::~CSourceStream() {
    if (m_hThread != nullptr) {
        StopStream();
        Exit();
        CloseThread();
    }
    m_pFilter->RemovePin(this);
    if (m_evRequest != nullptr) CloseHandle(m_evRequest);
    if (m_evReply != nullptr) CloseHandle(m_evReply);
}

HRESULT CSourceStream::GetMediaType(CMediaType*) {
    return E_UNEXPECTED;
}

// Offers a single type at position 0. VFW_S_NO_MORE_ITEMS is a success code, so callers walking
// the positions must compare against S_OK.
HRESULT CSourceStream::GetMediaType(int iPosition, CMediaType* pmt) {
    if (pmt == nullptr) return E_POINTER;
    if (iPosition < 0) return E_INVALIDARG;
    if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
    return GetMediaType(pmt);
}

// Accepts only a type equal to the pin's own under CMediaType's operator==, format bytes included.
HRESULT CSourceStream::CheckMediaType(const CMediaType* pmt) {
    CAutoLock lock(m_pFilter->pStateLock());
    CMediaType mine;
    if (FAILED(GetMediaType(&mine))) return E_FAIL;
    return mine == *pmt ? S_OK : E_FAIL;
}

HRESULT CSourceStream::Active() {
    CAutoLock lock(m_pFilter->pStateLock());
    if (m_hThread != nullptr) return S_FALSE;
    // The allocator is committed before the thread starts, so the worker's first GetDeliveryBuffer
    // finds it ready.
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr)) return hr;
    DWORD id = 0;
    m_hThread = CreateThread(nullptr, 0, &CSourceStream::InitialThreadProc, this, 0, &id);
    if (m_hThread == nullptr) return E_FAIL;
    hr = Init();
    if (FAILED(hr)) return hr;
    return PauseStream();
}

HRESULT CSourceStream::Inactive() {
    // Decommitting first makes a worker blocked in GetDeliveryBuffer return.
    HRESULT hr = CBaseOutputPin::Inactive();
    // The thread is stopped even when the decommit reported an error, such as a missing allocator;
    // that error is still what the caller gets.
    if (m_hThread != nullptr) {
        StopStream();
        Exit();
        CloseThread();
    }
    return hr;
}

void CSourceStream::CloseThread() {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}

// The lock keeps callers from overwriting each other's m_command or taking each other's reply.
HRESULT CSourceStream::CallWorker(Command cmd) {
    CAutoLock lock(&m_callerLock);
    if (m_hThread == nullptr) return E_FAIL;
    m_command = cmd;
    SetEvent(m_evRequest);
    // The worker may have ended (a failed start): do not wait for it forever.
    HANDLE handles[2] = { m_evReply, m_hThread };
    DWORD w = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    // When both handles are signalled the lower index wins, so a reply sent just before the thread
    // ended, as for CMD_EXIT, is still read.
    return w == WAIT_OBJECT_0 ? m_replyResult : E_FAIL;
}

CSourceStream::Command CSourceStream::GetRequest() {
    WaitForSingleObject(m_evRequest, INFINITE);
    return m_command;
}

// Only peeks: the request stays signalled until Reply resets it, so GetRequest can fetch the same
// command again.
bool CSourceStream::CheckRequest(Command* pCom) {
    if (WaitForSingleObject(m_evRequest, 0) != WAIT_OBJECT_0) return false;
    if (pCom != nullptr) *pCom = m_command;
    return true;
}

void CSourceStream::Reply(HRESULT hr) {
    m_replyResult = hr;
    // The request is reset before the caller is released. In the other order the caller could post
    // its next command and have it wiped out here.
    ResetEvent(m_evRequest);
    SetEvent(m_evReply);
}

DWORD WINAPI CSourceStream::InitialThreadProc(LPVOID param) {
    return static_cast<CSourceStream*>(param)->ThreadProc();
}

DWORD CSourceStream::ThreadProc() {
    Command cmd;
    do {
        cmd = GetRequest();
        if (cmd != CMD_INIT) Reply(E_UNEXPECTED);
    } while (cmd != CMD_INIT);

    HRESULT hr = OnThreadCreate();
    if (FAILED(hr)) {
        OnThreadDestroy();
        Reply(hr);
        return 1;
    }
    Reply(S_OK);

    for (;;) {
        cmd = GetRequest();
        switch (cmd) {
        case CMD_EXIT:
            // Cleanup comes before the reply, so it has finished by the time the caller continues.
            OnThreadDestroy();
            Reply(S_OK);
            return 0;
        case CMD_RUN:
        case CMD_PAUSE:
            // Answered before the loop starts; otherwise the caller would wait until streaming
            // ended.
            Reply(S_OK);
            DoBufferProcessingLoop();
            break;
        case CMD_STOP:
            Reply(S_OK);
            break;
        default:
            Reply(E_NOTIMPL);
            break;
        }
    }
}

// Returns on end of stream, on an error, or when a stop or exit request arrives. The thread itself
// lives on and ThreadProc waits for the next command.
HRESULT CSourceStream::DoBufferProcessingLoop() {
    OnThreadStartPlay();
    for (;;) {
        Command com = CMD_STOP;
        while (!CheckRequest(&com)) {
            IMediaSample* sample = nullptr;
            HRESULT hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
            if (FAILED(hr)) {
                // After a decommit every attempt fails at once; the pause avoids a busy spin until
                // the stop request is seen.
                Sleep(1);
                continue;
            }
            hr = FillBuffer(sample);
            if (hr == S_OK) {
                hr = Deliver(sample);
                sample->Release();
                // The receiver refuses more data (S_FALSE) or failed.
                if (hr != S_OK) return S_OK;
            } else if (hr == S_FALSE) {
                sample->Release();
                DeliverEndOfStream();
                return S_OK;
            } else {
                sample->Release();
                DeliverEndOfStream();
                m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
                return hr;
            }
        }
        if (com == CMD_RUN || com == CMD_PAUSE) {
            Reply(S_OK);
        } else if (com == CMD_STOP || com == CMD_EXIT) {
            // No Reply here: the request is still signalled, so ThreadProc's next GetRequest
            // returns the same command at once and answers it.
            return S_FALSE;  // the thread's command loop answers it
        } else {
            Reply(E_UNEXPECTED);
        }
    }
}
