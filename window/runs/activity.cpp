// SPDX-License-Identifier: MIT
#include "activity.h"

#include "run/clickrunner.h"

#include <optional>

ActivityState::ActivityState(const ClickRunner &runner) : runner(runner) {}

Activity ActivityState::current() const
{
    if (held != Activity::Idle)
        return held;
    return runner.clicking() ? Activity::Running : Activity::Idle;
}

QString ActivityState::refusal(Request request) const
{
    struct Refusal
    {
        Request request;
        Activity activity;
        const char *text;
        std::optional<Hotkey> key; // that ends what holds the request back: %1 in `text`
    };
    // A run's clicks would be recorded as the user's, or land on the overlay, which covers every
    // monitor; a run moves the pointer and clicks all over the overlay.
    static const Refusal refusals[] = {
        {Request::Start, Activity::Recording,
         QT_TRANSLATE_NOOP("ActivityState", "正在录制，不能启动：请先结束录制%1。"),
         Hotkey::Record},
        {Request::Start, Activity::Picking,
         QT_TRANSLATE_NOOP("ActivityState", "正在取点，不能启动：请先按 Esc 结束取点。"),
         std::nullopt},
        {Request::Record, Activity::Running,
         QT_TRANSLATE_NOOP("ActivityState", "正在点击，不能录制：请先停止%1。"), Hotkey::StopRuns},
        {Request::Record, Activity::AskingPermission,
         QT_TRANSLATE_NOOP("ActivityState", "正在请求点击权限，不能录制：请先停止%1。"),
         Hotkey::StopRuns},
        {Request::Record, Activity::Picking,
         QT_TRANSLATE_NOOP("ActivityState", "正在取点，不能录制：请先按 Esc 结束取点。"),
         std::nullopt},
        {Request::Pick, Activity::Running,
         QT_TRANSLATE_NOOP("ActivityState", "正在点击，不能取点：请先停止%1。"), Hotkey::StopRuns},
        {Request::Pick, Activity::AskingPermission,
         QT_TRANSLATE_NOOP("ActivityState", "正在请求点击权限，不能取点：请先停止%1。"),
         Hotkey::StopRuns},
        {Request::Pick, Activity::Recording,
         QT_TRANSLATE_NOOP("ActivityState", "正在录制，不能取点：请先结束录制%1。"),
         Hotkey::Record},
    };
    const Activity now = current();
    for (const Refusal &refusal : refusals) {
        if (refusal.request != request || refusal.activity != now)
            continue;
        if (!refusal.key)
            return tr(refusal.text);
        const QString key = workingKey(hotkeys, *refusal.key);
        return tr(refusal.text).arg(key.isEmpty() ? QString() : tr("（%1）").arg(key));
    }
    return {};
}

void ActivityState::begin(Activity activity)
{
    held = activity;
}

void ActivityState::end(Activity activity)
{
    if (held == activity)
        held = Activity::Idle;
}
