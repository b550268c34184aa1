// SPDX-License-Identifier: MIT
#include "mousehook.h"

#include <algorithm>
#include <vector>

namespace {

// A lock of the system's own: the tests build this with a compiler whose standard library has no
// threads.
class Locked
{
public:
    explicit Locked(SRWLOCK &lock) : lock(lock) { AcquireSRWLockExclusive(&lock); }
    ~Locked() { ReleaseSRWLockExclusive(&lock); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    SRWLOCK &lock;
};

// Keeps the hook's thread running while the list has watchers. `lifetime` is held through all of
// add() and remove(), so starts and stops never overlap; `watchersLock` is held only around the
// list. Where both are needed, `lifetime` is taken first.
class SharedHook
{
public:
    // False with the reason in `why` when the hook's thread cannot set the hook.
    bool add(const MouseEventSeen *seen, std::string &why)
    {
        const Locked life(lifetime);
        if (!thread && !startThread(why))
            return false;
        const Locked lock(watchersLock);
        watchers.push_back(seen);
        return true;
    }

    // seen() holds `watchersLock` while it calls the watchers, so erasing waits for a callback
    // under way. A callback must therefore not remove a watch itself: the lock is not recursive
    // and the hook's thread would block for good.
    void remove(const MouseEventSeen *seen)
    {
        const Locked life(lifetime);
        bool last = false;
        {
            const Locked lock(watchersLock);
            watchers.erase(std::remove(watchers.begin(), watchers.end(), seen), watchers.end());
            last = watchers.empty();
        }
        // Done after `watchersLock` is released: the hook's thread may need that lock to finish an
        // event before it can end.
        if (last)
            stopThread();
    }

    // On the hook's thread.
    bool seen(WPARAM message, const MSLLHOOKSTRUCT &event)
    {
        const Locked lock(watchersLock);
        bool kept = false;
        // `|=` does not short-circuit, so every watcher sees the event even after one has asked to
        // keep it.
        for (const MouseEventSeen *watcher : watchers)
            kept |= (*watcher)(message, event);
        return kept;
    }

private:
    bool startThread(std::string &why)
    {
        ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!ready) {
            why = "cannot create an event, code " + std::to_string(GetLastError());
            return false;
        }
        thread = CreateThread(nullptr, 0, &SharedHook::run, this, 0, &threadId);
        if (!thread) {
            why = "cannot start a thread, code " + std::to_string(GetLastError());
            CloseHandle(ready);
            return false;
        }
        // run() sets the event once `hookError` is written, so the result can be read right after
        // this wait.
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(ready);
        if (hookError == 0)
            return true;
        why = "cannot hook the mouse, code " + std::to_string(hookError);
        // Without a hook, run() returns by itself and needs no WM_QUIT. Clearing `thread`
        // afterwards lets the next add() try again.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
        return false;
    }

    void stopThread()
    {
        // Posting fails until the thread has a message queue; it may also have ended already.
        while (!PostThreadMessageW(threadId, WM_QUIT, 0, 0) &&
               WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
        }
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }

    static DWORD WINAPI run(void *self)
    {
        auto *shared = static_cast<SharedHook *>(self);
        MSG message;
        // Peeking makes the system create this thread's message queue, which stopThread() needs
        // for its WM_QUIT to be accepted.
        PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        const HHOOK hook =
            SetWindowsHookExW(WH_MOUSE_LL, &SharedHook::mouseEvent, GetModuleHandleW(nullptr), 0);
        shared->hookError = hook ? 0 : GetLastError();
        SetEvent(shared->ready);
        if (!hook)
            return 0;
        // The system calls the hook from within GetMessageW, so the loop has nothing to dispatch.
        // WM_QUIT makes it return 0 and ends the loop.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        }
        UnhookWindowsHookEx(hook);
        return 0;
    }

    static LRESULT CALLBACK mouseEvent(int code, WPARAM message, LPARAM data);

    SRWLOCK lifetime = SRWLOCK_INIT; // the thread's start and end
    SRWLOCK watchersLock = SRWLOCK_INIT;
    std::vector<const MouseEventSeen *> watchers;
    HANDLE ready = nullptr;
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    DWORD hookError = 0;
};

// Never destroyed: a watch that outlives main() still finds it.
SharedHook &sharedHook()
{
    static SharedHook *hook = new SharedHook;
    return *hook;
}

LRESULT CALLBACK SharedHook::mouseEvent(int code, WPARAM message, LPARAM data)
{
    // A nonzero result keeps the event from the rest of the system; otherwise it goes on to the
    // next hook.
    if (code == HC_ACTION &&
        sharedHook().seen(message, *reinterpret_cast<const MSLLHOOKSTRUCT *>(data)))
        return 1;
    return CallNextHookEx(nullptr, code, message, data);
}

class HookWatch final : public MouseHookWatch
{
public:
    explicit HookWatch(MouseEventSeen seen) : callback(std::move(seen)) {}
    ~HookWatch() override
    {
        // A watch that was never added must not call remove(): with an empty list that would stop
        // a thread that is not there.
        if (added)
            sharedHook().remove(&callback);
    }
    // The list holds the address of `callback`, so this object must stay where it is until its
    // destructor has taken the address out.
    bool start(std::string &why) { return added = sharedHook().add(&callback, why); }

private:
    MouseEventSeen callback;
    bool added = false;
};

} // namespace

std::unique_ptr<MouseHookWatch> watchMouseHook(MouseEventSeen seen, std::string &why)
{
    auto watch = std::make_unique<HookWatch>(std::move(seen));
    if (!watch->start(why))
        return nullptr;
    return watch;
}
