// SPDX-License-Identifier: MIT
#include "mousehook.h"
#include "platform/handmotion.h"
#include "platform/handmotionjudge.h"

namespace {

// The low-level mouse hook marks every event that SendInput and the like made, this program's
// clicks and other programs' alike; the rest come from a device, under the user's hand. Each
// event carries where the pointer goes.
class WinHandMotion final : public HandMotionWatch
{
public:
    WinHandMotion(POINT start, std::function<void()> moved)
        : judge(start.x, start.y), moved(std::move(moved))
    {}

    bool start(std::string &why)
    {
        watch = watchMouseHook(
            [this](WPARAM message, const MSLLHOOKSTRUCT &event) {
                seen(message, event);
                return false;
            },
            why);
        return bool(watch);
    }

private:
    // On the hook's thread.
    void seen(WPARAM message, const MSLLHOOKSTRUCT &event)
    {
        if (event.flags & (LLMHF_INJECTED | LLMHF_LOWER_IL_INJECTED))
            judge.synthetic(event.pt.x, event.pt.y, event.time);
        else if (message == WM_MOUSEMOVE && judge.hand(event.pt.x, event.pt.y, event.time))
            moved();
    }

    HandMotionJudge judge;
    std::function<void()> moved;
    std::unique_ptr<MouseHookWatch> watch; // last: it ends before the rest goes
};

} // namespace

HandMotionSupport handMotionSupport()
{
    return HandMotionSupport::Watched;
}

std::unique_ptr<HandMotionWatch> watchHandMotion(std::function<void()> moved, std::string &why)
{
    POINT start;
    if (!GetCursorPos(&start)) {
        why = "cannot read where the pointer is, code " + std::to_string(GetLastError());
        return nullptr;
    }
    auto watch = std::make_unique<WinHandMotion>(start, std::move(moved));
    if (!watch->start(why))
        return nullptr;
    return watch;
}
